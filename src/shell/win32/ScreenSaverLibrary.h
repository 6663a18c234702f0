// The screen saver library layer: the process entry that reads the command line, the host window
// (full screen or inside the preview pane), the message loop and DefScreenSaverProc. The program
// answers the library's callbacks, as declared in <scrnsave.h>.
#pragma once

#include <windows.h>

#include "shell/win32/CommandLine.h"

namespace es {

// The whole run of the saver for one parsed command line; the result is the process exit code.
int runScreenSaver(HINSTANCE instance, const SaverCommand& command);

// Start-up grace during which mouse movement does not end the full-screen saver, and how far the
// mouse may drift without ending it.
constexpr DWORD kInputGraceMilliseconds = 1000;
constexpr int kMouseSlackPixels = 4;

}  // namespace es
