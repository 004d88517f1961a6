/*
 * Runs ObjectManager as an owning table of slots, using Tracked objects whose destructors can
 * record their ids. The fixture's objects live on the stack and are taken out before the pool
 * dies, while the ownership test uses heap objects and lets the pool delete what is left. Ids
 * flattens the slots into numbers so that order, reuse and compaction show up in a single
 * comparison. The walk tests change the pool from inside a traversal and then check that
 * compaction waited until the traversal was over.
 */
#include "engine/core/ObjectManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include <vector>

using KestrelEngine::ObjectManager;

namespace {

struct Tracked {
    explicit Tracked(int id, std::vector<int>* deleted = nullptr) : id(id), deleted(deleted) { }
    virtual ~Tracked()
    {
        if (deleted)
            deleted->push_back(id);
    }
    int id;
    // With a null list the destructor records nothing; with a list, the order of ids is the order
    // of destruction.
    std::vector<int>* deleted;
};

// A 0 in the result marks an empty slot, so test objects need non-zero ids: {1, 0, 3} means the
// middle slot is free.
std::vector<int> Ids(const ObjectManager<Tracked>& pool)
{
    std::vector<int> ids;
    for (Tracked* t : pool.GetSlots())
        ids.push_back(t ? t->id : 0);
    return ids;
}

// The pool owns what it holds; tests remove everything they delete themselves.
struct PoolTest : ::testing::Test {
    // Stack objects: if the pool still held one when it was destroyed, it would delete memory that
    // never came from new.
    Tracked p{1}, q{2}, r{3}, s{4};
    ObjectManager<Tracked> pool;
    void TearDown() override
    {
        // Remove answers false once the object is no longer held, which ends the inner loop, so a
        // test may leave these in or out.
        for (Tracked* t : {&p, &q, &r, &s})
            while (pool.Remove(t)) {
            }
    }
};

} // namespace

TEST_F(PoolTest, FreedSlotIsReusedMostRecentFirst)
{
    Tracked t{5};
    pool.Add(&p);
    pool.Add(&q);
    pool.Add(&r);
    pool.Add(&s);
    pool.Add(&t);
    ASSERT_TRUE(pool.Remove(&q));
    ASSERT_TRUE(pool.Remove(&s));
    // 3 of 5 slots are still filled, more than half, so the holes stay visible.
    EXPECT_EQ(Ids(pool), (std::vector<int>{1, 0, 3, 0, 5}));
    Tracked u{6}, v{7};
    pool.Add(&u); // takes the slot of s, removed last
    pool.Add(&v); // then the slot of q
    EXPECT_EQ(Ids(pool), (std::vector<int>{1, 7, 3, 6, 5}));
    EXPECT_EQ(pool.GetCount(), 5u);
    // TearDown knows only p to s, so these locals must leave the pool before they go out of scope.
    pool.Remove(&u);
    pool.Remove(&v);
    pool.Remove(&t);
}

TEST_F(PoolTest, CompactsWhenLessThanHalfFull)
{
    for (Tracked* t : {&p, &q, &r, &s})
        pool.Add(t);
    pool.Remove(&q);
    pool.Remove(&s); // 2 of 4: not yet
    EXPECT_EQ(Ids(pool), (std::vector<int>{1, 0, 3, 0}));
    pool.Remove(&p); // 1 of 4: compacts, free stack emptied
    EXPECT_EQ(Ids(pool), (std::vector<int>{3}));
    pool.Add(&s);
    EXPECT_EQ(Ids(pool), (std::vector<int>{3, 4}));

    // Removing r leaves 1 of 2, exactly half, so its hole stays; removing s leaves 0 of 2 and
    // compacts to no slots.
    pool.Remove(&r);
    pool.Remove(&s);
    EXPECT_TRUE(pool.GetSlots().empty());
    EXPECT_EQ(pool.GetCount(), 0u);
}

TEST_F(PoolTest, RefusesNullUnknownAndDuplicates)
{
    EXPECT_FALSE(pool.Add(nullptr));
    EXPECT_TRUE(pool.Add(&p));
    EXPECT_FALSE(pool.Add(&p)); // held twice would be deleted twice
    EXPECT_EQ(pool.GetCount(), 1u);
    EXPECT_EQ(pool.GetSlotCount(), 1u);
    EXPECT_FALSE(pool.Remove(nullptr));
    EXPECT_FALSE(pool.Remove(&q));
    EXPECT_EQ(Ids(pool), (std::vector<int>{1}));
}

TEST_F(PoolTest, WalkToleratesRemoval)
{
    for (Tracked* t : {&p, &q, &r, &s})
        pool.Add(t);
    std::vector<int> visited;
    pool.ForEach([&](Tracked* t) {
        visited.push_back(t->id);
        if (t == &p) {
            // Compacting here would move s under the walker and skip it.
            pool.Remove(&p);
            pool.Remove(&q);
            // The third removal leaves 1 of 4, which outside a walk would compact at once.
            pool.Remove(&r);
        }
    });
    EXPECT_EQ(visited, (std::vector<int>{1, 4}));
    EXPECT_EQ(Ids(pool), (std::vector<int>{4})); // compacted once the walk ended
}

TEST_F(PoolTest, IndexWalkUnderGuardKeepsSlots)
{
    for (Tracked* t : {&p, &q, &r})
        pool.Add(t);
    std::vector<int> visited;
    {
        // The guard holds off compaction while it lives, so indexes stay valid; the inner braces
        // end it before the final count.
        auto guard = pool.Walk();
        for (std::size_t i = 0; i < pool.GetSlotCount(); ++i) {
            Tracked* t = pool.GetSlot(i);
            if (!t)
                continue;
            visited.push_back(t->id);
            pool.Remove(t); // an owner destroying as it goes
        }
        // All three slots are empty by now but still counted.
        EXPECT_EQ(pool.GetSlotCount(), 3u);
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(pool.GetSlotCount(), 0u);
}

TEST_F(PoolTest, ObjectAddedDuringWalkTakesFreedSlot)
{
    for (Tracked* t : {&p, &q, &r})
        pool.Add(t);
    std::vector<int> visited;
    pool.ForEach([&](Tracked* t) {
        visited.push_back(t->id);
        if (t == &q) {
            pool.Remove(&r);
            // The walker stands at index 1 and the freed slot is index 2, so s is visited in the
            // same walk.
            pool.Add(&s); // reuses r's slot, still ahead of the walker
        }
    });
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(Ids(pool), (std::vector<int>{1, 2, 4}));
}

TEST(ObjectPool, DestructorDeletesHeldObjectsOnce)
{
    std::vector<int> deleted;
    auto* a = new Tracked(1, &deleted);
    auto* b = new Tracked(2, &deleted);
    auto* c = new Tracked(3, &deleted);
    {
        ObjectManager<Tracked> pool;
        pool.Add(a);
        pool.Add(b);
        pool.Add(c);
        pool.Remove(b); // the owner deletes what Remove gave back
        delete b;
    }
    // The 2 comes from the explicit delete, then 1 and 3 from the pool in slot order; a second 2
    // would be a double delete.
    EXPECT_EQ(deleted, (std::vector<int>{2, 1, 3}));
}

TEST(ContainerHelpers, RemoveNullsAndNullAll)
{
    int x = 1, y = 2;
    std::vector<int*> items{&x, nullptr, &y, nullptr};
    KestrelEngine::RemoveNulls(items);
    EXPECT_EQ(items, (std::vector<int*>{&x, &y}));
    // RemoveNulls shortens the vector and keeps the order, whereas NullAll keeps the length and
    // clears the pointers.
    KestrelEngine::NullAll(items);
    EXPECT_EQ(items, (std::vector<int*>{nullptr, nullptr}));

    std::vector<int> deleted;
    // The map sorts by key, so "a" is deleted first although "b" is listed first.
    std::map<std::string, Tracked*> mapped{{"b", new Tracked(2, &deleted)}, {"a", new Tracked(1, &deleted)}};
    KestrelEngine::DeleteAllMapped(mapped);
    EXPECT_TRUE(mapped.empty());
    EXPECT_EQ(deleted, (std::vector<int>{1, 2}));
}
