// Plane: normalisation, construction from points and the ray intersection.
#include <gtest/gtest.h>

#include "engine/core/Plane.h"

using namespace KestrelEngine;

TEST(Plane, SetNormalisesUnlessTheNormalIsTiny)
{
    Plane p;
    EXPECT_EQ(0.0f, p.GetD());
    EXPECT_EQ(0.0f, p.GetNormal().Length());

    // The normal has length 2, so normal and d are both halved: z becomes 1 and d becomes 2.
    p.Set(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(1, p.GetNormal().z);
    EXPECT_FLOAT_EQ(2, p.GetD());
    // Distance is normal dot point plus d: 1 + 2 = 3 here, and -4 + 2 = -2 on the far side.
    EXPECT_FLOAT_EQ(3, p.GetDistance({5, -7, 1}));
    EXPECT_FLOAT_EQ(-2, p.GetDistance({0, 0, -4}));

    // A normal this short is not divided by its length; both values are kept as given.
    p.Set(0, 0, 0.00001f, 5);
    EXPECT_FLOAT_EQ(0.00001f, p.GetNormal().z);
    EXPECT_FLOAT_EQ(5, p.GetD());
}

TEST(Plane, FromPointsFollowsRightHandRule)
{
    Plane p;
    // The edges (3,0,0) and (0,3,0) have a cross product along +z, and d is -2 so that z = 2 gives
    // 0. Swapping the last two points flips both signs.
    p.SetFromPoints({0, 0, 2}, {3, 0, 2}, {0, 3, 2});
    EXPECT_FLOAT_EQ(1, p.GetNormal().z);
    EXPECT_FLOAT_EQ(-2, p.GetD());
    p.SetFromPoints({0, 0, 2}, {0, 3, 2}, {3, 0, 2});
    EXPECT_FLOAT_EQ(-1, p.GetNormal().z);
    EXPECT_FLOAT_EQ(2, p.GetD());

    // Collinear points: zero normal, d 0, and no ray ever hits it.
    p.SetFromPoints({0, 0, 0}, {1, 1, 1}, {3, 3, 3});
    EXPECT_EQ(0.0f, p.GetNormal().Length());
    EXPECT_EQ(0.0f, p.GetD());
    float t = 99;
    EXPECT_FALSE(p.IntersectRay(Ray({0, 0, 5}, {0, 0, -1}), t));
    EXPECT_EQ(99.0f, t);
}

TEST(Plane, IntersectRay)
{
    Plane p;
    p.Set(0, 0, 1, 0); // z = 0
    struct Case {
        const char* what;
        Ray ray;
        bool hit;
        // A miss behind or at the origin still stores t; only a parallel ray leaves it alone.
        bool writes;
        float t;
    };
    const Case cases[] = {
        {"ahead, t in direction lengths", Ray({0, 0, 4}, {0, 0, -2}), true, true, 2},
        {"slanted", Ray({1, 1, 3}, {1, 0, -1}), true, true, 3},
        {"behind the origin", Ray({0, 0, 4}, {0, 0, 2}), false, true, -2},
        {"origin on the plane", Ray({0, 0, 0}, {0, 0, 1}), false, true, 0},
        {"parallel", Ray({0, 0, 4}, {1, 0, 0}), false, false, 0},
        {"nearly parallel", Ray({0, 0, 4}, {1, 0, 0.00005f}), false, false, 0},
    };
    for (const Case& c : cases) {
        // 99 is no expected result, so finding it afterwards proves that t was not written.
        float t = 99;
        EXPECT_EQ(c.hit, p.IntersectRay(c.ray, t)) << c.what;
        EXPECT_FLOAT_EQ(c.writes ? c.t : 99.0f, t) << c.what;
    }
}
