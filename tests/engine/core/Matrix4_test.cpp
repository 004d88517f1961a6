// Matrix4: column-vector convention, product order, inverse (also of singular
// matrices), transpose and the shared tolerance.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Matrix4.h"

using namespace KestrelEngine;

namespace {

const float PI = 3.14159265358979f;

// Fills the matrix row by row: row r, column c is m[4 * r + c]. Every caller passes sixteen
// values, as the loop takes its length from the list.
Matrix4 FromElements(std::initializer_list<float> e)
{
    Matrix4 r;
    int k = 0;
    for (float v : e)
        r.m[k++] = v;
    return r;
}

// The tolerance absorbs rounding, such as the cosine of a float PI / 2 not being exactly zero.
void ExpectVec(const Vector3& e, const Vector3& a, float tol = 1e-5f)
{
    EXPECT_NEAR(e.x, a.x, tol);
    EXPECT_NEAR(e.y, a.y, tol);
    EXPECT_NEAR(e.z, a.z, tol);
}

} // namespace

TEST(Matrix4, BuildersFollowTheColumnVectorConvention)
{
    const Matrix4 t = Matrix4::MakeTranslation({1, 2, 3});
    // The offset sits in the last column, at 4 * row + 3.
    EXPECT_EQ(1.0f, t.m[3]);
    EXPECT_EQ(2.0f, t.m[7]);
    EXPECT_EQ(3.0f, t.m[11]);
    ExpectVec({1, 2, 3}, t * Vector3(0, 0, 0));

    const Matrix4 s = Matrix4::MakeScale({2, 3, 4});
    EXPECT_TRUE(s == FromElements({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}));

    // Counter-clockwise about +Z.
    ExpectVec({0, 1, 0}, Matrix4::MakeRotationZ(PI / 2) * Vector3(1, 0, 0));
    EXPECT_TRUE(Matrix4::MakeRotationZ(0.8f) == Matrix4::MakeRotation({0, 0, 1}, 0.8f));
    // The axis is normalised on a copy.
    EXPECT_TRUE(Matrix4::MakeRotation({0, 5, 0}, 0.8f) == Matrix4::MakeRotation({0, 1, 0}, 0.8f));
    ExpectVec({0, 0, -1}, Matrix4::MakeRotation({0, 1, 0}, PI / 2) * Vector3(1, 0, 0));
}

TEST(Matrix4, ProductAppliesRightOperandFirstAndMayAlias)
{
    const Matrix4 t = Matrix4::MakeTranslation({10, 0, 0});
    const Matrix4 s = Matrix4::MakeScale({2, 2, 2});
    // Scale first gives 1 * 2 + 10 = 12 in x; moving first, as in the next line, gives (1 + 10) *
    // 2 = 22.
    ExpectVec({12, 2, 2}, (t * s) * Vector3(1, 1, 1)); // scaled, then moved
    ExpectVec({22, 2, 2}, (s * t) * Vector3(1, 1, 1));

    Matrix4 a = FromElements({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    const Matrix4 expected =
        FromElements({90, 100, 110, 120, 202, 228, 254, 280, 314, 356, 398, 440, 426, 484, 542, 600});
    // Source and destination are the same object, so a product that wrote its results straight
    // into the destination would read elements it had already changed. The first element is 1 * 1
    // + 2 * 5 + 3 * 9 + 4 * 13 = 90.
    a = a * a;
    EXPECT_TRUE(a == expected);

    // Translate moves in the local frame: rotate first, then walk local x.
    Matrix4 r = Matrix4::MakeRotationZ(PI / 2);
    // Multiplies the translation on the right: the origin goes to (1, 0, 0) and is then rotated to
    // (0, 1, 0). In the other order it would stay at (1, 0, 0).
    r.Translate({1, 0, 0});
    ExpectVec({0, 1, 0}, r * Vector3(0, 0, 0));
}

TEST(Matrix4, VectorProductsAndRays)
{
    // Row 3 only matters for the Vector4 product.
    const Matrix4 m = FromElements({1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 9, 9, 9, 9});
    // The row of nines must leave no trace: a Vector3 is taken as a point with w = 1, and the
    // result is not divided by a computed w.
    ExpectVec({6, 7, 8}, m * Vector3(1, 1, 1));
    Vector3 dst;
    m.TransformPoint({1, 1, 1}, dst);
    ExpectVec({6, 7, 8}, dst);
    // Here w = 2 counts the offset twice, so x is 1 + 2 * 5 = 11, and row 3 supplies w as 9 + 9 +
    // 9 + 18 = 45.
    const Vector4 h = m * Vector4(1, 1, 1, 2);
    EXPECT_FLOAT_EQ(11, h.x);
    EXPECT_FLOAT_EQ(13, h.y);
    EXPECT_FLOAT_EQ(15, h.z);
    EXPECT_FLOAT_EQ(45, h.w);

    struct Case {
        Matrix4 m;
        Vector3 origin, direction;
    };
    const Ray ray({1, 2, 3}, {0, 0, -1});
    const Case cases[] = {
        {Matrix4::MakeTranslation({5, 5, 5}), {6, 7, 8}, {0, 0, -1}}, // direction unchanged
        {Matrix4::MakeScale({2, 2, 2}), {2, 4, 6}, {0, 0, -2}},       // scale kept, not normalised
        {Matrix4::MakeRotationZ(PI / 2), {-2, 1, 3}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        // The origin moves as a point, but the direction ignores the translation. It keeps any
        // scale, so its length may change.
        const Ray r = c.m.TransformRay(ray);
        ExpectVec(c.origin, r.origin);
        ExpectVec(c.direction, r.direction);
    }
}

TEST(Matrix4, InverseTimesMatrixIsIdentity)
{
    const Matrix4 cases[] = {
        Matrix4::MakeTranslation({1, 2, 3}),
        Matrix4::MakeTranslation({-4, 0.5f, 7}) * Matrix4::MakeRotation({1, 2, 3}, 0.9f) *
            Matrix4::MakeScale({2, 0.5f, 3}),
        FromElements({2, -1, 0, 3, 1, 3, 2, -2, 0, 1, 4, 1, 5, 0, -1, 2}), // dense, non-affine
    };
    for (const Matrix4& m : cases) {
        // Invert works in place, so the original is kept for the products. Both orders are
        // checked, with IsIdentity absorbing the rounding.
        Matrix4 inv = m;
        inv.Invert();
        EXPECT_TRUE((m * inv).IsIdentity());
        EXPECT_TRUE((inv * m).IsIdentity());
    }

    Matrix4 t = Matrix4::MakeTranslation({1, 2, 3});
    t.Invert();
    EXPECT_TRUE(t == Matrix4::MakeTranslation({-1, -2, -3}));
}

TEST(Matrix4, SingularInverseIsNonFiniteWithoutTrapping)
{
    // Each of these has a zero determinant. In floating point, a division by zero yields infinity
    // for a nonzero numerator and NaN for zero, so no element may stay finite. Invert is not asked
    // to report failure; the values themselves show it.
    const Matrix4 cases[] = {
        FromElements({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
        FromElements({1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 1, 0, 1, 0}), // row 1 = 2 * row 0
        Matrix4::MakeScale({1, 0, 1}),
    };
    for (const Matrix4& m : cases) {
        Matrix4 inv = m;
        inv.Invert();
        for (int k = 0; k < 16; ++k)
            EXPECT_FALSE(std::isfinite(inv.m[k])) << "element " << k;
        EXPECT_FALSE(inv.IsIdentity());
        EXPECT_FALSE(inv == inv); // NaN never compares equal, so a cache resends it
    }
}

TEST(Matrix4, TransposeAndToleranceComparisons)
{
    const Matrix4 m = FromElements({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    Matrix4 t = m;
    t.Transpose();
    EXPECT_TRUE(t == FromElements({1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}));
    t.Transpose();
    EXPECT_TRUE(t == m);

    Matrix4 s = m;
    // The arguments are a row and a column, and the element trades places with its mirror image:
    // m[12] and m[3] here.
    s.SwapElements(3, 0);
    EXPECT_EQ(13.0f, s.m[3]);
    EXPECT_EQ(4.0f, s.m[12]);

    struct Case {
        Matrix4 m;
        bool identity;
    };
    // The tolerance lies between the accepted 0.00005 and the refused 0.0002. The last column and
    // the bottom row are compared too, so a small offset or projection term is enough to fail.
    const Case cases[] = {
        {Matrix4::MakeScale({1, 1, 1.00005f}), true},
        {Matrix4::MakeScale({1, 1, 1.0002f}), false},
        {Matrix4::MakeTranslation({0, 0.0002f, 0}), false},
        {FromElements({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0.0002f, 1}), false},
        {Matrix4(), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.identity, c.m.IsIdentity());
        // The comparison must agree with IsIdentity in every case, or the two checks would treat
        // the same matrix differently.
        EXPECT_EQ(c.identity, c.m == Matrix4::MakeIdentity());
    }
}
