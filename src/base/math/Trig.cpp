#include "base/math/Trig.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace es {

namespace {

// The building blocks below are a few operations each, so a call would cost more than their work.

// A value carried as the unevaluated sum hi + lo, |lo| at most half an ulp of hi: 106 bits.
struct DoubleDouble {
    double hi;
    double lo;
};

// hi + lo == a + b exactly, whatever the order of magnitude (Knuth).
[[gnu::always_inline]] inline DoubleDouble twoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// The same when |a| >= |b| (Dekker).
[[gnu::always_inline]] inline DoubleDouble quickTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// hi + lo == a * b exactly while nothing underflows: Dekker's product on Veltkamp's 26-bit
// halves, since the build has no fused multiply-add.
[[gnu::always_inline]] inline DoubleDouble twoProduct(double a, double b) {
    constexpr double kSplitter = 134217729.0;  // 2^27 + 1
    const double p = a * b;
    const double ca = kSplitter * a;
    const double ah = ca - (ca - a);
    const double al = a - ah;
    const double cb = kSplitter * b;
    const double bh = cb - (cb - b);
    const double bl = b - bh;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

[[gnu::always_inline]] inline DoubleDouble add(DoubleDouble a, DoubleDouble b) {
    const DoubleDouble s = twoSum(a.hi, b.hi);
    const DoubleDouble t = twoSum(a.lo, b.lo);
    const DoubleDouble u = quickTwoSum(s.hi, s.lo + t.hi);
    return quickTwoSum(u.hi, u.lo + t.lo);
}

[[gnu::always_inline]] inline DoubleDouble add(DoubleDouble a, double b) {
    const DoubleDouble s = twoSum(a.hi, b);
    return quickTwoSum(s.hi, s.lo + a.lo);
}

[[gnu::always_inline]] inline DoubleDouble multiply(DoubleDouble a, DoubleDouble b) {
    const DoubleDouble p = twoProduct(a.hi, b.hi);
    return quickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

[[gnu::always_inline]] inline DoubleDouble negate(DoubleDouble a) { return {-a.hi, -a.lo}; }

constexpr DoubleDouble kHalfPi = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
constexpr DoubleDouble kPi = {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;  // just below pi/4

// Below these, sin x rounds to x and cos x to 1.
constexpr double kTinyAngle = 0x1p-27;

// Taylor coefficients of sin r / r and of cos r in z = r^2, (-1)^k / (2k+1)! and (-1)^k / (2k)!.
// For |r| <= pi/4 the terms past the head stay below 2^-62 of the result, so they are summed in
// plain double; the head is summed in double-double. The first term left out is below 2^-117.
constexpr DoubleDouble kSineHead[] = {
    {0x1p+0, 0.0},
    {-0x1.5555555555555p-3, -0x1.5555555555555p-57},
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {-0x1.a01a01a01a01ap-13, -0x1.a01a01a01a01ap-73},
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73},
    {-0x1.ae64567f544e4p-26, 0x1.c062e06d1f209p-80},
    {0x1.6124613a86d09p-33, 0x1.f28e0cc748ebep-87},
    {-0x1.ae7f3e733b81fp-41, -0x1.1d8656b0ee8cbp-97},
    {0x1.952c77030ad4ap-49, 0x1.ac981465ddc6cp-103},
};
constexpr double kSineTail[] = {
    -0x1.2f49b46814157p-57, 0x1.71b8ef6dcf572p-66,  -0x1.761b41316381ap-75,
    0x1.3f3ccdd165fa9p-84,  -0x1.d1ab1c2dccea3p-94, 0x1.259f98b4358adp-103,
};
constexpr DoubleDouble kCosineHead[] = {
    {0x1p+0, 0.0},
    {-0x1p-1, 0.0},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {-0x1.6c16c16c16c17p-10, 0x1.f49f49f49f49fp-65},
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
    {-0x1.27e4fb7789f5cp-22, -0x1.cbbc05b4fa99ap-76},
    {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},
    {-0x1.93974a8c07c9dp-37, -0x1.05d6f8a2efd1fp-92},
    {0x1.ae7f3e733b81fp-45, 0x1.1d8656b0ee8cbp-101},
    {-0x1.6827863b97d97p-53, -0x1.eec01221a8b0bp-107},
};
constexpr double kCosineTail[] = {
    0x1.e542ba4020225p-62,  -0x1.0ce396db7f853p-70, 0x1.f2cf01972f578p-80,
    -0x1.88e85fc6a4e5ap-89, 0x1.0a18a2635085dp-98,
};

// Coefficients of asin y = y + y^3 (c1 + c2 y^2 + ...), ck = C(2k, k) / (4^k (2k+1)): up to y^49,
// which leaves out less than 2^-58 at |y| = 1/2.
constexpr double kArcSineSeries[] = {
    0x1.5555555555555p-3, 0x1.3333333333333p-4, 0x1.6db6db6db6db7p-5, 0x1.f1c71c71c71c7p-6,
    0x1.6e8ba2e8ba2e9p-6, 0x1.1c4ec4ec4ec4fp-6, 0x1.c99999999999ap-7, 0x1.7a87878787878p-7,
    0x1.3fde50d79435ep-7, 0x1.12ef3cf3cf3cfp-7, 0x1.df3bd37a6f4dfp-8, 0x1.a6863d70a3d71p-8,
    0x1.782dda12f684cp-8, 0x1.51ba308d3dcb1p-8, 0x1.31683bdef7bdfp-8, 0x1.15ee9d45d1746p-8,
    0x1.fcaf8fb6db6dbp-9, 0x1.d3d2a8e0dd67dp-9, 0x1.b026f57b13b14p-9, 0x1.90cb77f60c7cep-9,
    0x1.750de64d7d05fp-9, 0x1.5c5f56efaaaabp-9, 0x1.464c0950f7d47p-9, 0x1.3275586c5f2f0p-9,
};

// The bits of 2/pi after the binary point, 32 to a word, as far as the largest double needs.
constexpr uint32_t kTwoOverPi[] = {
    0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0, 0xdb629599, 0x3c439041, 0xfe5163ab, 0xdebbc561,
    0xb7246e3a, 0x424dd2e0, 0x06492eea, 0x09d1921c, 0xfe1deb1c, 0xb129a73e, 0xe88235f5, 0x2ebb4484,
    0xe99c7026, 0xb45f7e41, 0x3991d639, 0x835339f4, 0x9c845f8b, 0xbdf9283b, 0x1ff897ff, 0xde05980f,
    0xef2f118b, 0x5a0a6d1f, 0x6d367ecf, 0x27cb09b7, 0x4f463f66, 0x9e5fea2d, 0x7527bac7, 0xebe5f17b,
    0x3d0739f7, 0x8a5292ea, 0x6bfb5fb1, 0x1f8d5d08, 0x56033046, 0xfc7b6bab, 0xf0cfbc20, 0x9af4361d,
};

template <size_t kHead, size_t kTail>
DoubleDouble series(const DoubleDouble (&head)[kHead], const double (&tail)[kTail],
                    DoubleDouble z) {
    double t = tail[kTail - 1];
    for (size_t k = kTail - 1; k-- > 0;) t = t * z.hi + tail[k];
    DoubleDouble p = {t, 0.0};
    for (size_t k = kHead; k-- > 0;) p = add(multiply(p, z), head[k]);
    return p;
}

// sin r and cos r for |r| <= pi/4 (and a little beyond), to about 2^-100.
DoubleDouble sineKernel(DoubleDouble r) {
    return multiply(r, series(kSineHead, kSineTail, multiply(r, r)));
}

DoubleDouble cosineKernel(DoubleDouble r) {
    return series(kCosineHead, kCosineTail, multiply(r, r));
}

// The quick route's table: sine and cosine of a = i/128 for i = 0..101, which covers pi/4 with a
// step to spare, worked out once by the careful kernels.
constexpr int kStepsPerUnit = 128;
constexpr int kLastStep = 101;

struct Step {
    DoubleDouble sine;
    DoubleDouble cosine;
};

struct StepTable {
    Step steps[kLastStep + 1];
    StepTable() {
        for (int i = 0; i <= kLastStep; ++i) {
            const DoubleDouble a = {static_cast<double>(i) / kStepsPerUnit, 0.0};
            steps[i] = {sineKernel(a), cosineKernel(a)};
        }
    }
};

const Step& stepNear(double s, int& index) {
    static const StepTable table;
    index = static_cast<int>(s * kStepsPerUnit + 0.5);
    if (index > kLastStep) index = kLastStep;
    return table.steps[index];
}

// sin r or cos r for |r| <= pi/4 from the nearest step a, with d = |r| - a at most 2^-8:
// f(a + d) = P + Q d - P d^2/2 + (Q (sin d - d) + P (cos d - 1 + d^2/2)), where (P, Q) is
// (sin a, cos a) for the sine and (cos a, -sin a) for the cosine. The two small corrections are
// below 2^-22 and 2^-32 of the result and are summed in plain double: about 2^-69 in all.
DoubleDouble quickKernel(DoubleDouble r, bool cosineWanted) {
    const bool negative = r.hi < 0.0;
    const DoubleDouble s = negative ? negate(r) : r;
    int index = 0;
    const Step& step = stepNear(s.hi, index);
    // Exact: s.hi and a are within a factor of two, or a is 0.
    const DoubleDouble d = twoSum(s.hi - static_cast<double>(index) / kStepsPerUnit, s.lo);
    const DoubleDouble p = cosineWanted ? step.cosine : step.sine;
    const DoubleDouble q = cosineWanted ? negate(step.sine) : step.cosine;
    const DoubleDouble z = multiply(d, d);
    const double sineRest =
        d.hi * z.hi * (kSineHead[1].hi + z.hi * (kSineHead[2].hi + z.hi * kSineHead[3].hi));
    const double cosineRest =
        z.hi * z.hi * (kCosineHead[2].hi + z.hi * (kCosineHead[3].hi + z.hi * kCosineHead[4].hi));
    const DoubleDouble minusHalfZ = {-0.5 * z.hi, -0.5 * z.lo};
    const DoubleDouble v = add(add(p, multiply(q, d)),
                               add(multiply(p, minusHalfZ), q.hi * sineRest + p.hi * cosineRest));
    return negative && !cosineWanted ? negate(v) : v;
}

struct Reduction {
    DoubleDouble r;     // |r| <= pi/4
    unsigned quadrant;  // x = r + quadrant pi/2, modulo 2 pi
};

// Payne and Hanek's reduction, exact in integers: for x = m 2^e the words of 2/pi that would only
// add multiples of 4 to x 2/pi are skipped and the next nine multiplied by m, which leaves over
// 250 correct bits after the binary point for any double. No double lies nearer than about
// 2^-62 quadrant to a multiple of pi/2, so r keeps its full double-double precision.
Reduction reduce(double ax) {
    constexpr int kWindow = 9;
    constexpr int kWords = kWindow + 2;
    uint64_t bits;
    std::memcpy(&bits, &ax, sizeof bits);
    const uint64_t m = (bits & 0xFFFFFFFFFFFFFull) | (1ull << 52);
    const int e = static_cast<int>(bits >> 52) - 1075;
    const int first = e >= 34 ? (e - 34) / 32 + 1 : 0;

    // m times the window, least significant word first.
    uint32_t product[kWords] = {};
    const uint32_t mWords[2] = {static_cast<uint32_t>(m), static_cast<uint32_t>(m >> 32)};
    for (int a = 0; a < 2; ++a) {
        uint64_t carry = 0;
        for (int j = 0; j < kWindow; ++j) {
            const uint64_t t =
                static_cast<uint64_t>(mWords[a]) * kTwoOverPi[first + kWindow - 1 - j] +
                product[a + j] + carry;
            product[a + j] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        product[a + kWindow] = static_cast<uint32_t>(carry);
    }

    // The product has 32 (first + kWindow) - e bits after the binary point; shift it so that the
    // quadrant, modulo 4, fills the top two bits and the fraction follows.
    const int shift = 62 + e - 32 * first;
    const int wordShift = shift / 32;
    const int bitShift = shift % 32;
    uint32_t w[kWords];
    for (int k = kWords - 1; k >= 0; --k) {
        const int from = k - wordShift;
        const uint32_t upper = from >= 0 ? product[from] : 0u;
        const uint32_t lower = from >= 1 ? product[from - 1] : 0u;
        w[k] = bitShift == 0 ? upper : (upper << bitShift) | (lower >> (32 - bitShift));
    }
    unsigned quadrant = w[kWords - 1] >> 30;
    w[kWords - 1] &= 0x3FFFFFFFu;
    const bool past = (w[kWords - 1] & 0x20000000u) != 0;
    if (past) {
        // A fraction of a half or more is measured back from the next quadrant: 1 - fraction.
        ++quadrant;
        uint32_t carry = 1;
        for (int k = 0; k < kWords; ++k) {
            const uint64_t t = static_cast<uint64_t>(~w[k]) + carry;
            w[k] = static_cast<uint32_t>(t);
            carry = static_cast<uint32_t>(t >> 32);
        }
        w[kWords - 1] &= 0x3FFFFFFFu;
    }

    // Five words from the first non-zero one hold at least 129 bits; summed smallest first.
    int top = kWords - 1;
    while (top > 0 && w[top] == 0) --top;
    const int lowest = top >= 4 ? top - 4 : 0;
    double scale = 0x1p-30;  // the weight of the top word's last bit
    for (int k = kWords - 1; k > lowest; --k) scale *= 0x1p-32;
    DoubleDouble fraction = {0.0, 0.0};
    for (int k = lowest; k <= top; ++k) {
        fraction = add(fraction, static_cast<double>(w[k]) * scale);
        scale *= 0x1p32;
    }
    const DoubleDouble r = multiply(fraction, kHalfPi);
    return {past ? negate(r) : r, quadrant & 3u};
}

// Cody and Waite's reduction up to 2^19, pi/2 in three parts whose first two are short enough for
// their multiples to be exact: r is good to about 2^-100, 2^-76 of r when |r| >= 2^-24, which is
// all the quick route needs. False beyond that, or too near a multiple of pi/2.
constexpr double kInverseHalfPi = 0x1.45f306dc9c883p-1;
constexpr double kHalfPiHead = 0x1.921fb544p+0;
constexpr double kHalfPiMiddle = 0x1.0b4611a6p-34;
constexpr double kHalfPiTail = 0x1.3198a2e037073p-69;
constexpr double kQuickReductionLimit = 0x1p19;

bool quickReduce(double ax, Reduction& out) {
    if (ax > kQuickReductionLimit) return false;
    const double n = std::floor(ax * kInverseHalfPi + 0.5);
    const double head = ax - n * kHalfPiHead;  // exact: the two are within a factor of two
    const DoubleDouble r =
        add(twoSum(head, -(n * kHalfPiMiddle)), negate(twoProduct(n, kHalfPiTail)));
    if (std::fabs(r.hi) < 0x1p-24) return false;
    out = {r, static_cast<unsigned>(n) & 3u};
    return true;
}

// Whether every value within 2^-63 of v, far more than the quick route's error and the careful
// route's together, rounds to v.hi: then the careful route would round to it too.
bool decided(DoubleDouble v) {
    const double margin = std::fabs(v.hi) * 0x1p-63;
    return v.hi + (v.lo - margin) == v.hi && v.hi + (v.lo + margin) == v.hi;
}

bool isFinite(double ax) { return ax <= std::numeric_limits<double>::max(); }

// asin y for |y| <= 1/2, so |asin y| <= pi/6: the series in double gives 53 bits, and one Newton
// step on sin in double-double doubles them.
DoubleDouble arcSineKernel(DoubleDouble y) {
    const double z = y.hi * y.hi;
    if (std::fabs(y.hi) < 0x1p-26) return add(y, y.hi * z * kArcSineSeries[0]);
    constexpr size_t kTerms = sizeof kArcSineSeries / sizeof kArcSineSeries[0];
    double s = kArcSineSeries[kTerms - 1];
    for (size_t k = kTerms - 1; k-- > 0;) s = s * z + kArcSineSeries[k];
    const double guess = y.hi + y.hi * z * s;
    const DoubleDouble sinGuess = sineKernel({guess, 0.0});
    const DoubleDouble residual = add(y, negate(sinGuess));
    const double cosGuess = std::sqrt(1.0 - sinGuess.hi * sinGuess.hi);
    return quickTwoSum(guess, residual.hi / cosGuess);
}

// sin(ax + phase pi/2) from the reduced angle.
DoubleDouble shiftedSine(const Reduction& reduction, unsigned phase, bool quick) {
    const unsigned q = reduction.quadrant + phase;
    const DoubleDouble v = quick      ? quickKernel(reduction.r, (q & 1u) != 0)
                           : (q & 1u) ? cosineKernel(reduction.r)
                                      : sineKernel(reduction.r);
    return (q & 2u) ? negate(v) : v;
}

// Every argument first takes the quick route; the careful one settles what it cannot, so the
// bits are the careful route's either way.
double shiftedSine(double ax, unsigned phase) {
    Reduction reduction = {{ax, 0.0}, 0};  // exact below pi/4
    if (ax < kQuarterPi || quickReduce(ax, reduction)) {
        const DoubleDouble v = shiftedSine(reduction, phase, true);
        if (decided(v)) return v.hi;
    }
    if (ax >= kQuarterPi) reduction = reduce(ax);
    return shiftedSine(reduction, phase, false).hi;
}

}  // namespace

double sine(double x) {
    const double ax = std::fabs(x);
    if (!isFinite(ax)) return std::numeric_limits<double>::quiet_NaN();
    if (ax < kTinyAngle) return x;
    const double magnitude = shiftedSine(ax, 0);
    return x < 0.0 ? -magnitude : magnitude;
}

double cosine(double x) {
    const double ax = std::fabs(x);
    if (!isFinite(ax)) return std::numeric_limits<double>::quiet_NaN();
    if (ax < kTinyAngle) return 1.0;
    return shiftedSine(ax, 1);
}

double arcCosine(double x) {
    if (!(x >= -1.0 && x <= 1.0)) return std::numeric_limits<double>::quiet_NaN();
    if (x == 1.0) return 0.0;
    if (x == -1.0) return kPi.hi;
    const double ax = std::fabs(x);
    if (ax <= 0.5) return add(kHalfPi, negate(arcSineKernel({x, 0.0}))).hi;
    // acos |x| = 2 asin sqrt((1 - |x|) / 2), the half exact, its root carried to double-double.
    const double h = (1.0 - ax) * 0.5;
    const double root = std::sqrt(h);
    const DoubleDouble square = twoProduct(root, root);
    const DoubleDouble y = quickTwoSum(root, ((h - square.hi) - square.lo) / (2.0 * root));
    const DoubleDouble half = arcSineKernel(y);
    const DoubleDouble angle = {2.0 * half.hi, 2.0 * half.lo};
    return x > 0.0 ? angle.hi : add(kPi, negate(angle)).hi;
}

}  // namespace es
