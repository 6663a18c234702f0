// Double-precision rotation quaternion (x, y, z) + w, for keyframe interpolation.
#pragma once

#include "base/math/Matrix4.h"

namespace es {

struct Quaternion {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;

    void setIdentity() { *this = Quaternion(); }
};

// Rotation about X by ax, then Y by ay, then Z by az (degrees), the same rotation as
// Vec3::rotateEuler. Not renormalised.
Quaternion quaternionFromEuler(float ax, float ay, float az);
// The same rotation from the cosine and sine of each half angle, as quaternionFromEuler takes them.
Quaternion quaternionFromHalfAngles(double cx, double sx, double cy, double sy, double cz,
                                    double sz);
// An angle in degrees as quaternionFromEuler halves it, in radians.
inline double halfAngleRadians(float degrees) { return degrees * kDegToRad * 0.5; }
// Rotation matrix of a unit quaternion, translation 0.
Matrix4 toMatrix(const Quaternion& q);
// What spherical interpolation between two ends works out before it looks at t: the angle along
// the shorter arc and its sine, both 0 for nearly equal ends, which are blended linearly.
struct SlerpArc {
    double omega = 0.0;
    double sinOmega = 0.0;
};
SlerpArc slerpArc(const Quaternion& q1, const Quaternion& q2);
// Spherical interpolation along the shorter arc (q2 is negated when the dot product is negative);
// nearly equal quaternions are blended linearly. Not renormalised.
Quaternion slerp(const Quaternion& q1, const Quaternion& q2, double t);
// The same with the ends' arc already known, for ends that are met again and again.
Quaternion slerp(const Quaternion& q1, const Quaternion& q2, double t, const SlerpArc& arc);

}  // namespace es
