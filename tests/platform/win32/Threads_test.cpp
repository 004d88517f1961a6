// Threads: the zero wait answers whether the routine has finished, the
// infinite wait and CloseHandle join, and a refused start gives no handle.
#include "platform/win32/Threads.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

using namespace Platform;

namespace {

struct Gate {
    std::atomic<bool> open{false};
    std::atomic<bool> ran{false};
};

DWORD WaitForGate(void* parameter)
{
    auto* gate = static_cast<Gate*>(parameter);
    while (!gate->open.load())
        std::this_thread::yield();
    gate->ran.store(true);
    return 7;
}

TEST(Threads, ZeroWaitAnswersWhetherTheRoutineFinished)
{
    Gate gate;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, &WaitForGate, &gate, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(thread, 5), WAIT_TIMEOUT);
    DWORD code = 0;
    EXPECT_FALSE(GetExitCodeThread(thread, &code));
    gate.open.store(true);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(gate.ran.load());
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_TRUE(CloseHandle(thread));
}

// The state letter of one of this process's threads ('S' while it waits).
char ThreadState(pid_t tid)
{
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

TEST(Threads, ClosingARunningThreadJoinsItAndStaleHandlesAreRefused)
{
    Gate gate;
    HANDLE thread = CreateThread(nullptr, 0, &WaitForGate, &gate, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, 5), WAIT_TIMEOUT) << "the routine waits for the gate";
    // The gate opens only once this thread is blocked in CloseHandle (or has
    // come back from it), so the routine is still running when it is closed.
    const pid_t self = static_cast<pid_t>(syscall(SYS_gettid));
    std::atomic<bool> returned{false};
    std::thread opener([&] {
        while (!returned.load() && ThreadState(self) != 'S')
            std::this_thread::yield();
        gate.open.store(true);
    });
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_TRUE(gate.ran.load()) << "closed only after the routine returned";
    returned.store(true);
    opener.join();
    EXPECT_FALSE(CloseHandle(thread));
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED);
    EXPECT_FALSE(CloseHandle(nullptr));
}

TEST(Threads, RefusedStartsGiveNoHandle)
{
    Gate gate;
    gate.open.store(true);
    SetThreadCreationFailing(true);
    EXPECT_EQ(CreateThread(nullptr, 0, &WaitForGate, &gate, 0, nullptr), nullptr);
    SetThreadCreationFailing(false);
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, &gate, 0, nullptr), nullptr);
    EXPECT_EQ(CreateThread(nullptr, 0, &WaitForGate, &gate, 4 /* suspended */, nullptr), nullptr);
    EXPECT_FALSE(gate.ran.load());
}

} // namespace
