#include "base/math/Vec3.h"

#include <cmath>

#include "base/math/Trig.h"

namespace es {

void Vec3::rotateEuler(float ax, float ay, float az) {
    if (ax == 0.0f && ay == 0.0f && az == 0.0f) return;
    const float rx = static_cast<float>(ax * kDegToRad);
    const float ry = static_cast<float>(ay * kDegToRad);
    const float rz = static_cast<float>(az * kDegToRad);
    if (rx != 0.0f) {
        const double c = cosine(static_cast<double>(rx));
        const double s = sine(static_cast<double>(rx));
        const double oy = y;
        const double oz = z;
        y = static_cast<float>(oy * c - oz * s);
        z = static_cast<float>(oz * c + oy * s);
    }
    if (ry != 0.0f) {
        const double c = cosine(static_cast<double>(ry));
        const double s = sine(static_cast<double>(ry));
        const double ox = x;
        const double oz = z;
        x = static_cast<float>(oz * s + ox * c);
        z = static_cast<float>(oz * c - ox * s);
    }
    if (rz != 0.0f) {
        const double c = cosine(static_cast<double>(rz));
        const double s = sine(static_cast<double>(rz));
        const double ox = x;
        const double oy = y;
        x = static_cast<float>(ox * c - oy * s);
        y = static_cast<float>(ox * s + oy * c);
    }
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
