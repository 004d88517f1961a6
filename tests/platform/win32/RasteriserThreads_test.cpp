// The software rasteriser's thread count: the user's choice stands, else the
// measured count, never more than the cores and never none.
#include "platform/win32/RasteriserThreads.h"

#include <gtest/gtest.h>

using namespace Platform;

TEST(RasteriserThreads, UserChoiceStandsElseTheMeasuredCountWithinTheCores)
{
    const std::string chosen = std::to_string(RASTERISER_THREADS);
    struct Case {
        const char* user;
        unsigned cores;
        std::string expected;
    } cases[] = {
        {"16", 16, ""},        // the user's count is left as it is
        {"1", 2, ""},          //
        {nullptr, 16, chosen}, // many cores: the measured count
        {"", 16, chosen},      // an empty variable chooses nothing
        {nullptr, 2, "2"},     // fewer cores than that: one each
        {nullptr, 0, "1"},     // cores unknown
    };
    for (const Case& c : cases)
        EXPECT_EQ(RasteriserThreadCount(c.user, c.cores), c.expected)
            << (c.user ? c.user : "(unset)") << ", " << c.cores << " cores";
}
