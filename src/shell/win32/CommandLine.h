// What the screen saver's command line asks for. Windows starts a saver as "/s" (full screen),
// "/p <hwnd>" or "/l <hwnd>" (preview pane), "/c[:<hwnd>]" (settings), "/a <hwnd>" (password
// change) or with nothing at all (settings without an owner). Platform-free so the rules can be
// checked as a table.
#pragma once

#include <cstdint>

namespace es {

enum class SaverMode {
    FullScreen,      // "/s"
    Preview,         // "/p" or "/l" with the pane's handle
    Configure,       // "/c": owned by `window`, or by the foreground window when none is given
    ConfigureAlone,  // empty command line: the dialog has no owner
    ChangePassword,  // "/a" with the owner's handle
    Invalid,         // any other letter: the process ends with -1
};

struct SaverCommand {
    SaverMode mode = SaverMode::ConfigureAlone;
    uintptr_t window = 0;    // the decimal handle that followed the switch, 0 when none
    bool hasWindow = false;  // a handle was given at all
};

// Parses the command line that follows the program name.
SaverCommand parseCommandLine(const char* text);

}  // namespace es
