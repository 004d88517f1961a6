/*
 * These tests push items into an InputBuffer and read them back, checking what survives, in which
 * order and with which result code. SetCapacity comes before the pushes, because a fresh buffer
 * holds nothing and refuses reads. Push queues one item as it stands, while PushAxis may add to an
 * item already waiting. Reads take from the oldest end, and an overflow is reported by the read
 * that follows it rather than by the push.
 */
#include "platform/dinput/InputBuffer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Platform;

namespace {

// Sixteen slots are more than the capacity of eight used here, so one call drains the buffer. The
// count goes in as room and comes back as items written, which the resize then cuts to.
std::vector<DIDEVICEOBJECTDATA> ReadAll(InputBuffer& buffer, HRESULT* result)
{
    std::vector<DIDEVICEOBJECTDATA> items(16);
    DWORD count = static_cast<DWORD>(items.size());
    *result = buffer.Read(items.data(), &count, false);
    items.resize(count);
    return items;
}

} // namespace

TEST(InputBuffer, NinthItemOverflowsOnceAndKeepsTheFirstEight)
{
    InputBuffer buffer;
    buffer.SetCapacity(8);
    for (DWORD i = 0; i < 9; ++i)
        buffer.Push(i + 1, 0x80, 0, i);

    HRESULT result = DI_OK;
    std::vector<DIDEVICEOBJECTDATA> items = ReadAll(buffer, &result);
    EXPECT_EQ(result, DI_BUFFEROVERFLOW);
    EXPECT_NE(result, DI_OK) << "a lossy read must not pass as a clean one";
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items.front().dwOfs, 1u);
    EXPECT_EQ(items.back().dwOfs, 8u);

    // The loss is reported once; the next read is clean again.
    items = ReadAll(buffer, &result);
    EXPECT_EQ(result, DI_OK);
    EXPECT_TRUE(items.empty());
}

TEST(InputBuffer, EightItemsFitWithoutOverflow)
{
    InputBuffer buffer;
    buffer.SetCapacity(8);
    for (DWORD i = 0; i < 8; ++i)
        buffer.Push(i, 0, 0, i);
    HRESULT result = DI_BUFFEROVERFLOW;
    EXPECT_EQ(ReadAll(buffer, &result).size(), 8u);
    EXPECT_EQ(result, DI_OK);
}

TEST(InputBuffer, MotionOnOneAxisIsCoalescedButNotAcrossAButton)
{
    InputBuffer buffer;
    buffer.SetCapacity(8);
    // Twenty SDL-sized motion steps would overflow a buffer of eight items
    // if each became an item.
    for (int i = 0; i < 20; ++i) {
        // X and Y alternate, so merging has to find its axis behind the other's item: 20 * 2 = 40
        // and 20 * -1 = -20, in two items.
        buffer.PushAxis(DIMOFS_X, 2, 0, 0);
        buffer.PushAxis(DIMOFS_Y, -1, 0, 0);
    }
    buffer.Push(DIMOFS_BUTTON0, 0x80, 0, 0);
    buffer.PushAxis(DIMOFS_X, 5, 0, 0);
    buffer.PushAxis(DIMOFS_Z, 120, 0, 0);
    buffer.PushAxis(DIMOFS_Z, 120, 0, 0);

    HRESULT result = DI_BUFFEROVERFLOW;
    const std::vector<DIDEVICEOBJECTDATA> items = ReadAll(buffer, &result);
    EXPECT_EQ(result, DI_OK);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].dwOfs, DIMOFS_X);
    EXPECT_EQ(static_cast<LONG>(items[0].dwData), 40);
    EXPECT_EQ(items[1].dwOfs, DIMOFS_Y);
    EXPECT_EQ(static_cast<LONG>(items[1].dwData), -20);
    EXPECT_EQ(items[2].dwOfs, DIMOFS_BUTTON0);
    EXPECT_EQ(items[3].dwOfs, DIMOFS_X);
    EXPECT_EQ(static_cast<LONG>(items[3].dwData), 5);
    EXPECT_EQ(items[4].dwOfs, DIMOFS_Z);
    EXPECT_EQ(static_cast<LONG>(items[4].dwData), 240);
}

TEST(InputBuffer, UnbufferedPeekAndPartialReads)
{
    InputBuffer buffer;
    // Starts above zero, so the zero below shows that a refused read clears it.
    DWORD count = 8;
    EXPECT_EQ(buffer.Read(nullptr, &count, false), DIERR_NOTBUFFERED);
    EXPECT_EQ(count, 0u);

    buffer.SetCapacity(8);
    buffer.Push(1, 0x80, 0, 0);
    buffer.Push(2, 0x80, 0, 0);
    buffer.Push(3, 0x80, 0, 0);

    DIDEVICEOBJECTDATA item;
    count = 1;
    EXPECT_EQ(buffer.Read(&item, &count, true), DI_OK);
    EXPECT_EQ(item.dwOfs, 1u);
    EXPECT_EQ(buffer.GetCount(), 3u) << "a peek leaves the items";

    count = 1;
    EXPECT_EQ(buffer.Read(&item, &count, false), DI_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(item.dwOfs, 1u);

    count = 8;
    EXPECT_EQ(buffer.Read(nullptr, &count, false), DI_OK) << "a null buffer drops the items";
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(buffer.GetCount(), 0u);
}
