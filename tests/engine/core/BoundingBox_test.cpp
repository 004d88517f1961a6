// BoundingBox: derived values, transforms, merging and the segment test.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/BoundingBox.h"

using namespace KestrelEngine;

namespace {

const float PI = 3.14159265358979f;

// Compares each component on its own, so a failure shows which axis is off.
void ExpectVec(const Vector3& e, const Vector3& a, float tol = 1e-5f)
{
    EXPECT_NEAR(e.x, a.x, tol);
    EXPECT_NEAR(e.y, a.y, tol);
    EXPECT_NEAR(e.z, a.z, tol);
}

} // namespace

TEST(BoundingBox, SetDerivesCentreExtentAndRadius)
{
    // The centre is the midpoint of the corners and the half extent the distance from it to a
    // face; the radius is the length of the half extent, the root of 1 + 4 + 9.
    const BoundingBox box({-1, -2, -3}, {1, 2, 3});
    ExpectVec({-1, -2, -3}, box.worldMin);
    ExpectVec({1, 2, 3}, box.worldMax);
    ExpectVec({0, 0, 0}, box.centre);
    ExpectVec({1, 2, 3}, box.halfExtent);
    EXPECT_FLOAT_EQ(std::sqrt(14.0f), box.radius);
    EXPECT_TRUE(box.worldMatrix.IsIdentity());
    EXPECT_TRUE(box.secondMatrix.IsIdentity());
}

TEST(BoundingBox, TransformEnclosesRotatedCornersAndSetDropsIt)
{
    BoundingBox box({0, 0, 0}, {2, 1, 1});
    // A quarter turn about z maps (x, y) to (-y, x), so x from 0 to 2 becomes y from 0 to 2, and y
    // from 0 to 1 becomes x from -1 to 0. The world box encloses the turned corners.
    box.SetTransform(Matrix4::MakeRotationZ(PI / 2));
    ExpectVec({-1, 0, 0}, box.worldMin);
    ExpectVec({0, 2, 1}, box.worldMax);
    ExpectVec({-0.5f, 1, 0.5f}, box.centre);
    ExpectVec({0, 0, 0}, box.localMin); // local corners untouched
    ExpectVec({2, 1, 1}, box.localMax);

    // Copies carry the matrices and derived values with them.
    BoundingBox copy(box);
    EXPECT_TRUE(copy.worldMatrix == box.worldMatrix);
    ExpectVec(box.centre, copy.centre);
    BoundingBox assigned;
    assigned = box;
    ExpectVec(box.worldMin, assigned.worldMin);
    EXPECT_FLOAT_EQ(box.radius, assigned.radius);

    // The same corners as before, so the changed world bounds come only from Set resetting the
    // matrix.
    box.Set({0, 0, 0}, {2, 1, 1});
    EXPECT_TRUE(box.worldMatrix.IsIdentity());
    ExpectVec({0, 0, 0}, box.worldMin);
    ExpectVec({2, 1, 1}, box.worldMax);
}

TEST(BoundingBox, TransformedBoundsStartAtHundredThousand)
{
    BoundingBox box({0, 0, 0}, {1, 1, 1});
    // The corners lie at x 200000 and 200001, but the search for the minimum starts at 100000 and
    // only goes down, so the minimum stays there. The maximum is exact, and so is y, whose 0 lies
    // below the start.
    box.SetTransform(Matrix4::MakeTranslation({200000, 0, 0}));
    EXPECT_FLOAT_EQ(100000, box.worldMin.x);
    EXPECT_FLOAT_EQ(200001, box.worldMax.x);
    EXPECT_FLOAT_EQ(0, box.worldMin.y);
}

TEST(BoundingBox, MergeTakesOtherWorldBoundsAndDropsTransform)
{
    BoundingBox box({0, 0, 0}, {1, 1, 1});
    BoundingBox other({0, 0, 0}, {1, 1, 0.5f});
    other.SetTransform(Matrix4::MakeTranslation({2, -1, 0})); // world (2,-1,0)..(3,0,0.5)
    // The scale would stretch this box to 5 on each axis. The merged maximum is 3, so Merge takes
    // this box's local corners and joins them with the world corners of the other.
    box.SetTransform(Matrix4::MakeScale({5, 5, 5}));

    box.Merge(other);
    ExpectVec({0, -1, 0}, box.localMin);
    ExpectVec({3, 1, 1}, box.localMax);
    ExpectVec({0, -1, 0}, box.worldMin);
    ExpectVec({3, 1, 1}, box.worldMax);
    EXPECT_TRUE(box.worldMatrix.IsIdentity());
    EXPECT_TRUE(box.secondMatrix.IsIdentity());
}

TEST(BoundingBox, SegmentTest)
{
    const BoundingBox box({-1, -1, -1}, {1, 1, 1});
    // The direction is the full displacement, not a unit vector: the segment runs from origin to
    // origin + direction.
    struct Case {
        const char* what;
        Vector3 origin, direction;
        bool hit;
    };
    // Touching counts as a hit: 3 - 2 ends on the face at 1, while 3 - 1.9 stops at 1.1. For the
    // corner at (1, 1), the line x + y = 2.5 passes outside and x + y = 1.9 cuts through, since
    // the corner's sum is 2. A zero direction tests a single point.
    const Case cases[] = {
        {"through the centre", {-5, 0, 0}, {10, 0, 0}, true},
        {"starts inside", {0, 0, 0}, {0, 0, 7}, true},
        {"ends exactly on a face", {3, 0, 0}, {-2, 0, 0}, true},
        {"stops short of the face", {3, 0, 0}, {-1.9f, 0, 0}, false},
        {"points away", {3, 0, 0}, {2, 0, 0}, false},
        {"beside the box", {-5, 1.5f, 0}, {10, 0, 0}, false},
        // Slabs overlap on x, y and z; only the cross-product axis separates.
        {"cuts past a corner", {3, -0.5f, 0}, {-3.5f, 3.5f, 0}, false},
        {"clips the corner", {2.4f, -0.5f, 0}, {-2.9f, 2.9f, 0}, true},
        {"diagonal past an edge in 3D", {3, -0.5f, 0.2f}, {-3.5f, 3.5f, 0.1f}, false},
        {"zero direction inside", {0.5f, -0.5f, 0.5f}, {0, 0, 0}, true},
        {"zero direction on a corner", {1, 1, 1}, {0, 0, 0}, true},
        {"zero direction outside", {1.5f, 0, 0}, {0, 0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.hit, box.IntersectsSegment(Ray(c.origin, c.direction))) << c.what;

    // The test runs on the world bounds of a transformed box.
    BoundingBox moved({-1, -1, -1}, {1, 1, 1});
    // The world box now spans x from 9 to 11, so the segment at x = 0, which would cross the local
    // box, misses, and the one at x = 10 hits.
    moved.SetTransform(Matrix4::MakeTranslation({10, 0, 0}));
    EXPECT_FALSE(moved.IntersectsSegment(Ray({0, 0, -5}, {0, 0, 10})));
    EXPECT_TRUE(moved.IntersectsSegment(Ray({10, 0, -5}, {0, 0, 10})));
}
