/*
 * Checks the index buffer on its own, with a null first constructor argument. Capacity decides
 * between 16-bit and 32-bit storage, and the used count decides which indices enter the minimum
 * and the range. Writes, locks and count changes must all show in the next range query.
 */
#include "engine/render/IndexBuffer_D3D7.h"

#include <gtest/gtest.h>

using KestrelEngine::IndexBuffer_D3D7;

TEST(IndexBufferTest, WidthSwitchesAbove65535Indices)
{
    IndexBuffer_D3D7 narrow(nullptr, false, 65535);
    EXPECT_FALSE(narrow.IsWide());
    EXPECT_EQ(narrow.GetIndexSize(), 2u);

    IndexBuffer_D3D7 wide(nullptr, false, 65536);
    EXPECT_TRUE(wide.IsWide());
    EXPECT_EQ(wide.GetIndexSize(), 4u);

    const int32_t big[] = {70000};
    narrow.SetIndices(0, 1, big);
    wide.SetIndices(0, 1, big);
    // 70000 - 65536 = 4464 is what the narrow buffer returns.
    EXPECT_EQ(narrow.GetIndex(0), 70000u & 0xFFFFu) << "a 16-bit buffer keeps the low 16 bits";
    EXPECT_EQ(wide.GetIndex(0), 70000u);
}

TEST(IndexBufferTest, RangeCoversOnlyTheUsedIndicesAndFollowsChanges)
{
    IndexBuffer_D3D7 buffer(nullptr, false, 5);
    const int32_t indices[] = {5, 3, 9, 40, 1};
    buffer.SetIndices(0, 5, indices);
    EXPECT_EQ(buffer.GetMinIndex(), 1u);
    // The range counts both ends: 40 - 1 + 1 = 40.
    EXPECT_EQ(buffer.GetIndexRange(), 40u);

    buffer.SetCount(3);
    EXPECT_EQ(buffer.GetMinIndex(), 3u);
    // Only 5, 3, 9 are in use now, so 9 - 3 + 1 = 7.
    EXPECT_EQ(buffer.GetIndexRange(), 7u);

    // A write through a lock marks the cached range stale.
    static_cast<uint16_t*>(buffer.Lock(1, 1))[0] = 2;
    buffer.Unlock();
    EXPECT_EQ(buffer.GetMinIndex(), 2u);
    // The used indices are 5, 2, 9: 9 - 2 + 1 = 8.
    EXPECT_EQ(buffer.GetIndexRange(), 8u);

    buffer.SetCount(0);
    EXPECT_EQ(buffer.GetMinIndex(), 0u);
    EXPECT_EQ(buffer.GetIndexRange(), 0u);

    buffer.SetCount(1000);
    EXPECT_EQ(buffer.GetCount(), 5u) << "the used count never passes the capacity";
}

TEST(IndexBufferTest, WritesPastTheCapacityAreDropped)
{
    IndexBuffer_D3D7 buffer(nullptr, false, 2);
    const int32_t indices[] = {1, 2, 3, 4};
    // From slot 1 of 2 only the first value fits; the next call starts past the end and is dropped
    // whole.
    buffer.SetIndices(1, 4, indices);
    buffer.SetIndices(7, 1, indices);
    EXPECT_EQ(buffer.GetIndex(1), 1u);
    EXPECT_EQ(buffer.GetCount(), 2u);
}

TEST(IndexBufferTest, CopiesKeepLayoutCountsAndIndices)
{
    IndexBuffer_D3D7 source(nullptr, true, 70000);
    const int32_t indices[] = {12, 99999, 7};
    source.SetIndices(0, 3, indices);
    source.SetCount(3);

    IndexBuffer_D3D7 same(source);
    IndexBuffer_D3D7 staticCopy(false, source);
    for (const IndexBuffer_D3D7* copy : {&same, &staticCopy}) {
        EXPECT_TRUE(copy->IsWide());
        EXPECT_EQ(copy->GetCapacity(), 70000u);
        EXPECT_EQ(copy->GetCount(), 3u);
        EXPECT_EQ(copy->GetIndex(1), 99999u);
    }
    EXPECT_TRUE(same.IsDynamic());
    EXPECT_FALSE(staticCopy.IsDynamic());
    EXPECT_EQ(staticCopy.GetMinIndex(), 7u);
    // 99999 - 7 + 1, over the three used indices alone.
    EXPECT_EQ(staticCopy.GetIndexRange(), 99993u);
}
