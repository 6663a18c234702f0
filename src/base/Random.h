// The process-wide random generator. One sequence serves the whole show, so a seed decides
// everything that moves; the arithmetic is fixed so that every platform draws the same numbers.
#pragma once

#include <cstdint>

namespace es {

struct Random {
    uint32_t state = 1;

    void seed(uint32_t value) { state = value; }
    // One draw: a value from 0 to 32767.
    int32_t next() {
        state = state * 214013u + 2531011u;
        return static_cast<int32_t>((state >> 16) & 0x7FFFu);
    }
};

// The one generator of the process.
Random& rng();

// rand() of the behaviour: one draw of the process-wide generator.
inline int32_t rand() { return rng().next(); }

}  // namespace es
