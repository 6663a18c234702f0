#include "base/math/Vec3.h"

#include <cmath>

#include "base/math/Trig.h"

namespace es {

namespace {

// Turns the pair (a, b) by `radians` in its own plane, from a toward b; each angle is taken through
// float, and the products in double.
void turnPair(float& a, float& b, float radians) {
    if (radians == 0.0f) return;
    const double c = cosine(static_cast<double>(radians));
    const double s = sine(static_cast<double>(radians));
    const double oa = a;
    const double ob = b;
    a = static_cast<float>(oa * c - ob * s);
    b = static_cast<float>(ob * c + oa * s);
}

}  // namespace

void Vec3::rotateEuler(float ax, float ay, float az) {
    if (ax == 0.0f && ay == 0.0f && az == 0.0f) return;
    const float rx = static_cast<float>(ax * kDegToRad);
    const float ry = static_cast<float>(ay * kDegToRad);
    const float rz = static_cast<float>(az * kDegToRad);
    // About x (y toward z), then y (z toward x), then z (x toward y).
    turnPair(y, z, rx);
    turnPair(z, x, ry);
    turnPair(x, y, rz);
}

Vec3 add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

Vec3 subtract(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

Vec3 scale(Vec3 v, double s) {
    return {static_cast<float>(v.x * s), static_cast<float>(v.y * s), static_cast<float>(v.z * s)};
}

double lengthSquared(Vec3 v) {
    const double x = v.x;
    const double y = v.y;
    const double z = v.z;
    return x * x + y * y + z * z;
}

double length(Vec3 v) { return std::sqrt(lengthSquared(v)); }

double distanceSquared(Vec3 a, Vec3 b) { return lengthSquared(subtract(a, b)); }

Vec3 normalize(Vec3 v) {
    const double len = length(v);
    return {static_cast<float>(v.x / len), static_cast<float>(v.y / len),
            static_cast<float>(v.z / len)};
}

Vec3 cross(Vec3 a, Vec3 b) {
    const double ax = a.x, ay = a.y, az = a.z;
    const double bx = b.x, by = b.y, bz = b.z;
    return {static_cast<float>(ay * bz - az * by), static_cast<float>(az * bx - ax * bz),
            static_cast<float>(ax * by - ay * bx)};
}

}  // namespace es
