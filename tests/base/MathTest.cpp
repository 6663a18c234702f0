/*
 * Checks the vector, matrix and quaternion maths against values worked out by hand, against a
 * plain reference loop and against each other. Angles are in degrees, and a matrix is 16 floats in
 * column-major order with the translation in elements 12 to 14. The helpers set how strict a
 * comparison is: to the bit, by value, or within a tolerance. The same Euler angles go through the
 * vector, quaternion and matrix routes, so a changed sign or axis order in one shows up as a
 * disagreement with another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "base/math/Matrix4.h"
#include "base/math/Quaternion.h"
#include "base/math/Vec3.h"

namespace es {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Compares representations, not values: -0 differs from +0, and a NaN equals itself if its payload
// is unchanged. With == it would be the other way round on both counts.
bool sameBits(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }

void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Compares by value, so +0 and -0 count as equal here. Tests that care about the sign of a zero
// use memcmp instead.
void expectMatrixEq(const Matrix4& a, const Matrix4& b) {
    for (int i = 0; i < 16; ++i) EXPECT_EQ(a.m[i], b.m[i]) << "element " << i;
}

void expectMatrixNear(const Matrix4& a, const Matrix4& b, float tolerance) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}

// The sixteen elements are all different and non-zero, and all are exact in float (0.5, -0.25, -1,
// 4.25, ... 19.25), so a swapped index or a transposed result cannot pass by chance. It is not a
// rotation, and its bottom row is not 0, 0, 0, 1.
Matrix4 sampleMatrix() {
    Matrix4 a;
    for (int i = 0; i < 16; ++i) a.m[i] = 0.5f + static_cast<float>(i) * 1.25f - (i % 3) * 2.0f;
    return a;
}

TEST(Vec3Test, RotateEulerWithZeroAnglesIsBitExactNoOp) {
    // The NaN in z would spread to y if the X rotation were computed even with sine 0 and cosine
    // 1, since NaN times 0 is NaN. Only leaving the vector alone keeps these bits.
    Vec3 v{1.1f, -0.0f, kNaN};
    const Vec3 before = v;
    v.rotateEuler(0.0f, -0.0f, 0.0f);
    EXPECT_TRUE(sameBits(v, before));
}

TEST(Vec3Test, RotateEulerSkipsAnAxisWhoseFloatRadiansAreZero) {
    // An infinite z would turn y into -inf if the X rotation were applied at all.
    Vec3 skipped{0.0f, 1.0f, kInf};
    // 1e-45f becomes the smallest denormal, about 1.4e-45. Converted to radians it is about
    // 2.4e-47, which rounds to 0 in float although the angle in degrees is not 0.
    skipped.rotateEuler(1e-45f, 0.0f, 0.0f);
    EXPECT_TRUE(sameBits(skipped, Vec3{0.0f, 1.0f, kInf}));

    Vec3 applied{0.0f, 1.0f, kInf};
    // 1e-30 degrees is about 1.7e-32 radians, still non-zero in float. Its tiny sine times
    // infinity is infinity, so y = 1 - inf = -inf.
    applied.rotateEuler(1e-30f, 0.0f, 0.0f);
    EXPECT_EQ(applied.y, -kInf);
}

TEST(Vec3Test, RotateEulerQuarterTurnsFollowRightHandedAxesInXYZOrder) {
    struct Case {
        float ax, ay, az;
        Vec3 in, out;
    };
    // The single turns fix the sign of each axis and the last two rows fix the order. With Y
    // before X, {90, 90, 0} would leave (0,1,0) alone and then turn it to (0,0,1) instead of
    // (1,0,0).
    const Case cases[] = {
        {90, 0, 0, {0, 1, 0}, {0, 0, 1}},  {0, 90, 0, {0, 0, 1}, {1, 0, 0}},
        {0, 0, 90, {1, 0, 0}, {0, 1, 0}},  {-90, 0, 0, {0, 1, 0}, {0, 0, -1}},
        {90, 90, 0, {0, 1, 0}, {1, 0, 0}},  // X first: (0,0,1), then Y: (1,0,0)
        {0, 90, 90, {0, 0, 1}, {0, 1, 0}},  // Y first: (1,0,0), then Z: (0,1,0)
    };
    for (const Case& c : cases) {
        Vec3 v = c.in;
        v.rotateEuler(c.ax, c.ay, c.az);
        SCOPED_TRACE(testing::Message() << c.ax << "," << c.ay << "," << c.az);
        expectNear(v, c.out);
    }
}

TEST(Vec3Test, RotateEulerMatchesTheQuaternionOfTheSameAngles) {
    const float angles[][3] = {{30, 45, 60}, {-120, 10, 200}, {0, -75, 33}, {359, 1, -1}};
    const Vec3 p{0.3f, -1.7f, 2.5f};
    for (const auto& a : angles) {
        Vec3 v = p;
        v.rotateEuler(a[0], a[1], a[2]);
        // The two routes round at different steps and p is about 3 long, hence a wider tolerance
        // than the default.
        expectNear(v, rotateVector(toMatrix(quaternionFromEuler(a[0], a[1], a[2])), p), 1e-5f);
    }
}

TEST(Vec3Test, ArithmeticRoundsDoubleResultsToFloat) {
    const Vec3 s = scale(Vec3{1.0f, 2.0f, -3.0f}, 1.0 / 3.0);
    EXPECT_EQ(s.x, static_cast<float>(1.0 / 3.0));
    EXPECT_EQ(s.z, static_cast<float>(-1.0));
    const Vec3 z = cross(Vec3{1, 0, 0}, Vec3{0, 1, 0});
    // The comparison is to the bit, so the two zero components must come out as +0, not -0.
    EXPECT_TRUE(sameBits(z, Vec3{0, 0, 1}));
    expectNear(normalize(Vec3{3, 0, -4}), Vec3{0.6f, 0, -0.8f});
    EXPECT_DOUBLE_EQ(length(Vec3{2, 3, 6}), 7.0);
    // The squares are summed in double, so they do not overflow float range.
    const double big = 1e20f;
    // 1e20f squared is about 1e40, beyond the float maximum of about 3.4e38. The variable big
    // holds the float nearest to 1e20 widened to double, so both sides start from the same number
    // and can be compared exactly.
    EXPECT_EQ(lengthSquared(Vec3{1e20f, 0, 0}), big * big);
}

TEST(Vec3Test, DistanceSquaredOfFiftyUnitsIsExactly2500) {
    // The differences are 30, 40, 0 here and 0, 30, 40 below: 900 + 1600 = 2500, with no rounding
    // anywhere, so exact equality is fair. A distance of 49.99 gives about 2499 and must stay
    // below.
    EXPECT_EQ(distanceSquared(Vec3{10, 20, 30}, Vec3{40, 60, 30}), 2500.0);
    EXPECT_EQ(distanceSquared(Vec3{-12.5f, 80, 7}, Vec3{-12.5f, 50, -33}), 2500.0);
    EXPECT_LT(distanceSquared(Vec3{0, 0, 0}, Vec3{0, 49.99f, 0}), 2500.0);
}

TEST(Matrix4Test, ConstructionAndSetters) {
    Matrix4 m;
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(std::memcmp(m.m, identity, sizeof identity), 0);
    m = sampleMatrix();
    Matrix4 t = m;
    // Only elements 12 to 14 may change. The matrix starts with 19.25 in element 15, so a setter
    // that also wrote a 1 there would be caught.
    t.setTranslation(7, 8, 9);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(t.m[i], m.m[i]);
    EXPECT_EQ(t.m[15], m.m[15]);
    EXPECT_EQ(t.m[12], 7);
    EXPECT_EQ(t.m[13], 8);
    EXPECT_EQ(t.m[14], 9);
    t.setZero();
    for (float e : t.m) EXPECT_EQ(e, 0.0f);
    t.setIdentity();
    EXPECT_EQ(std::memcmp(t.m, identity, sizeof identity), 0);
}

TEST(Matrix4Test, MultiplyByIdentityOnEitherSideReturnsTheMatrix) {
    const Matrix4 a = sampleMatrix();
    // Exact equality is justified: each sum is one element times 1 plus zeros, which is exact in
    // double and converts back to the same float.
    expectMatrixEq(multiply(a, Matrix4()), a);
    expectMatrixEq(multiply(Matrix4(), a), a);
}

TEST(Matrix4Test, MultiplySumsEachElementInDoubleFromZeroInOrderThenRounds) {
    // Values whose products and sums round differently in another order or in float, zeros of
    // both signs (a sum that starts from 0 gives +0), and a denormal.
    const float values[] = {1.0f / 3.0f, -7.125e5f, 3.0e-3f, -0.0f,        0.0f,   1e-40f,
                            16777215.0f, -2.5f,     1.1f,    -1.0f / 7.0f, 9.9e7f, 1.0f};
    // A fixed seed and unsigned arithmetic, which wraps modulo 2^32, give the same values on every
    // run. The index comes from the upper bits because the low bits of such a generator repeat
    // quickly. The first draw makes the state 4029102, and 4029102 >> 16 = 61, 61 % 12 = 1, so it
    // picks -7.125e5f.
    uint32_t state = 7;
    auto pick = [&]() {
        state = state * 214013u + 2531011u;
        return values[(state >> 16) % 12];
    };
    for (int trial = 0; trial < 200; ++trial) {
        Matrix4 a, b;
        for (int i = 0; i < 16; ++i) {
            // The first trial's products are all -0.
            a.m[i] = trial == 0 ? -0.0f : pick();
            b.m[i] = trial == 0 ? 2.0f : pick();
        }
        Matrix4 expected;
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                // A product of two floats is exact in double, so only the additions and the final
                // conversion round. That makes the order of k part of the expected result.
                double sum = 0.0;
                for (int k = 0; k < 4; ++k)
                    sum += static_cast<double>(a.m[k * 4 + r]) * b.m[c * 4 + k];
                expected.m[c * 4 + r] = static_cast<float>(sum);
            }
        }
        const Matrix4 product = multiply(a, b);
        // Compares bits so that a -0 in place of +0 fails, and stops at the first bad trial to
        // report its number.
        ASSERT_EQ(std::memcmp(product.m, expected.m, sizeof expected.m), 0) << trial;
    }
}

TEST(Matrix4Test, TranslationTimesRotationKeepsBothParts) {
    Matrix4 translation;
    translation.setTranslation(5, -6, 7);
    const Matrix4 rotation = toMatrix(quaternionFromEuler(20, 40, 60));
    const Matrix4 product = multiply(translation, rotation);
    Matrix4 expected = rotation;
    expected.setTranslation(5, -6, 7);
    // Exact, because the rotation's bottom row and last column hold only zeros and a 1, so the
    // product adds nothing but zeros to either part. With the operands swapped, the translation
    // itself would be rotated.
    expectMatrixEq(product, expected);
}

TEST(Matrix4Test, MultiplyAppliesTheRightOperandFirst) {
    Matrix4 translation;
    translation.setTranslation(1, 0, 0);
    const Matrix4 quarterZ = toMatrix(quaternionFromEuler(0, 0, 90));
    // Rotate, then translate: (1,0,0) -> (0,1,0) -> (1,1,0).
    expectNear(transformPoint(multiply(translation, quarterZ), Vec3{1, 0, 0}), Vec3{1, 1, 0});
    // Translate, then rotate: (1,0,0) -> (2,0,0) -> (0,2,0).
    expectNear(transformPoint(multiply(quarterZ, translation), Vec3{1, 0, 0}), Vec3{0, 2, 0});
}

TEST(Matrix4Test, InverseTranslateThenInverseRotateUndoesTransformPoint) {
    Matrix4 m = toMatrix(quaternionFromEuler(33, -71, 140));
    m.setTranslation(3.5f, -2, 11);
    const Vec3 p{0.25f, 4, -9};
    const Vec3 world = transformPoint(m, p);
    expectNear(world, translateVector(m, rotateVector(m, p)), 1e-6f);
    // The order matters: the translation was added last, so it has to come off first. Rotating
    // back by the transpose is an inverse only while the upper 3x3 part is a pure rotation.
    expectNear(inverseRotateVector(m, inverseTranslateVector(m, world)), p, 1e-5f);
    // inverseRotateVector multiplies by the transpose: row c of the result is column c of R.
    const Vec3 r = inverseRotateVector(sampleMatrix(), Vec3{1, 0, 0});
    // With (1,0,0) as input the result is 0.5, 3.5, 6.5. A forward rotation would read elements 0,
    // 1 and 2 instead and give 0.5, -0.25, -1.
    EXPECT_EQ(r.x, sampleMatrix().m[0]);
    EXPECT_EQ(r.y, sampleMatrix().m[4]);
    EXPECT_EQ(r.z, sampleMatrix().m[8]);
}

TEST(Matrix4Test, MatrixFromEulerHasItsOwnConvention) {
    // The quaternion turns +X towards +Y; the Euler matrix turns it the other way.
    expectNear(rotateVector(toMatrix(quaternionFromEuler(0, 0, 90)), Vec3{1, 0, 0}), Vec3{0, 1, 0});
    expectNear(rotateVector(matrixFromEuler(0, 0, 90), Vec3{1, 0, 0}), Vec3{0, -1, 0});
    // In general it is Rz(-az) * Ry(ay) * Rx(-ax).
    const float angles[][3] = {{30, 45, 60}, {-120, 10, 200}, {90, 0, 0}, {0, 90, 0}};
    for (const auto& a : angles) {
        const Matrix4 m = matrixFromEuler(a[0], a[1], a[2]);
        expectMatrixNear(m, toMatrix(quaternionFromEuler(-a[0], a[1], -a[2])), 1e-6f);
        // The bottom row and the translation must be exact constants, so they are checked without
        // a tolerance.
        EXPECT_EQ(m.m[3], 0.0f);
        EXPECT_EQ(m.m[7], 0.0f);
        EXPECT_EQ(m.m[11], 0.0f);
        EXPECT_EQ(m.m[12], 0.0f);
        EXPECT_EQ(m.m[13], 0.0f);
        EXPECT_EQ(m.m[14], 0.0f);
        EXPECT_EQ(m.m[15], 1.0f);
    }
}

TEST(QuaternionTest, ConstructionIsIdentityAndQuarterTurnAboutZ) {
    Quaternion q{0.1, 0.2, 0.3, 0.4};
    q.setIdentity();
    EXPECT_EQ(q.x, 0.0);
    EXPECT_EQ(q.w, 1.0);
    const Quaternion z = quaternionFromEuler(0, 0, 90);
    // A quaternion holds the half angle, so 90 degrees gives sin 45 = cos 45 = sqrt(0.5).
    EXPECT_DOUBLE_EQ(z.z, std::sqrt(0.5));
    EXPECT_DOUBLE_EQ(z.w, std::sqrt(0.5));
    EXPECT_EQ(z.x, 0.0);
    EXPECT_EQ(z.y, 0.0);
}

// Works component by component, within four ulps. Therefore q and -q count as different here
// although they stand for the same rotation, which the shorter-arc test relies on.
void expectQuatEq(const Quaternion& a, const Quaternion& b) {
    EXPECT_DOUBLE_EQ(a.x, b.x);
    EXPECT_DOUBLE_EQ(a.y, b.y);
    EXPECT_DOUBLE_EQ(a.z, b.z);
    EXPECT_DOUBLE_EQ(a.w, b.w);
}

Quaternion negated(const Quaternion& q) { return {-q.x, -q.y, -q.z, -q.w}; }

TEST(QuaternionTest, SlerpOfEqualQuaternionsTakesTheLinearBranch) {
    // A non-unit quaternion has a dot product above 1, where acos would give NaN.
    const Quaternion big{0, 0, 0, 2};
    const Quaternion q = quaternionFromEuler(10, 20, 30);
    for (double t : {0.0, 0.3, 0.5, 0.9, 1.0}) {
        // At angle 0 the usual slerp weights would be 0/0. A linear mix gives, say, 0.7q + 0.3q =
        // q, for any length of q.
        expectQuatEq(slerp(q, q, t), q);
        expectQuatEq(slerp(big, big, t), big);
    }
}

TEST(QuaternionTest, SlerpFlipsTheSecondQuaternionToTheShorterArc) {
    const Quaternion q = quaternionFromEuler(10, 20, 30);
    // The dot product is -1. Without the flip, the halfway mix of q and -q would cancel to zero.
    expectQuatEq(slerp(q, negated(q), 0.5), q);
    const Quaternion far = quaternionFromEuler(170, -40, 95);
    const Quaternion farNeg = negated(far);
    // Guards the premise of the checks below: farNeg lies on the far side of q and needs the flip,
    // so far itself does not. At t = 1 both calls return far, and at t = 0 both return q with its
    // sign untouched.
    ASSERT_LT(q.x * farNeg.x + q.y * farNeg.y + q.z * farNeg.z + q.w * farNeg.w, 0.0);
    expectQuatEq(slerp(q, farNeg, 1.0), far);
    expectQuatEq(slerp(q, far, 1.0), far);
    expectQuatEq(slerp(q, far, 0.0), q);
    expectQuatEq(slerp(q, farNeg, 0.0), q);
}

TEST(QuaternionTest, SlerpMidpointIsTheHalfRotation) {
    const Quaternion half = slerp(Quaternion(), quaternionFromEuler(0, 0, 90), 0.5);
    expectQuatEq(half, quaternionFromEuler(0, 0, 45));
    // The midpoint alone would not tell slerp from a normalised linear mix, which also gives 45
    // degrees there. At t = 0.25 the linear mix would give about 21.6 degrees, not 22.5.
    const Quaternion quarter = slerp(Quaternion(), quaternionFromEuler(0, 0, 90), 0.25);
    expectQuatEq(quarter, quaternionFromEuler(0, 0, 22.5f));
}

TEST(QuaternionTest, ToMatrixMatchesRotationsInXYZOrder) {
    const Matrix4 m = toMatrix(quaternionFromEuler(90, 90, 0));
    expectNear(rotateVector(m, Vec3{0, 1, 0}), Vec3{1, 0, 0});
    EXPECT_EQ(m.m[12], 0.0f);
    EXPECT_EQ(m.m[15], 1.0f);
    expectMatrixEq(toMatrix(Quaternion()), Matrix4());
}

}  // namespace
}  // namespace es
