#include "base/Random.h"

#include <gtest/gtest.h>

namespace {

TEST(Random, SeedOneGivesTheKnownSequence) {
    es::Random r;
    r.seed(1);
    const int32_t expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int32_t value : expected) EXPECT_EQ(r.next(), value);
}

TEST(Random, StateAdvancesModulo32BitsAndDrawsStayInRange) {
    es::Random r;
    r.seed(0xFFFFFFFFu);
    int32_t v = r.next();
    EXPECT_EQ(r.state, 0xFFFFFFFFu * 214013u + 2531011u);
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 32767);
}

TEST(Random, ProcessGeneratorIsShared) {
    es::rng().seed(1);
    EXPECT_EQ(es::rand(), 41);
    EXPECT_EQ(es::rng().next(), 18467);
}

}  // namespace
