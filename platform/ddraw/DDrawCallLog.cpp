/*
 * Keeps a log of driver calls and a table of failures to be injected by call name. A caller plans
 * an error with FailNext, the named call picks it up through TakeFailure, and Record stores the
 * finished call for later queries. One mutex guards both the table and the log.
 */
#include "platform/ddraw/DDrawCallLog.h"

#include <cstdio>

namespace Platform {

std::string DDrawCall::Text() const
{
    std::string text = name + "(";
    bool first = true;
    // Arguments and values form one list, so both loops share the comma state: args 1 and 2 with
    // value 0.5 give "(1, 2, 0.5)" after the name.
    auto separate = [&] {
        if (!first)
            text += ", ";
        first = false;
    };
    for (std::int64_t a : args) {
        separate();
        text += std::to_string(a);
    }
    for (float v : values) {
        separate();
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
        text += buffer;
    }
    text += ")";
    if (result != DD_OK)
        text += " -> " + std::to_string(result);
    return text;
}

void DDrawCallLog::FailNext(const std::string& name, HRESULT result, int count)
{
    std::lock_guard<std::mutex> lock(mutex);
    // A count of 0 cancels the plan for that name; any other count replaces an earlier plan.
    if (count == 0) {
        failures.erase(name);
    } else {
        failures[name] = Failure{result, count};
    }
    hasFailures = !failures.empty();
}

void DDrawCallLog::ClearFailures()
{
    std::lock_guard<std::mutex> lock(mutex);
    failures.clear();
    hasFailures = false;
}

HRESULT DDrawCallLog::TakeFailure(const char* name)
{
    // Without planned failures, calls return here and never take the lock.
    if (!hasFailures)
        return DD_OK;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = failures.find(name);
    if (it == failures.end())
        return DD_OK;
    HRESULT result = it->second.result;
    // With a count of 2, two calls fail and the third succeeds, as the entry is erased at 0. A
    // negative count is never lowered, so it fails until cancelled.
    if (it->second.remaining > 0 && --it->second.remaining == 0)
        failures.erase(it);
    hasFailures = !failures.empty();
    return result;
}

void DDrawCallLog::Record(DDrawCall call)
{
    if (!recording)
        return;
    std::lock_guard<std::mutex> lock(mutex);
    calls.push_back(std::move(call));
}

std::vector<DDrawCall> DDrawCallLog::Calls() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return calls;
}

std::vector<DDrawCall> DDrawCallLog::Calls(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<DDrawCall> found;
    for (const DDrawCall& call : calls)
        if (call.name == name)
            found.push_back(call);
    return found;
}

std::size_t DDrawCallLog::Count(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(mutex);
    std::size_t n = 0;
    for (const DDrawCall& call : calls)
        if (call.name == name)
            ++n;
    return n;
}

void DDrawCallLog::Clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    calls.clear();
}

} // namespace Platform
