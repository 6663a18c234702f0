// The program's message boxes. Full screen, the saver's cover is a topmost window over the whole
// desktop: a plain box would open beneath it, unseen, and the first mouse movement towards it
// would end the saver. So there the box comes topmost and to the front, and no input ends the
// saver while it is up; the user reads it and presses OK.
#pragma once

#include <windows.h>

namespace es {

struct SaverMessages {
    bool fullScreen = false;  // set by the library when it covers the desktop
    bool shown = false;       // a box is up: the input watch holds off
};

SaverMessages& saverMessages();

// MessageBoxA with the full-screen treatment above; the owner, text, caption and type as given.
int saverMessageBox(HWND owner, const char* text, const char* caption, UINT type);

}  // namespace es
