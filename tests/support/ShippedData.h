// The shipped data folder the generator made: $EMBERSPIRE_DATA, which CTest sets for the tests
// that need it, else this build's own data folder, so a test program also runs by hand.
#pragma once

#include <string>

namespace es::test {

std::string shippedData();

}  // namespace es::test
