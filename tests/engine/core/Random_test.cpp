// The engine's LCG: exact sequence, one draw per call, range ends.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <set>
#include <vector>

#include "engine/core/Random.h"

using namespace KestrelEngine;

namespace {

// A seed whose first draw is the wanted 15-bit value.
uint32_t SeedGiving(uint32_t wanted)
{
    // The loop has no upper limit, so a value no seed yields first, such as one above 32767, would
    // never return. The generator is left one draw on, so callers must set the seed again.
    for (uint32_t seed = 0;; ++seed) {
        SetRandomSeed(seed);
        if (Random() == wanted)
            return seed;
    }
}

} // namespace

TEST(Random, KnownSequences)
{
    struct Case {
        uint32_t seed;
        std::vector<uint32_t> values;
    };
    // These are exact values, so changing the generator's arithmetic breaks the test even if the
    // numbers still look random.
    const Case cases[] = {
        {0, {0, 21468, 9988, 22117, 3498, 16927}},
        {1, {16838, 5758, 10113}},
    };
    for (const Case& c : cases) {
        SetRandomSeed(c.seed);
        for (uint32_t v : c.values)
            EXPECT_EQ(v, Random()) << "seed " << c.seed;
    }
}

TEST(Random, EveryFunctionDrawsExactlyOnce)
{
    const std::function<void()> draws[] = {
        [] { Random(); },     [] { RandomInt(3, 3); },   [] { RandomInt(-5, 5); }, [] { RandomIndex(7); },
        [] { RandomUnit(); }, [] { RandomFloat(2, 2); }, [] { RandomSigned(); },   [] { RandomAround(1, 2); },
    };
    for (size_t i = 0; i < sizeof(draws) / sizeof(draws[0]); ++i) {
        SetRandomSeed(0);
        draws[i]();
        // Seed 0 yields 0, 21468, 9988. One draw uses up the 0; a function that drew nothing would
        // leave 0 here, and one that drew twice would leave 9988.
        EXPECT_EQ(21468u, Random()) << "function " << i;
    }
}

TEST(Random, RangeEnds)
{
    const uint32_t top = SeedGiving(32767);
    struct Case {
        const char* what;
        float (*draw)();
        float expected;
    };
    // The largest draw gives 32767 / 32768 for the unit range and twice that minus 1 for the
    // signed one, so the upper end is not reached.
    const Case cases[] = {
        {"unit", [] { return RandomUnit(); }, 0.999969482421875f},
        {"signed", [] { return RandomSigned(); }, 0.99993896484375f},
        {"float 0..1", [] { return RandomFloat(0, 1); }, 0.999969482421875f},
        {"around 10 +- 2", [] { return RandomAround(10, 2); }, 10 + 2 * 0.99993896484375f},
    };
    for (const Case& c : cases) {
        SetRandomSeed(top);
        EXPECT_EQ(c.expected, c.draw()) << c.what;
    }
    SetRandomSeed(top);
    // The range holds 11 values and 32767 % 11 is 9, so the result is 4.
    EXPECT_EQ(-5 + 32767 % 11, RandomInt(-5, 5));

    const uint32_t bottom = SeedGiving(0);
    SetRandomSeed(bottom);
    EXPECT_EQ(-1.0f, RandomSigned());
    SetRandomSeed(bottom);
    EXPECT_EQ(5.0f, RandomFloat(5, 1)); // reversed bounds run from min downwards
    SetRandomSeed(top);
    // 5 - 4 * 0.99997 is just above 1, so the second bound stays excluded when the bounds are
    // reversed.
    const float down = RandomFloat(5, 1);
    EXPECT_GT(down, 1.0f);
    EXPECT_LT(down, 5.0f);
}

TEST(Random, IntegerRanges)
{
    SetRandomSeed(12345);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = RandomInt(-5, 5);
        ASSERT_GE(v, -5);
        ASSERT_LE(v, 5);
        seen.insert(v);
        ASSERT_EQ(3, RandomInt(3, 3));
        ASSERT_EQ(2.0f, RandomFloat(2, 2));
        ASSERT_LT(RandomIndex(3), 3u);
    }
    // All 11 values turned up, so both ends of an integer range can be drawn.
    EXPECT_EQ(11u, seen.size());

    // Ranges that would divide by zero answer without trapping.
    SetRandomSeed(0);
    // The full range has 2^32 values, which wraps to 0 in 32 bits and cannot be used as a divisor.
    EXPECT_EQ(INT_MIN, RandomInt(INT_MIN, INT_MAX)); // first draw is 0
    EXPECT_EQ(0u, RandomIndex(0));
    EXPECT_EQ(9988u, Random()); // both still drew
}
