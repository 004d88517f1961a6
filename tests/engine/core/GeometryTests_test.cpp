// IsPointInTriangle: inclusive edges, both solve branches, the projection
// choice and triangles without area.
#include <gtest/gtest.h>

#include "engine/core/GeometryTests.h"

using namespace KestrelEngine;

namespace {

struct PointCase {
    Vector3 x;
    bool inside;
};

// Builds the plane from the same corners, so the normal that steers the projection fits the
// triangle. The order of the corners matters: p1 to p2 is the first edge, and its direction
// selects the solve branch.
void CheckTriangle(const Vector3& p1, const Vector3& p2, const Vector3& p3, std::initializer_list<PointCase> cases)
{
    Plane plane;
    plane.SetFromPoints(p1, p2, p3);
    for (const PointCase& c : cases)
        EXPECT_EQ(c.inside, IsPointInTriangle(plane, p1, p2, p3, c.x))
            << "point " << c.x.x << "," << c.x.y << "," << c.x.z;
}

} // namespace

TEST(IsPointInTriangle, VerticesAndEdgesAreInside)
{
    // First edge along u: the general branch.
    CheckTriangle({0, 0, 0}, {4, 0, 0}, {0, 4, 0},
                  {
                      {{0, 0, 0}, true},
                      {{4, 0, 0}, true},
                      {{0, 4, 0}, true},
                      {{2, 0, 0}, true},
                      {{0, 2, 0}, true},
                      {{2, 2, 0}, true},
                      {{1, 1, 0}, true},
                      {{2.01f, 2.01f, 0}, false},
                      {{-0.01f, 1, 0}, false},
                      {{1, -0.01f, 0}, false},
                      {{5, 0, 0}, false},
                  });
}

TEST(IsPointInTriangle, FirstEdgeParallelToVTakesSecondBranch)
{
    // The earlier corners with the last two swapped. The first edge is now (0, 4), with no u part
    // to divide by. The swap also reverses the normal, so the two tests together show that its
    // sign does not matter.
    CheckTriangle({0, 0, 0}, {0, 4, 0}, {4, 0, 0},
                  {
                      {{1, 1, 0}, true},
                      {{0, 4, 0}, true},
                      {{0, 2, 0}, true},
                      {{2, 2, 0}, true},
                      {{3, 3, 0}, false},
                      {{-0.1f, 1, 0}, false},
                      {{1, -0.1f, 0}, false},
                  });
}

TEST(IsPointInTriangle, TiedNormalDropsXAndProjectsOntoYZ)
{
    // Normal (1, 1, 0): dropping z would flatten the triangle to a line.
    CheckTriangle({2, 0, 0}, {0, 2, 0}, {1, 1, 2},
                  {
                      {{1, 1, 0.5f}, true},
                      {{2, 0, 0}, true},
                      {{1, 1, 2}, true},
                      {{1.5f, 0.5f, 0.5f}, true},
                      {{1.5f, 0.5f, 1.5f}, false},
                      {{1, 1, 2.1f}, false},
                      {{2.5f, -0.5f, 0.5f}, false},
                  });
}

TEST(IsPointInTriangle, TrianglesWithoutAreaContainNothing)
{
    // Several of these points are corners of the triangles below, and even those must be refused,
    // unlike the corners of a triangle with area.
    const Vector3 points[] = {{0, 0, 0}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}, {2, 2, 2}, {5, 0, 0}, {1, 0, 0}};
    // Keeps the plane beside the corners because it need not be derived from them.
    struct Tri {
        Vector3 p1, p2, p3;
        Plane plane;
    };
    Plane flatZ;
    // Set by hand, since corners on a line would give a zero normal. With a usable normal the
    // projection succeeds, and the missing area has to be noticed in the solve itself.
    flatZ.Set(0, 0, 1, 0);
    Plane collinear;
    collinear.SetFromPoints({0, 0, 0}, {1, 1, 1}, {2, 2, 2}); // zero normal
    const Tri tris[] = {
        {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, collinear},
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, flatZ}, // a line in the xy plane
        {{0, 0, 0}, {0, 0, 0}, {2, 0, 0}, flatZ}, // repeated corner
        {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, collinear},
    };
    for (const Tri& t : tris)
        for (const Vector3& x : points)
            EXPECT_FALSE(IsPointInTriangle(t.plane, t.p1, t.p2, t.p3, x))
                << "point " << x.x << "," << x.y << "," << x.z;
}
