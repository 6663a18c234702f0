#include "base/math/Quaternion.h"

#include "base/math/Trig.h"

namespace es {

Quaternion quaternionFromEuler(float ax, float ay, float az) {
    const double hx = halfAngleRadians(ax), hy = halfAngleRadians(ay), hz = halfAngleRadians(az);
    return quaternionFromHalfAngles(cosine(hx), sine(hx), cosine(hy), sine(hy), cosine(hz),
                                    sine(hz));
}

Quaternion quaternionFromHalfAngles(double cx, double sx, double cy, double sy, double cz,
                                    double sz) {
    Quaternion q;
    q.x = sx * cy * cz - cx * sy * sz;
    q.y = cx * sy * cz + sx * cy * sz;
    q.z = cx * cy * sz - sx * sy * cz;
    q.w = cx * cy * cz + sx * sy * sz;
    return q;
}

Matrix4 toMatrix(const Quaternion& q) {
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4 out;
    float* e = out.m;
    e[0] = static_cast<float>(1.0 - 2.0 * (y * y + z * z));
    e[1] = static_cast<float>(2.0 * (x * y + z * w));
    e[2] = static_cast<float>(2.0 * (x * z - w * y));
    e[4] = static_cast<float>(2.0 * (x * y - z * w));
    e[5] = static_cast<float>(1.0 - 2.0 * (x * x + z * z));
    e[6] = static_cast<float>(2.0 * (y * z + w * x));
    e[8] = static_cast<float>(2.0 * (w * y + x * z));
    e[9] = static_cast<float>(2.0 * (y * z - w * x));
    e[10] = static_cast<float>(1.0 - 2.0 * (x * x + y * y));
    return out;
}

SlerpArc slerpArc(const Quaternion& q1, const Quaternion& q2) {
    const double dot = q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w;
    const double cosine = dot < 0.0 ? -dot : dot;
    SlerpArc arc;
    if (1.0 - cosine > 0.00001) {
        arc.omega = arcCosine(cosine);
        arc.sinOmega = sine(arc.omega);
    }
    return arc;
}

Quaternion slerp(const Quaternion& q1, const Quaternion& q2, double t) {
    return slerp(q1, q2, t, slerpArc(q1, q2));
}

Quaternion slerp(const Quaternion& q1, const Quaternion& q2, double t, const SlerpArc& arc) {
    Quaternion to = q2;
    if (q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w < 0.0) {
        to.x = -to.x;
        to.y = -to.y;
        to.z = -to.z;
        to.w = -to.w;
    }
    double s0;
    double s1;
    // The sine of an arc that is not nearly zero is never zero.
    if (arc.sinOmega != 0.0) {
        s0 = sine((1.0 - t) * arc.omega) / arc.sinOmega;
        s1 = sine(t * arc.omega) / arc.sinOmega;
    } else {
        s0 = 1.0 - t;
        s1 = t;
    }
    Quaternion out;
    out.x = s0 * q1.x + s1 * to.x;
    out.y = s0 * q1.y + s1 * to.y;
    out.z = s0 * q1.z + s1 * to.z;
    out.w = s0 * q1.w + s1 * to.w;
    return out;
}

}  // namespace es
