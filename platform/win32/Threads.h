// Threads as the system starts them: CreateThread runs the routine on a
// std::thread at once, WaitForSingleObject answers whether it has finished
// (zero time-out) or joins it (INFINITE), CloseHandle joins a thread still
// running and frees the handle. Only thread handles are served.
#pragma once

#include <cstddef>

#include "platform/types/WinTypes.h"

namespace Platform {

using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);

constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

// security must be null and flags 0 (start at once); stackSize 0 is the
// default. Null when the thread cannot start.
HANDLE CreateThread(void* security, std::size_t stackSize, LPTHREAD_START_ROUTINE routine, void* parameter, DWORD flags,
                    DWORD* threadId);
// Time-outs other than 0 and INFINITE wait in steps of 1 ms of the clock.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// The routine's result once it has finished.
BOOL GetExitCodeThread(HANDLE handle, DWORD* exitCode);
BOOL CloseHandle(HANDLE handle);

// For tests: CreateThread fails while this is set.
void SetThreadCreationFailing(bool failing);

} // namespace Platform
