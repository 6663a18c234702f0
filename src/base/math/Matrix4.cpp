#include "base/math/Matrix4.h"

#include <emmintrin.h>

#include "base/math/Trig.h"

namespace es {

void Matrix4::setZero() {
    for (float& e : m) e = 0.0f;
}

void Matrix4::setIdentity() {
    setZero();
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

void Matrix4::setTranslation(float x, float y, float z) {
    m[12] = x;
    m[13] = y;
    m[14] = z;
}

Matrix4 multiply(const Matrix4& a, const Matrix4& b) {
    // Two rows side by side: each element summed in double from 0 over k = 0..3, then rounded.
    __m128d top[4], bottom[4];  // a's column k widened, rows 0-1 and 2-3
    for (int k = 0; k < 4; ++k) {
        const __m128 column = _mm_loadu_ps(a.m + 4 * k);
        top[k] = _mm_cvtps_pd(column);
        bottom[k] = _mm_cvtps_pd(_mm_movehl_ps(column, column));
    }
    Matrix4 out;
    for (int c = 0; c < 4; ++c) {
        const float* f = b.m + 4 * c;
        const __m128d f0 = _mm_set1_pd(f[0]), f1 = _mm_set1_pd(f[1]);
        const __m128d f2 = _mm_set1_pd(f[2]), f3 = _mm_set1_pd(f[3]);
        __m128d sumTop = _mm_add_pd(_mm_setzero_pd(), _mm_mul_pd(top[0], f0));
        sumTop = _mm_add_pd(sumTop, _mm_mul_pd(top[1], f1));
        sumTop = _mm_add_pd(sumTop, _mm_mul_pd(top[2], f2));
        sumTop = _mm_add_pd(sumTop, _mm_mul_pd(top[3], f3));
        __m128d sumBottom = _mm_add_pd(_mm_setzero_pd(), _mm_mul_pd(bottom[0], f0));
        sumBottom = _mm_add_pd(sumBottom, _mm_mul_pd(bottom[1], f1));
        sumBottom = _mm_add_pd(sumBottom, _mm_mul_pd(bottom[2], f2));
        sumBottom = _mm_add_pd(sumBottom, _mm_mul_pd(bottom[3], f3));
        _mm_storeu_ps(out.m + 4 * c, _mm_movelh_ps(_mm_cvtpd_ps(sumTop), _mm_cvtpd_ps(sumBottom)));
    }
    return out;
}

namespace {

// The rotation part times v, each component summed in double and rounded once: row i of it is
// e[i * down + k * across] for k = 0..2 (across 4, down 1: the matrix; across 1, down 4: its
// transpose), plus the translation's component when `translate`.
Vec3 rotationTimes(const float* e, Vec3 v, int across, int down, bool translate) {
    const double x = v.x, y = v.y, z = v.z;
    float out[3];
    for (int i = 0; i < 3; ++i) {
        const float* row = e + i * down;
        double sum = row[0] * x + row[across] * y + row[2 * across] * z;
        if (translate) sum += e[12 + i];
        out[i] = static_cast<float>(sum);
    }
    return {out[0], out[1], out[2]};
}

}  // namespace

Vec3 transformPoint(const Matrix4& m, Vec3 p) { return rotationTimes(m.m, p, 4, 1, true); }

Vec3 rotateVector(const Matrix4& m, Vec3 v) { return rotationTimes(m.m, v, 4, 1, false); }

Vec3 inverseRotateVector(const Matrix4& m, Vec3 v) { return rotationTimes(m.m, v, 1, 4, false); }

Vec3 translateVector(const Matrix4& m, Vec3 v) {
    return {v.x + m.m[12], v.y + m.m[13], v.z + m.m[14]};
}

Vec3 inverseTranslateVector(const Matrix4& m, Vec3 v) {
    return {v.x - m.m[12], v.y - m.m[13], v.z - m.m[14]};
}

Matrix4 matrixFromEuler(float ax, float ay, float az) {
    const double rx = ax * kDegToRad, ry = ay * kDegToRad, rz = az * kDegToRad;
    const double cx = cosine(rx), sx = sine(rx);
    const double cy = cosine(ry), sy = sine(ry);
    const double cz = cosine(rz), sz = sine(rz);
    Matrix4 out;
    float* e = out.m;
    e[0] = static_cast<float>(cz * cy);
    e[1] = static_cast<float>(-sz * cy);
    e[2] = static_cast<float>(-sy);
    e[4] = static_cast<float>(sz * cx - sy * sx * cz);
    e[5] = static_cast<float>(sy * sx * sz + cz * cx);
    e[6] = static_cast<float>(-cy * sx);
    e[8] = static_cast<float>(sy * cx * cz + sz * sx);
    e[9] = static_cast<float>(cz * sx - sy * cx * sz);
    e[10] = static_cast<float>(cy * cx);
    return out;
}

}  // namespace es
