// Threads: the zero wait answers whether the routine has finished, the
// infinite wait and CloseHandle join, and a refused start gives no handle.
#include "platform/win32/Threads.h"

#include <gtest/gtest.h>

#include <atomic>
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

TEST(Threads, ClosingARunningThreadJoinsItAndStaleHandlesAreRefused)
{
    Gate gate;
    HANDLE thread = CreateThread(nullptr, 0, &WaitForGate, &gate, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    std::thread opener([&gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate.open.store(true);
    });
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_TRUE(gate.ran.load()) << "closed only after the routine returned";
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
