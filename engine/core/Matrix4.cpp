/*
 * Builds, combines, inverts and compares 4x4 transforms held in a flat array of sixteen floats.
 * The builders start from a default-constructed matrix, already the identity, and overwrite just
 * the elements their transform needs. The product returns a new matrix, which Translate assigns
 * back to itself, while Transpose is a series of element swaps. Invert computes in local arrays
 * and writes the elements back last.
 */
#include "engine/core/Matrix4.h"

#include <cmath>

namespace KestrelEngine {

Matrix4 Matrix4::MakeIdentity()
{
    return Matrix4();
}

Matrix4 Matrix4::MakeTranslation(const Vector3& v)
{
    Matrix4 r;
    r.m[3] = v.x;
    r.m[7] = v.y;
    r.m[11] = v.z;
    return r;
}

// A zero component makes the matrix singular, so a later Invert would give non-finite elements.
Matrix4 Matrix4::MakeScale(const Vector3& v)
{
    Matrix4 r;
    r.m[0] = v.x;
    r.m[5] = v.y;
    r.m[10] = v.z;
    return r;
}

// The angle is in radians. At a quarter turn co is 0 and sn is 1, so m[1] is -1, m[4] is 1, and
// the point (1, 0, 0) goes to (0, 1, 0).
Matrix4 Matrix4::MakeRotationZ(float angle)
{
    const float co = std::cos(angle);
    const float sn = std::sin(angle);
    Matrix4 r;
    r.m[0] = co;
    r.m[1] = -sn;
    r.m[4] = sn;
    r.m[5] = co;
    return r;
}

// The axis-angle formula holds only for a unit axis, hence the normalised copy. With axis (0, 0,
// 1), m[10] becomes k + co = 1 and the other elements match MakeRotationZ.
Matrix4 Matrix4::MakeRotation(const Vector3& axis, float angle)
{
    Vector3 n = axis;
    n.SetLength(1.0f);
    const float co = std::cos(angle);
    const float sn = std::sin(angle);
    const float k = 1.0f - co;
    const float x = n.x, y = n.y, z = n.z;

    Matrix4 r;
    r.m[0] = k * x * x + co;
    r.m[1] = k * x * y - sn * z;
    r.m[2] = k * x * z + sn * y;
    r.m[4] = k * x * y + sn * z;
    r.m[5] = k * y * y + co;
    r.m[6] = k * y * z - sn * x;
    r.m[8] = k * x * z - sn * y;
    r.m[9] = k * y * z + sn * x;
    r.m[10] = k * z * z + co;
    return r;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const
{
    const float* a = m;
    const float* b = o.m;
    // A separate result is needed because each row of this and each column of o is read for four
    // elements; writing into an operand would spoil the later ones.
    Matrix4 r;
    float* c = r.m;
    c[0] = a[0] * b[0] + a[1] * b[4] + a[2] * b[8] + a[3] * b[12];
    c[1] = a[0] * b[1] + a[1] * b[5] + a[2] * b[9] + a[3] * b[13];
    c[2] = a[0] * b[2] + a[1] * b[6] + a[2] * b[10] + a[3] * b[14];
    c[3] = a[0] * b[3] + a[1] * b[7] + a[2] * b[11] + a[3] * b[15];
    c[4] = a[4] * b[0] + a[5] * b[4] + a[6] * b[8] + a[7] * b[12];
    c[5] = a[4] * b[1] + a[5] * b[5] + a[6] * b[9] + a[7] * b[13];
    c[6] = a[4] * b[2] + a[5] * b[6] + a[6] * b[10] + a[7] * b[14];
    c[7] = a[4] * b[3] + a[5] * b[7] + a[6] * b[11] + a[7] * b[15];
    c[8] = a[8] * b[0] + a[9] * b[4] + a[10] * b[8] + a[11] * b[12];
    c[9] = a[8] * b[1] + a[9] * b[5] + a[10] * b[9] + a[11] * b[13];
    c[10] = a[8] * b[2] + a[9] * b[6] + a[10] * b[10] + a[11] * b[14];
    c[11] = a[8] * b[3] + a[9] * b[7] + a[10] * b[11] + a[11] * b[15];
    c[12] = a[12] * b[0] + a[13] * b[4] + a[14] * b[8] + a[15] * b[12];
    c[13] = a[12] * b[1] + a[13] * b[5] + a[14] * b[9] + a[15] * b[13];
    c[14] = a[12] * b[2] + a[13] * b[6] + a[14] * b[10] + a[15] * b[14];
    c[15] = a[12] * b[3] + a[13] * b[7] + a[14] * b[11] + a[15] * b[15];
    return r;
}

// Moving both ends and subtracting cancels the translation but keeps rotation and scale. Under a
// translation of (5, 0, 0), origin (0, 0, 0) and direction (0, 0, 1) give ends (5, 0, 0) and (5,
// 0, 1), so the direction stays (0, 0, 1).
Ray Matrix4::TransformRay(const Ray& ray) const
{
    const Vector3 origin = *this * ray.origin;
    const Vector3 end = *this * (ray.origin + ray.direction);
    return Ray(origin, end - origin);
}

void Matrix4::Translate(const Vector3& v)
{
    *this = *this * MakeTranslation(v);
}

void Matrix4::Invert()
{
    // Transposed working copy, so the result can overwrite the matrix.
    float src[16];
    // Columns of m become rows of src; the x translation in m[3], for instance, lands in src[12].
    for (int i = 0; i < 4; ++i) {
        src[i] = m[i * 4];
        src[i + 4] = m[i * 4 + 1];
        src[i + 8] = m[i * 4 + 2];
        src[i + 12] = m[i * 4 + 3];
    }

    float dst[16];
    float tmp[12];

    // Pairs from the lower two rows give the first eight cofactors.
    tmp[0] = src[10] * src[15];
    tmp[1] = src[11] * src[14];
    tmp[2] = src[9] * src[15];
    tmp[3] = src[11] * src[13];
    tmp[4] = src[9] * src[14];
    tmp[5] = src[10] * src[13];
    tmp[6] = src[8] * src[15];
    tmp[7] = src[11] * src[12];
    tmp[8] = src[8] * src[14];
    tmp[9] = src[10] * src[12];
    tmp[10] = src[8] * src[13];
    tmp[11] = src[9] * src[12];

    // Each cofactor adds its positive products first, then subtracts the negative ones. The factor
    // of src[5] in dst[0] is thus tmp[0] - tmp[1], a 2x2 determinant.
    dst[0] = tmp[0] * src[5] + tmp[3] * src[6] + tmp[4] * src[7];
    dst[0] -= tmp[1] * src[5] + tmp[2] * src[6] + tmp[5] * src[7];
    dst[1] = tmp[1] * src[4] + tmp[6] * src[6] + tmp[9] * src[7];
    dst[1] -= tmp[0] * src[4] + tmp[7] * src[6] + tmp[8] * src[7];
    dst[2] = tmp[2] * src[4] + tmp[7] * src[5] + tmp[10] * src[7];
    dst[2] -= tmp[3] * src[4] + tmp[6] * src[5] + tmp[11] * src[7];
    dst[3] = tmp[5] * src[4] + tmp[8] * src[5] + tmp[11] * src[6];
    dst[3] -= tmp[4] * src[4] + tmp[9] * src[5] + tmp[10] * src[6];
    dst[4] = tmp[1] * src[1] + tmp[2] * src[2] + tmp[5] * src[3];
    dst[4] -= tmp[0] * src[1] + tmp[3] * src[2] + tmp[4] * src[3];
    dst[5] = tmp[0] * src[0] + tmp[7] * src[2] + tmp[8] * src[3];
    dst[5] -= tmp[1] * src[0] + tmp[6] * src[2] + tmp[9] * src[3];
    dst[6] = tmp[3] * src[0] + tmp[6] * src[1] + tmp[11] * src[3];
    dst[6] -= tmp[2] * src[0] + tmp[7] * src[1] + tmp[10] * src[3];
    dst[7] = tmp[4] * src[0] + tmp[9] * src[1] + tmp[10] * src[2];
    dst[7] -= tmp[5] * src[0] + tmp[8] * src[1] + tmp[11] * src[2];

    // Pairs from the upper two rows give the last eight.
    tmp[0] = src[2] * src[7];
    tmp[1] = src[3] * src[6];
    tmp[2] = src[1] * src[7];
    tmp[3] = src[3] * src[5];
    tmp[4] = src[1] * src[6];
    tmp[5] = src[2] * src[5];
    tmp[6] = src[0] * src[7];
    tmp[7] = src[3] * src[4];
    tmp[8] = src[0] * src[6];
    tmp[9] = src[2] * src[4];
    tmp[10] = src[0] * src[5];
    tmp[11] = src[1] * src[4];

    // The pairs in tmp have been replaced by now, so dst[0] to dst[7] must be complete before this
    // point.
    dst[8] = tmp[0] * src[13] + tmp[3] * src[14] + tmp[4] * src[15];
    dst[8] -= tmp[1] * src[13] + tmp[2] * src[14] + tmp[5] * src[15];
    dst[9] = tmp[1] * src[12] + tmp[6] * src[14] + tmp[9] * src[15];
    dst[9] -= tmp[0] * src[12] + tmp[7] * src[14] + tmp[8] * src[15];
    dst[10] = tmp[2] * src[12] + tmp[7] * src[13] + tmp[10] * src[15];
    dst[10] -= tmp[3] * src[12] + tmp[6] * src[13] + tmp[11] * src[15];
    dst[11] = tmp[5] * src[12] + tmp[8] * src[13] + tmp[11] * src[14];
    dst[11] -= tmp[4] * src[12] + tmp[9] * src[13] + tmp[10] * src[14];
    dst[12] = tmp[2] * src[10] + tmp[5] * src[11] + tmp[1] * src[9];
    dst[12] -= tmp[4] * src[11] + tmp[0] * src[9] + tmp[3] * src[10];
    dst[13] = tmp[8] * src[11] + tmp[0] * src[8] + tmp[7] * src[10];
    dst[13] -= tmp[6] * src[10] + tmp[9] * src[11] + tmp[1] * src[8];
    dst[14] = tmp[6] * src[9] + tmp[11] * src[11] + tmp[3] * src[8];
    dst[14] -= tmp[10] * src[11] + tmp[2] * src[8] + tmp[7] * src[9];
    dst[15] = tmp[10] * src[10] + tmp[4] * src[8] + tmp[9] * src[9];
    dst[15] -= tmp[8] * src[9] + tmp[11] * src[10] + tmp[5] * src[8];

    // No test of det: a singular matrix turns into infinities and NaNs, which
    // is plain IEEE arithmetic and never traps.
    const float det = src[0] * dst[0] + src[1] * dst[1] + src[2] * dst[2] + src[3] * dst[3];
    // dst holds the adjugate, which divided by det is the inverse. For MakeScale of (2, 4, 1),
    // dst[0] is 4 and det is 8, so m[0] becomes 4 * 0.125 = 0.5.
    const float inv = 1.0f / det;
    for (int k = 0; k < 16; ++k)
        m[k] = dst[k] * inv;
}

void Matrix4::SwapElements(int i, int j)
{
    const float t = m[i * 4 + j];
    m[i * 4 + j] = m[j * 4 + i];
    m[j * 4 + i] = t;
}

// Visits each pair above the diagonal once; swapping the mirrored pairs as well would undo the
// result.
void Matrix4::Transpose()
{
    SwapElements(0, 1);
    SwapElements(0, 2);
    SwapElements(0, 3);
    SwapElements(1, 2);
    SwapElements(1, 3);
    SwapElements(2, 3);
}

bool Matrix4::IsIdentity() const
{
    for (int k = 0; k < 16; ++k) {
        // Multiples of 5 are the diagonal: elements 0, 5, 10 and 15.
        const float expected = (k % 5 == 0) ? 1.0f : 0.0f;
        if (!(std::fabs(m[k] - expected) <= MATH_TOLERANCE))
            return false;
    }
    return true;
}

// The tolerance is absolute and per element, so equality is not transitive: 0 matches 0.00008 and
// that matches 0.00016, yet 0 and 0.00016 differ.
bool Matrix4::operator==(const Matrix4& o) const
{
    for (int k = 0; k < 16; ++k) {
        if (!(std::fabs(m[k] - o.m[k]) <= MATH_TOLERANCE))
            return false;
    }
    return true;
}

} // namespace KestrelEngine
