// The log of DirectDraw/Direct3D calls and the failure injection that both
// implementations share: the fake records every call, the backing only
// answers injected failures and device loss.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ddraw/DDrawResults.h"

namespace Platform {

struct DDrawCall {
    std::string name;                // "IDirect3DDevice7::SetRenderState"
    std::vector<std::int64_t> args;  // integral arguments in call order
    std::vector<float> values;       // matrices (16, row-major), colours, z ...
    std::vector<std::uint32_t> data; // draw calls: the indices; Blt: dest rect
    HRESULT result = DD_OK;          // what the call answered

    // "IDirect3DDevice7::SetRenderState(7, 1)"
    std::string Text() const;
};

class DDrawCallLog {
public:
    void SetRecording(bool on) { recording = on; }
    bool IsRecording() const { return recording; }

    // The next `count` calls of `name` answer `result` and do nothing else;
    // count < 0 fails every call until cleared.
    void FailNext(const std::string& name, HRESULT result, int count = 1);
    void ClearFailures();
    // The injected failure for this call, or DD_OK.
    HRESULT TakeFailure(const char* name);

    void Record(DDrawCall call);
    std::vector<DDrawCall> Calls() const;
    std::vector<DDrawCall> Calls(const std::string& name) const;
    std::size_t Count(const std::string& name) const;
    void Clear();

private:
    struct Failure {
        HRESULT result;
        int remaining;
    };
    mutable std::mutex mutex;
    std::atomic<bool> recording{false};
    std::atomic<bool> hasFailures{false};
    std::map<std::string, Failure> failures;
    std::vector<DDrawCall> calls;
};

} // namespace Platform
