/*
 * Checks that COM initialisation is counted per thread: a nested call answers S_FALSE, and once
 * every call has been balanced by CoUninitialize the next one answers S_OK.
 */
#include "platform/win32/Com.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace Platform;

TEST(Com, RepeatedInitialisationAnswersFalseUntilBalanced)
{
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    HRESULT other = E_FAIL;
    std::thread([&] {
        other = CoInitialize(nullptr);
        CoUninitialize();
    }).join();
    EXPECT_EQ(other, S_OK); // counted per thread
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}

} // namespace
