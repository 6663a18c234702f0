// The show's own sine, cosine and arc cosine: exact values where they are known, and agreement
// with the C library within an ulp over a few million arguments. Where the two differ, quad
// precision says which one is the correctly rounded result.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/math/Trig.h"
#include "base/math/Vec3.h"

// GCC's quad-precision maths library, declared here since clang does not see GCC's own header.
extern "C" {
__float128 sinq(__float128);
__float128 cosq(__float128);
__float128 acosq(__float128);
}

namespace es {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kSmallest = std::numeric_limits<double>::denorm_min();

uint64_t bitsOf(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

// Doubles as integers in their order, so that neighbours differ by one.
int64_t ordinal(double d) {
    const uint64_t bits = bitsOf(d);
    const int64_t magnitude = static_cast<int64_t>(bits & 0x7FFFFFFFFFFFFFFFull);
    return (bits >> 63) != 0 ? -magnitude : magnitude;
}

uint64_t ulpsApart(double a, double b) {
    const int64_t d = ordinal(a) - ordinal(b);
    return static_cast<uint64_t>(d < 0 ? -d : d);
}

std::string hex(double d) {
    char text[40];
    std::snprintf(text, sizeof text, "%a", d);
    return text;
}

struct KnownValue {
    double (*function)(double);
    const char* name;
    double x;
    double expected;
};

// Correctly rounded values worked out with 1400-bit arithmetic.
TEST(Trig, KnownValuesAreCorrectlyRoundedToTheBit) {
    const KnownValue cases[] = {
        {sine, "sine", 0.0, 0.0},
        {sine, "sine", -0.0, -0.0},
        {sine, "sine", kSmallest, kSmallest},
        {sine, "sine", -0x1p-30, -0x1p-30},
        {sine, "sine", 1e6, -0x1.6664b2568d867p-2},
        {sine, "sine", 1e22, -0x1.b453ab76bf397p-1},
        {sine, "sine", kMax, 0x1.452fc98b34e97p-8},
        // The double nearest to a multiple of pi/2, about 2^-61 away from it.
        {sine, "sine", 0x1.6ac5b262ca1ffp+849, 1.0},
        {cosine, "cosine", 0x1.6ac5b262ca1ffp+849, -0x1.14ae72e6ba22fp-61},
        {cosine, "cosine", 0.0, 1.0},
        {cosine, "cosine", -0.0, 1.0},
        {cosine, "cosine", kSmallest, 1.0},
        {cosine, "cosine", 1e6, 0x1.df9df9906d32cp-1},
        {cosine, "cosine", -1e22, 0x1.0be2cef01c8f4p-1},
        {cosine, "cosine", kMax, -0x1.fffe62ecfab75p-1},
        {arcCosine, "arcCosine", 1.0, 0.0},
        {arcCosine, "arcCosine", -1.0, 0x1.921fb54442d18p+1},
        {arcCosine, "arcCosine", 0.0, 0x1.921fb54442d18p+0},
        {arcCosine, "arcCosine", -0.0, 0x1.921fb54442d18p+0},
        {arcCosine, "arcCosine", 0.5, 0x1.0c152382d7366p+0},
        {arcCosine, "arcCosine", -0.5, 0x1.0c152382d7366p+1},
        {arcCosine, "arcCosine", 0x1.fffffffffffffp-1, 0x1p-26},
        {arcCosine, "arcCosine", -0x1.fffffffffffffp-1, 0x1.921fb52442d18p+1},
    };
    for (const KnownValue& c : cases) {
        EXPECT_EQ(bitsOf(c.function(c.x)), bitsOf(c.expected))
            << c.name << "(" << hex(c.x) << ") = " << hex(c.function(c.x)) << ", want "
            << hex(c.expected);
    }
}

TEST(Trig, InfinityNaNAndArgumentsOutsideTheDomainGiveNaN) {
    for (const double x : {kInf, -kInf, kNaN, -kNaN}) {
        EXPECT_TRUE(std::isnan(sine(x))) << x;
        EXPECT_TRUE(std::isnan(cosine(x))) << x;
    }
    for (const double x :
         {kInf, -kInf, kNaN, 0x1.0000000000001p+0, -0x1.0000000000001p+0, 2.0, -1e300}) {
        EXPECT_TRUE(std::isnan(arcCosine(x))) << x;
    }
}

struct Function {
    const char* name;
    double (*ours)(double);
    double (*library)(double);
    __float128 (*reference)(__float128);
};

const Function kSine = {"sine", sine, [](double x) { return std::sin(x); }, sinq};
const Function kCosine = {"cosine", cosine, [](double x) { return std::cos(x); }, cosq};
const Function kArcCosine = {"arcCosine", arcCosine, [](double x) { return std::acos(x); }, acosq};

struct Tally {
    long compared = 0;
    long differing = 0;   // from the C library, by one ulp
    long libraryOff = 0;  // of those, where the C library is the one not correctly rounded
    long undecided = 0;   // too near the midpoint for quad precision to tell
    long oursOff = 0;
    long farApart = 0;  // more than one ulp from the C library
    std::string firstFault;
};

__float128 magnitude(__float128 q) { return q < 0 ? -q : q; }

void compare(const Function& f, double x, Tally& tally) {
    const double ours = f.ours(x);
    const double theirs = f.library(x);
    ++tally.compared;
    if (bitsOf(ours) == bitsOf(theirs)) return;
    ++tally.differing;
    const std::string fault =
        std::string(f.name) + "(" + hex(x) + ") = " + hex(ours) + ", C library " + hex(theirs);
    if (ulpsApart(ours, theirs) > 1) {
        ++tally.farApart;
        if (tally.firstFault.empty()) tally.firstFault = fault;
        return;
    }
    // Quad precision is good to about 2^-112, so it tells the two apart unless the exact value
    // lies nearer than that to the midpoint between them (the midpoint is exact in quad).
    const __float128 reference = f.reference(x);
    const __float128 midpoint = (static_cast<__float128>(ours) + theirs) / 2;
    const __float128 tolerance = static_cast<__float128>(std::fabs(ours)) * 0x1p-105;
    const __float128 fromOurs = magnitude(reference - ours);
    const __float128 fromTheirs = magnitude(reference - theirs);
    if (magnitude(reference - midpoint) <= tolerance) {
        ++tally.undecided;
    } else if (fromOurs < fromTheirs) {
        ++tally.libraryOff;
    } else {
        ++tally.oursOff;
        if (tally.firstFault.empty()) tally.firstFault = fault + " nearer to quad precision";
    }
}

void report(const Function& f, const char* set, const Tally& tally) {
    std::printf(
        "%-9s %-32s %8ld args: %5ld differ from the C library (%.4f%%), %ld where it is the one "
        "off, %ld undecided\n",
        f.name, set, tally.compared, tally.differing, 100.0 * tally.differing / tally.compared,
        tally.libraryOff, tally.undecided);
    EXPECT_EQ(tally.farApart, 0) << tally.firstFault;
    EXPECT_EQ(tally.oursOff, 0) << tally.firstFault;
}

struct ArgumentSet {
    const char* name;
    std::vector<double> xs;
};

// A draw from [lo, hi), through a fresh distribution each time so that the sets stay as drawn.
double uniform(std::mt19937_64& random, double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(random);
}

std::vector<ArgumentSet> angleSets() {
    std::mt19937_64 random(20261218);
    std::vector<ArgumentSet> sets;

    ArgumentSet quarter{"random within pi/4", {}};
    for (int i = 0; i < 200000; ++i)
        quarter.xs.push_back(uniform(random, -0.7853981633974483, 0.7853981633974483));
    sets.push_back(quarter);

    ArgumentSet turns{"random within ten turns", {}};
    for (int i = 0; i < 300000; ++i)
        turns.xs.push_back(uniform(random, -62.83185307179586, 62.83185307179586));
    sets.push_back(turns);

    ArgumentSet large{"random up to 1e6", {}};
    for (int i = 0; i < 300000; ++i) large.xs.push_back(uniform(random, -1e6, 1e6));
    sets.push_back(large);

    // A float bobbing clock that has run for up to a day, times 4.5.
    ArgumentSet clock{"float clock times 4.5", {}};
    for (int i = 0; i < 100000; ++i)
        clock.xs.push_back(static_cast<float>(uniform(random, 0.0, 86400.0)) * 4.5);
    sets.push_back(clock);

    ArgumentSet tiny{"tiny", {}};
    for (int i = 0; i < 50000; ++i)
        tiny.xs.push_back((i % 2 ? -1.0 : 1.0) * std::exp2(uniform(random, -1074.0, -8.0)));
    sets.push_back(tiny);

    ArgumentSet any{"any finite double", {}};
    while (any.xs.size() < 200000) {
        const uint64_t bits = random();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        if (std::isfinite(x)) any.xs.push_back(x);
    }
    sets.push_back(any);

    // The doubles nearest to k pi/2 and their neighbours, where the reduction cancels most.
    ArgumentSet quadrants{"near multiples of pi/2", {}};
    for (int k = 1; k <= 50000; ++k) {
        double x = static_cast<double>(k * 1.57079632679489661923132169163975144L);
        for (int step = 0; step < 2; ++step) x = std::nextafter(x, 0.0);
        for (int step = 0; step < 5; ++step, x = std::nextafter(x, kInf)) {
            quadrants.xs.push_back(x);
            quadrants.xs.push_back(-x);
        }
    }
    sets.push_back(quadrants);

    // Either side of where the cheaper reduction hands over to the exact one: 2^19, and 2^-24
    // from a multiple of pi/2.
    ArgumentSet handover{"where the reductions hand over", {}};
    for (int i = 0; i < 50000; ++i) {
        handover.xs.push_back(0x1p19 + uniform(random, -64.0, 64.0));
        const double k = std::floor(uniform(random, 1.0, 300000.0));
        const double offset = std::ldexp(uniform(random, 1.0, 2.0), -30 + i % 20);
        handover.xs.push_back(static_cast<double>(k * 1.57079632679489661923132169163975144L) +
                              (i % 2 ? offset : -offset));
    }
    sets.push_back(handover);

    // Every whole and half degree in two turns either way, as the rotations convert them: in
    // double, rounded to float, and halved.
    ArgumentSet degrees{"whole and half degrees", {}};
    for (int half = -1440; half <= 1440; ++half) {
        const double radians = half * 0.5 * kDegToRad;
        degrees.xs.push_back(radians);
        degrees.xs.push_back(static_cast<float>(radians));
        degrees.xs.push_back(static_cast<float>(half * 0.5f) * kDegToRad * 0.5);
    }
    sets.push_back(degrees);
    return sets;
}

std::vector<ArgumentSet> cosineSets() {
    std::mt19937_64 random(18122026);
    std::vector<ArgumentSet> sets;

    ArgumentSet whole{"random in [-1, 1]", {}};
    for (int i = 0; i < 300000; ++i) whole.xs.push_back(uniform(random, -1.0, 1.0));
    sets.push_back(whole);

    ArgumentSet ends{"near -1 and 1", {}};
    for (int i = 0; i < 100000; ++i) {
        const double x = 1.0 - std::ldexp(uniform(random, 0.0, 1.0), -(i % 54));
        ends.xs.push_back(i % 2 ? -x : x);
    }
    for (double x = 1.0; ends.xs.size() < 100200; x = std::nextafter(x, 0.0)) {
        ends.xs.push_back(x);
        ends.xs.push_back(-x);
    }
    sets.push_back(ends);

    ArgumentSet zero{"near 0", {}};
    for (int i = 0; i < 50000; ++i)
        zero.xs.push_back((i % 2 ? -1.0 : 1.0) * std::exp2(uniform(random, -1074.0, -1.0)));
    sets.push_back(zero);

    // Where the evaluation switches from asin x to asin sqrt((1 - |x|) / 2).
    ArgumentSet halves{"near -1/2 and 1/2", {}};
    for (int i = 0; i < 20000; ++i) {
        const double x = 0.5 + std::ldexp(uniform(random, -1.0, 1.0), -(i % 50) - 2);
        halves.xs.push_back(i % 2 ? -x : x);
    }
    sets.push_back(halves);
    return sets;
}

TEST(Trig, SineAndCosineAgreeWithTheCLibraryWithinAnUlp) {
    Tally total[2];
    const Function* functions[2] = {&kSine, &kCosine};
    for (const ArgumentSet& set : angleSets()) {
        for (int f = 0; f < 2; ++f) {
            Tally tally;
            for (const double x : set.xs) compare(*functions[f], x, tally);
            report(*functions[f], set.name, tally);
            total[f].compared += tally.compared;
            total[f].differing += tally.differing;
        }
    }
    for (int f = 0; f < 2; ++f) {
        std::printf("%-9s all: %ld of %ld differ (%.4f%%)\n", functions[f]->name,
                    total[f].differing, total[f].compared,
                    100.0 * total[f].differing / total[f].compared);
    }
}

TEST(Trig, ArcCosineAgreesWithTheCLibraryWithinAnUlp) {
    for (const ArgumentSet& set : cosineSets()) {
        Tally tally;
        for (const double x : set.xs) compare(kArcCosine, x, tally);
        report(kArcCosine, set.name, tally);
    }
}

}  // namespace
}  // namespace es
