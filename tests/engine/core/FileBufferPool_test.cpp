#include "engine/core/FileBufferPool.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KestrelEngine;

TEST(FileBufferPool, GivesBackTheSmallestFittingBufferAndKeepsFew)
{
    auto pool = FileBufferPool::Create();
    FileBytes small = pool->Take(100);
    FileBytes big = pool->Take(200 * 1024);
    uint8_t* const smallAt = small.get();
    uint8_t* const bigAt = big.get();
    small.reset();
    big.reset();
    EXPECT_EQ(pool->GetKeptCount(), 2u);

    FileBytes a = pool->Take(10); // fits both: the smaller one
    EXPECT_EQ(a.get(), smallAt);
    FileBytes b = pool->Take(150 * 1024); // fits only the big one
    EXPECT_EQ(b.get(), bigAt);
    EXPECT_EQ(pool->GetKeptCount(), 0u);

    // Never more than a few kept, the larger ones first; huge ones never.
    std::vector<FileBytes> many;
    for (size_t i = 1; i <= FileBufferPool::KEPT_BUFFERS + 2; ++i)
        many.push_back(pool->Take(i * FileBufferPool::GRAIN));
    many.push_back(pool->Take(FileBufferPool::LARGEST_KEPT + 1));
    many.clear();
    EXPECT_EQ(pool->GetKeptCount(), FileBufferPool::KEPT_BUFFERS);
    FileBytes smallest = pool->Take(1);
    EXPECT_EQ(pool->GetKeptCount(), FileBufferPool::KEPT_BUFFERS - 1);

    // Bytes outliving everyone else's hold on the pool keep it alive until freed.
    pool.reset();
    a.reset();
    smallest.reset();
}
