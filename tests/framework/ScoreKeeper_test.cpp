/*
 * Checks that a score keeper holds the first points registered for an id, gives 0 for unknown ids
 * without storing them, and keeps a signed running score that may fall below zero.
 */
#include "framework/core/ScoreKeeper.h"

#include <gtest/gtest.h>

#include <limits>

using namespace GameFramework;

namespace {

TEST(ScoreKeeper, FirstRegistrationWinsAndUnknownIdsScoreNothing)
{
    ScoreKeeper keeper(0);
    EXPECT_EQ(keeper.GetPoints(1), 0);
    keeper.RegisterPoints(1, 150);
    keeper.RegisterPoints(1, 999);
    keeper.RegisterPoints(4, -20);
    EXPECT_EQ(keeper.GetPoints(1), 150);
    EXPECT_EQ(keeper.GetPoints(4), -20);
    EXPECT_EQ(keeper.GetPoints(2), 0);
    keeper.RegisterPoints(2, 5);
    EXPECT_EQ(keeper.GetPoints(2), 5) << "asking for an id registered nothing under it";
}

TEST(ScoreKeeper, ScoreStartsAtTheGivenValueAndAddsWithoutLimit)
{
    ScoreKeeper keeper(40);
    EXPECT_EQ(keeper.GetScore(), 40);
    keeper.AddScore(0);
    EXPECT_EQ(keeper.GetScore(), 40);
    keeper.AddScore(-50);
    EXPECT_EQ(keeper.GetScore(), -10);
    keeper.SetScore(std::numeric_limits<int32_t>::max());
    // Adding 1 to 2147483647 has to give -2147483648, so the score is neither held at the top nor
    // widened.
    keeper.AddScore(1);
    EXPECT_EQ(keeper.GetScore(), std::numeric_limits<int32_t>::min()) << "32-bit sums wrap";
}

} // namespace
