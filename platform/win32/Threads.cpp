/*
 * Runs a start routine on a std::thread and represents it by a heap object whose address is the
 * handle. A set of live handles decides which handles are accepted, while a mutex inside each
 * object guards its result. The new thread stores the exit code and signals; waiting and querying
 * read it under that same mutex. CloseHandle alone joins the thread and frees the object, so every
 * created handle needs one close, after its last use.
 */
#include "platform/win32/Threads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace Platform {

namespace {

struct ThreadObject {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable finishedSignal;
    bool finished = false; // under mutex; set last by the routine's thread
    DWORD exitCode = 0;
};

std::atomic<bool> creationFailing{false};
std::atomic<DWORD> nextThreadId{1};

// Live handles, so that a stale or foreign handle is refused rather than used.
std::mutex& HandlesMutex()
{
    // Built on first use, so it is ready even when a thread is created during static
    // initialisation.
    static std::mutex mutex;
    return mutex;
}
std::set<ThreadObject*>& Handles()
{
    static std::set<ThreadObject*> handles;
    return handles;
}

// The set's lock is released on return, so the pointer is good only until the handle is closed.
ThreadObject* Find(HANDLE handle)
{
    std::lock_guard<std::mutex> lock(HandlesMutex());
    auto it = Handles().find(static_cast<ThreadObject*>(handle));
    return it == Handles().end() ? nullptr : *it;
}

} // namespace

HANDLE CreateThread(void* security, std::size_t, LPTHREAD_START_ROUTINE routine, void* parameter, DWORD flags,
                    DWORD* threadId)
{
    if (security || flags != 0 || !routine || creationFailing.load())
        return nullptr;
    auto* object = new ThreadObject;
    try {
        // The routine may finish before the handle is in the set; that is fine, since this code
        // touches only the object.
        object->thread = std::thread([object, routine, parameter] {
            const DWORD result = routine(parameter);
            std::lock_guard<std::mutex> lock(object->mutex);
            object->exitCode = result;
            object->finished = true;
            object->finishedSignal.notify_all();
        });
    } catch (const std::system_error&) {
        // The object has not entered the set yet, so nobody else can hold it.
        delete object;
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(HandlesMutex());
        Handles().insert(object);
    }
    // The id is a plain counter, unrelated to the handle, and no call here accepts it.
    const DWORD id = nextThreadId.fetch_add(1);
    if (threadId)
        *threadId = id;
    return object;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    ThreadObject* object = Find(handle);
    if (!object)
        return WAIT_FAILED;
    std::unique_lock<std::mutex> lock(object->mutex);
    // The condition is tested before sleeping and after each wake-up, so a thread that finished
    // earlier returns at once and a spurious wake-up goes back to waiting.
    if (milliseconds == INFINITE)
        object->finishedSignal.wait(lock, [object] { return object->finished; });
    else if (milliseconds > 0)
        object->finishedSignal.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                        [object] { return object->finished; });
    return object->finished ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL GetExitCodeThread(HANDLE handle, DWORD* exitCode)
{
    ThreadObject* object = Find(handle);
    if (!object || !exitCode)
        return FALSE;
    // While the thread still runs, the call fails and leaves *exitCode untouched.
    std::lock_guard<std::mutex> lock(object->mutex);
    if (!object->finished)
        return FALSE;
    *exitCode = object->exitCode;
    return TRUE;
}

BOOL CloseHandle(HANDLE handle)
{
    ThreadObject* object = nullptr;
    {
        std::lock_guard<std::mutex> lock(HandlesMutex());
        auto it = Handles().find(static_cast<ThreadObject*>(handle));
        if (it == Handles().end())
            return FALSE;
        object = *it;
        // Once the handle is out of the set a second close is refused, and the join below runs
        // without blocking calls on other handles.
        Handles().erase(it);
    }
    // A handle closed while its thread runs: the thread is joined rather than
    // left detached with a pointer to freed memory.
    if (object->thread.joinable())
        object->thread.join();
    delete object;
    return TRUE;
}

void SetThreadCreationFailing(bool failing)
{
    creationFailing.store(failing);
}

} // namespace Platform
