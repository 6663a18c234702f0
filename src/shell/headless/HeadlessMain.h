// The headless runner: the show drawn offscreen for a given number of frames, with an optional
// fixed delta, seed, trace, PNG shots and timing figures.
#pragma once

namespace es {

// argv may start with the program name and "--headless". Returns the process exit code.
int headlessMain(int argc, char** argv);

}  // namespace es
