// xsecurelock on a private Xvfb with the saver under test: the show behind the lock, the password
// prompt a key brings up, and the end of both on SIGTERM.
#pragma once

#include "desktop/DesktopHarness.h"

#include <string>

namespace es {
namespace desktop {

struct LockScreenRun {
    bool drawn = false;      // the saver filled the screen
    bool prompted = false;   // a key brought the prompt up, with the show still round it
    bool ended = false;      // SIGTERM ended the lock
    bool saverGone = false;  // and the saver with it
    std::string errors;      // the lock's standard error
};

// The full path of a program on PATH; empty when it is not installed.
std::string toolPath(const std::string& tool);

// Locks the server's screen with XSECURELOCK_SAVER=saver, the settings read from configHome, and
// keeps the screenshots as <shotName>-saver.png and <shotName>-prompt.png.
LockScreenRun runLockScreen(const Xvfb& server, const std::string& saver,
                            const std::string& configHome, const std::string& shotName);

}  // namespace desktop
}  // namespace es
