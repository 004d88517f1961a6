// Quaternion product order, axis-angle construction, matrices and slerp.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Matrix4.h"
#include "engine/core/Quaternion.h"

using namespace KestrelEngine;

namespace {

const float PI = 3.14159265358979f;

// Signs count here: q and -q are the same rotation but compare as different. A tolerance of 0
// demands exact equality.
void ExpectQuat(const Quaternion& e, const Quaternion& a, float tol = 1e-5f)
{
    EXPECT_NEAR(e.x, a.x, tol);
    EXPECT_NEAR(e.y, a.y, tol);
    EXPECT_NEAR(e.z, a.z, tol);
    EXPECT_NEAR(e.w, a.w, tol);
}

void ExpectVec(const Vector3& e, const Vector3& a, float tol = 1e-5f)
{
    EXPECT_NEAR(e.x, a.x, tol);
    EXPECT_NEAR(e.y, a.y, tol);
    EXPECT_NEAR(e.z, a.z, tol);
}

} // namespace

// Quaternion and matrix products run in opposite orders. In a * b the turn a comes first, while
// the matrix applied first to a vector stands on the right, hence b.ToMatrix() * a.ToMatrix().
TEST(Quaternion, ProductAppliesLeftOperandFirst)
{
    const Quaternion a = Quaternion::FromAxisAngle({1, 0, 0}, PI / 2);
    const Quaternion b = Quaternion::FromAxisAngle({0, 0, 1}, PI / 2);

    const Matrix4 ab = (a * b).ToMatrix();
    EXPECT_TRUE(ab == Matrix4::MakeRotation({0, 0, 1}, PI / 2) * Matrix4::MakeRotation({1, 0, 0}, PI / 2));
    EXPECT_TRUE(ab == b.ToMatrix() * a.ToMatrix());
    // Turning (0,1,0) about x gives (0,0,1), which the turn about z leaves alone. In the other
    // order z takes it to (-1,0,0), which the turn about x leaves alone.
    ExpectVec({0, 0, 1}, ab * Vector3(0, 1, 0));
    ExpectVec({-1, 0, 0}, (b * a).ToMatrix() * Vector3(0, 1, 0));

    // RotateX / RotateZ turn further about the fixed axes in the same order.
    Quaternion q;
    q.RotateX(PI / 2);
    q.RotateZ(PI / 2);
    ExpectQuat(a * b, q);
}

TEST(Quaternion, FromAxisAngleTable)
{
    // The sine and cosine of 45 degrees, since a quaternion stores half of the 90-degree turn.
    const float s = std::sqrt(0.5f);
    struct Case {
        Vector3 axis;
        float angle;
        Quaternion expected;
    };
    // An axis of length 0.00005 counts as no axis. For {0, 0, 2} and PI the half angle is 90
    // degrees, so z is 1 and w is 0.
    const Case cases[] = {
        {{0, 0, 0}, 1.3f, {0, 0, 0, 1}},                                       // no axis: identity
        {{0.00005f, 0, 0}, 1.3f, {0, 0, 0, 1}}, {{0, 0, 2}, PI, {0, 0, 1, 0}}, // axis need not be unit
        {{3, 0, 0}, PI / 2, {s, 0, 0, s}},      {{0, -1, 0}, PI / 2, {0, -s, 0, s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.axis.x << "," << c.axis.y << "," << c.axis.z << " " << c.angle);
        ExpectQuat(c.expected, Quaternion::FromAxisAngle(c.axis, c.angle));
    }
}

TEST(Quaternion, ToMatrixMatchesMakeRotationAndIgnoresScale)
{
    const Vector3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}, {-2, 0.5f, 1}};
    const float angles[] = {0.3f, -1.2f, 2.9f};
    for (const Vector3& axis : axes) {
        for (float angle : angles) {
            SCOPED_TRACE(testing::Message() << axis.x << "," << axis.y << "," << axis.z << " " << angle);
            const Quaternion q = Quaternion::FromAxisAngle(axis, angle);
            EXPECT_TRUE(q.ToMatrix() == Matrix4::MakeRotation(axis, angle));
            // Scaling all four parts by 3 leaves the rotation the same, so ToMatrix has to divide
            // the length out.
            const Quaternion big(q.x * 3, q.y * 3, q.z * 3, q.w * 3);
            EXPECT_TRUE(big.ToMatrix() == Matrix4::MakeRotation(axis, angle));
        }
    }
    EXPECT_TRUE(Quaternion(0, 0, 0, 2).ToMatrix().IsIdentity());
}

TEST(Quaternion, NormaliseGuardsShortQuaternions)
{
    // The length is 5, which gives 0.6 and 0.8.
    Quaternion q(0, 0, 3, 4);
    q.Normalise();
    ExpectQuat({0, 0, 0.6f, 0.8f}, q);
    EXPECT_NEAR(1.0f, q.LengthSquared(), 1e-6f);

    // Too short to divide by, so it must come back bit for bit, hence the zero tolerance.
    Quaternion tiny(0, 0, 0, 0.00005f);
    tiny.Normalise();
    ExpectQuat({0, 0, 0, 0.00005f}, tiny, 0);
}

TEST(Quaternion, SlerpTakesShortArcAndWeightsSumToOne)
{
    const Quaternion a = Quaternion::FromAxisAngle({1, 2, 3}, 0.7f);
    // The negated quaternion is the same orientation but lies opposite on the sphere. Without a
    // sign flip the sine in the weights would be near zero; with it, each t gives a.
    const Quaternion minusA(-a.x, -a.y, -a.z, -a.w);
    for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
        SCOPED_TRACE(t);
        ExpectQuat(a, Quaternion::Slerp(a, minusA, t));
    }

    // 90 degrees apart: halfway is the unit quaternion of 45 degrees.
    const Quaternion id;
    const Quaternion z90 = Quaternion::FromAxisAngle({0, 0, 1}, PI / 2);
    // As four-part vectors the two are 45 degrees apart, so both weights are sin 22.5 / sin 45 =
    // 0.541. That gives z = 0.383 and w = 0.924, the sine and cosine of 22.5 degrees.
    const Quaternion half = Quaternion::Slerp(id, z90, 0.5f);
    ExpectQuat(Quaternion::FromAxisAngle({0, 0, 1}, PI / 4), half);
    EXPECT_NEAR(1.0f, half.LengthSquared(), 1e-5f);
    ExpectQuat(z90, Quaternion::Slerp(id, z90, 1.0f));

    // Shorter arc across the hemisphere: -z90 is the same orientation.
    const Quaternion minusZ90(-z90.x, -z90.y, -z90.z, -z90.w);
    ExpectQuat(half, Quaternion::Slerp(id, minusZ90, 0.5f));

    // Nearly equal operands take the linear weights, without renormalising.
    const Quaternion two(0, 0, 0, 2);
    // Weights 0.75 and 0.25 give 1.5 + 0.5 = 2; renormalising would turn that into 1.
    ExpectQuat(two, Quaternion::Slerp(two, two, 0.25f), 0);
}
