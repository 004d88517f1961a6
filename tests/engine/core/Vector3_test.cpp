// Vectors, colours and the Bezier helper: lengths, the shared tolerance and
// the component-wise operators the game leans on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Color.h"
#include "engine/core/QuadraticBezier.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

using namespace KestrelEngine;

namespace {

// The tolerance is absolute and applies to each component. The checks are non-fatal, so one
// failure still shows the other axes.
void ExpectVec(const Vector3& expected, const Vector3& actual, float tol = 1e-6f)
{
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

} // namespace

TEST(Vector3, SetLengthScalesAndLeavesTinyVectorsAlone)
{
    struct Case {
        Vector3 v;
        float length;
        Vector3 expected;
    };
    // (3,4,0) has length 5, so asking for 10 doubles it to (6,8,0). The expected vector of the
    // last row is not compared, since a length of 0 is only checked for finite results.
    const Case cases[] = {
        {{3, 4, 0}, 10, {6, 8, 0}},
        {{0, 0, 0}, 1, {0, 0, 0}},
        {{0.00005f, 0, 0}, 1, {0.00005f, 0, 0}}, // shorter than 0.0001 * L
        {{0, -2, 0}, 1, {0, -1, 0}},
        {{1, 1, 1}, 0, {1, 1, 1}}, // L = 0 must not blow up into NaN
    };
    for (const Case& c : cases) {
        // SetLength changes the vector in place; the copy keeps the input for the trace message.
        Vector3 v = c.v;
        v.SetLength(c.length);
        SCOPED_TRACE(testing::Message() << c.v.x << "," << c.v.y << "," << c.v.z << " L=" << c.length);
        if (c.length == 0) {
            // Dividing by an infinite ratio gives zeros: finite either way.
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        } else {
            ExpectVec(c.expected, v);
        }
    }

    // Normalized returns a new vector, and the second check shows that its source keeps length 5.
    const Vector3 original(0, 0, 5);
    ExpectVec({0, 0, 1}, original.Normalized());
    ExpectVec({0, 0, 5}, original);
}

TEST(Vector3, ToleranceIsInclusiveAndNaNAlwaysDiffers)
{
    // NaN makes every ordered comparison false, so a test of the form |d| > 0.0001 would call it
    // equal. The operators must report it as different.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float delta;
        bool differs;
    };
    // A difference of exactly 0.0001 still counts as equal, with either sign; 0.00011 does not.
    // Comparing against zero keeps rounding out of the difference, so the limit itself is really
    // hit.
    const Case cases[] = {{0.0f, false},    {0.0001f, false},  {-0.0001f, false},
                          {0.00011f, true}, {-0.00011f, true}, {nan, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        for (int axis = 0; axis < 3; ++axis) {
            // Relies on the default constructor giving zeros: one axis carries the delta and the
            // other two must match.
            Vector3 b;
            (axis == 0 ? b.x : axis == 1 ? b.y : b.z) = c.delta;
            EXPECT_EQ(c.differs, Vector3() != b);
        }
        EXPECT_EQ(c.differs, Vector2() != Vector2(0, c.delta));
        EXPECT_EQ(c.differs, Color(0, 0, 0, 0) != Color(0, 0, 0, c.delta));
        EXPECT_EQ(c.differs, Color(0, 0, 0, 0) != Color(c.delta, 0, 0, 0));
    }
}

TEST(Vector3, CrossIsRightHandedAndIsBetweenIncludesEnds)
{
    ExpectVec({0, 0, 1}, Vector3(1, 0, 0).Cross(Vector3(0, 1, 0)));
    ExpectVec({0, 0, -1}, Vector3(0, 1, 0).Cross(Vector3(1, 0, 0)));
    // By components: 2*6-3*5 = -3, 3*4-1*6 = 6, 1*5-2*4 = -3.
    ExpectVec({-3, 6, -3}, Vector3(1, 2, 3).Cross(Vector3(4, 5, 6)));

    const Vector3 a(0, 0, 0), b(10, 0, 0);
    struct Case {
        Vector3 p;
        bool between;
    };
    // The sphere has its centre at (5,0,0) and radius 5, so a point 4.9 off the line is still
    // between the ends and one 5.1 off is not. This is not a distance-to-segment test.
    const Case cases[] = {
        {{5, 0, 0}, true},       {{0, 0, 0}, true},       {{10, 0, 0}, true},
        {{10.01f, 0, 0}, false}, {{-0.01f, 0, 0}, false}, {{5, 4.9f, 0}, true}, // inside the sphere on a..b
        {{5, 5.1f, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.between, c.p.IsBetween(a, b)) << c.p.x << "," << c.p.y;
}

TEST(Vector3, ComponentWiseOperatorsAndCompoundForms)
{
    const Vector3 a(2, 6, -8), b(1, 2, 4);
    ExpectVec({3, 8, -4}, a + b);
    ExpectVec({1, 4, -12}, a - b);
    ExpectVec({2, 12, -32}, a * b);
    ExpectVec({2, 3, -2}, a / b);
    ExpectVec({1, 3, -4}, a / 2.0f);
    ExpectVec({4, 12, -16}, a * 2.0f);
    // 2*1 + 6*2 - 8*4 = 2 + 12 - 32 = -18.
    EXPECT_FLOAT_EQ(-18.0f, a.Dot(b));
    EXPECT_FLOAT_EQ(5.0f, Vector3(0, 3, 4).Length());

    Vector3 v = a;
    v += v; // operand aliases the result
    ExpectVec({4, 12, -16}, v);
    // Multiplying and then dividing by b must return to (4,12,-16). The components of b are powers
    // of two, so no rounding enters.
    v *= b;
    ExpectVec({4, 24, -64}, v);
    v /= b;
    ExpectVec({4, 12, -16}, v);
    v /= 4.0f;
    ExpectVec({1, 3, -4}, v);
}

TEST(Vector2, OperatorsTheGuiUses)
{
    const Vector2 a(4, 6), b(2, 3);
    const Vector2 sum = a + b, diff = a - b, scaled = a * 0.5f, prod = a * b, quot = a / b;
    EXPECT_FLOAT_EQ(6, sum.x);
    EXPECT_FLOAT_EQ(9, sum.y);
    EXPECT_FLOAT_EQ(2, diff.x);
    EXPECT_FLOAT_EQ(3, diff.y);
    EXPECT_FLOAT_EQ(2, scaled.x);
    EXPECT_FLOAT_EQ(3, scaled.y);
    EXPECT_FLOAT_EQ(8, prod.x);
    EXPECT_FLOAT_EQ(18, prod.y);
    EXPECT_FLOAT_EQ(2, quot.x);
    EXPECT_FLOAT_EQ(2, quot.y);

    // (4,6) becomes (6,9), then (12,9), then (3,3). The factors differ per axis, so mixing up x
    // and y would show.
    Vector2 v = a;
    v += b;
    v *= Vector2(2, 1);
    v /= Vector2(4, 3);
    EXPECT_FLOAT_EQ(3, v.x);
    EXPECT_FLOAT_EQ(3, v.y);
}

TEST(Color, ArithmeticNeverClamps)
{
    // Equality is asked through !=, so components may differ by up to 0.0001. Red at 1.25 and
    // alpha at 2 must stay above 1.
    const Color sum = Color(0.5f, 0.5f, 0.5f, 1) + Color(0.75f, 0, 0, 1);
    EXPECT_FALSE(sum != Color(1.25f, 0.5f, 0.5f, 2));

    const Color scaled = Color(0.2f, 0.4f, 0.6f, 0.8f) * 2.0f; // alpha too
    EXPECT_FALSE(scaled != Color(0.4f, 0.8f, 1.2f, 1.6f));

    const Color mod = Color(1, 0.5f, 0.25f, 2) * Color(0.5f, 0.5f, 4, 0.5f);
    EXPECT_FALSE(mod != Color(0.5f, 0.25f, 1, 1));

    // The first colour's alpha is 0, so the expected sum needs only the red, green and blue
    // products.
    EXPECT_FLOAT_EQ(0.3f * 0.1f + 0.59f * 0.2f + 0.11f * 0.3f,
                    Color(0.3f, 0.59f, 0.11f, 0).Dot(Color(0.1f, 0.2f, 0.3f, 0.4f)));

    Color c;
    // Set is checked twice: through what it returns and through the object it changed.
    EXPECT_FALSE(c.Set(1, 2, 3, 4) != Color(1, 2, 3, 4));
    EXPECT_FALSE(c != Color(1, 2, 3, 4));
}

TEST(QuadraticBezier, EndsAndMidpointInBothForms)
{
    const Vector2 p0(0, 0), p1(10, 20), p2(30, 0);
    struct Case {
        float t;
        Vector2 expected;
    };
    // The weights are (1-t)^2, 2t(1-t) and t^2. At 0.25 they are 0.5625, 0.375 and 0.0625, so x =
    // 3.75 + 1.875 = 5.625 and y = 0.375*20 = 7.5.
    const Case cases[] = {{0.0f, p0}, {1.0f, p2}, {0.5f, {12.5f, 10.0f}}, {0.25f, {5.625f, 7.5f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const Vector2 r = QuadraticBezier(p0, p1, p2, c.t);
        EXPECT_FLOAT_EQ(c.expected.x, r.x);
        EXPECT_FLOAT_EQ(c.expected.y, r.y);
        // Starts at a value that is none of the expected points, so an output form that wrote
        // nothing would fail.
        Vector2 out(-1, -1);
        QuadraticBezier(out, p0, p1, p2, c.t);
        EXPECT_FLOAT_EQ(r.x, out.x);
        EXPECT_FLOAT_EQ(r.y, out.y);
    }
}
