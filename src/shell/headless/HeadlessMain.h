// The headless runner: the show drawn offscreen (EGL) for a number of frames or until SIGTERM,
// SIGINT or SIGHUP, with an optional seed, fixed delta, JSON Lines trace, PNG shots and timing
// figures (--benchmark). Not supported: input, a window, pacing by the display's refresh (frames
// run back to back) and sizes beyond 16384 on a side.
#pragma once

namespace es {

// argv may start with the program name and "--headless". Returns the process exit code.
int headlessMain(int argc, char** argv);

}  // namespace es
