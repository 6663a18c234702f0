// 4x4 float matrix, column-major exactly as glMultMatrixf takes it: m[c * 4 + r] is row r of
// column c. The upper-left 3x3 block is the rotation, m[12..14] the translation.
#pragma once

#include "base/math/Vec3.h"

namespace es {

struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    void setZero();
    void setIdentity();
    // Sets only the translation column.
    void setTranslation(float x, float y, float z);
};

// a * b: applied to a column vector, b acts first, then a.
Matrix4 multiply(const Matrix4& a, const Matrix4& b);
// R * p + t.
Vec3 transformPoint(const Matrix4& m, Vec3 p);
// R * v.
Vec3 rotateVector(const Matrix4& m, Vec3 v);
// Transpose(R) * v, the inverse of rotateVector for a pure rotation.
Vec3 inverseRotateVector(const Matrix4& m, Vec3 v);
// v + t.
Vec3 translateVector(const Matrix4& m, Vec3 v);
// v - t.
Vec3 inverseTranslateVector(const Matrix4& m, Vec3 v);
// Rotation from three angles in degrees with its own convention: Rz(-az) * Ry(ay) * Rx(-ax). It
// is not the convention of Vec3::rotateEuler or quaternionFromEuler.
Matrix4 matrixFromEuler(float ax, float ay, float az);

}  // namespace es
