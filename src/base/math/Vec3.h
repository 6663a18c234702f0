// Three-float vector used for positions, directions and mesh vertices.
#pragma once

namespace es {

// Degrees to radians, kept in double so every caller converts the same way.
constexpr double kDegToRad = 0.017453292519943295;

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    void set(float nx, float ny, float nz) {
        x = nx;
        y = ny;
        z = nz;
    }
    void clear() { set(0.0f, 0.0f, 0.0f); }

    // Rotates in place about X, then Y, then Z (degrees), rounding to float after each axis. An
    // axis whose angle is 0 as a float radian value is skipped, so (0, 0, 0) is a bit-exact no-op.
    void rotateEuler(float ax, float ay, float az);
};

// Arithmetic is done in double and rounded once when stored into the result's floats.
// The three floats of a file record or mesh vertex as a vector.
inline Vec3 toVec3(const float* values) { return {values[0], values[1], values[2]}; }

Vec3 add(Vec3 a, Vec3 b);
Vec3 subtract(Vec3 a, Vec3 b);
Vec3 scale(Vec3 v, double s);
double length(Vec3 v);
double lengthSquared(Vec3 v);
// Squared length of a - b (the difference is rounded to float first, as subtract stores it).
double distanceSquared(Vec3 a, Vec3 b);
// The caller must not pass a zero vector.
Vec3 normalize(Vec3 v);
Vec3 cross(Vec3 a, Vec3 b);

inline Vec3 operator+(Vec3 a, Vec3 b) { return add(a, b); }
inline Vec3 operator-(Vec3 a, Vec3 b) { return subtract(a, b); }
inline Vec3 operator*(Vec3 v, double s) { return scale(v, s); }
inline Vec3& operator+=(Vec3& a, Vec3 b) { return a = add(a, b); }
inline Vec3& operator-=(Vec3& a, Vec3 b) { return a = subtract(a, b); }

}  // namespace es
