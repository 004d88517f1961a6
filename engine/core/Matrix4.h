// 4x4 float matrix, row-major, acting on column vectors (p' = M * p): the
// translation of an affine transform sits in elements 3, 7 and 11, and A * B
// applies B first. The device code converts to its own layout; this type does not.
#pragma once

#include "engine/core/Ray.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"

namespace KestrelEngine {

struct Matrix4 {
    // Element k lies in row k / 4, column k % 4.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    Matrix4() = default;

    float& operator[](int k) { return m[k]; }
    float operator[](int k) const { return m[k]; }

    static Matrix4 MakeIdentity();
    static Matrix4 MakeTranslation(const Vector3& v);
    static Matrix4 MakeScale(const Vector3& v);
    // Counter-clockwise about +Z for column vectors.
    static Matrix4 MakeRotationZ(float angle);
    static Matrix4 MakeRotation(const Vector3& axis, float angle);

    // this * o; safe when o aliases this (a = a * b).
    Matrix4 operator*(const Matrix4& o) const;
    // Point transform by rows 0..2; row 3 is ignored and nothing is divided by w.
    Vector3 operator*(const Vector3& p) const
    {
        return Vector3(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                       m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]);
    }
    void TransformPoint(const Vector3& src, Vector3& dst) const { dst = *this * src; }
    Vector4 operator*(const Vector4& v) const
    {
        return Vector4(
            m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3] * v.w, m[4] * v.x + m[5] * v.y + m[6] * v.z + m[7] * v.w,
            m[8] * v.x + m[9] * v.y + m[10] * v.z + m[11] * v.w, m[12] * v.x + m[13] * v.y + m[14] * v.z + m[15] * v.w);
    }
    // Keeps the direction's scale; callers normalise if they need to.
    Ray TransformRay(const Ray& ray) const;

    // this = this * MakeTranslation(v): the move happens in the local frame.
    void Translate(const Vector3& v);
    // In place by cofactors. A singular matrix gives non-finite elements:
    // callers that cannot rule one out test the determinant themselves.
    void Invert();
    void Transpose();
    // Exchanges element (i, j) with element (j, i).
    void SwapElements(int i, int j);

    bool IsIdentity() const;
    bool operator==(const Matrix4& o) const;
};

} // namespace KestrelEngine
