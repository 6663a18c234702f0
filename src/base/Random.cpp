#include "base/Random.h"

namespace es {

Random& rng() {
    static Random generator;
    return generator;
}

}  // namespace es
