// The switches that make a run repeatable and readable by the tests come from the environment
// only in the saver's test build (EMBERSPIRE_TEST_HOOKS), which the Wine tests run. The shipped
// saver reads none: no variable changes what it does, and the names are not even in its file.
#pragma once

#ifdef EMBERSPIRE_TEST_HOOKS
#include <cstdlib>
#endif

namespace es {

// The switch's text, or null when it is not set or this build reads no switches.
inline const char* testSwitch([[maybe_unused]] const char* name) {
#ifdef EMBERSPIRE_TEST_HOOKS
    return std::getenv(name);
#else
    return nullptr;
#endif
}

}  // namespace es
