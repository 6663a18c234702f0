// What the Linux desktop shells say: the verbose report of their set-up and teardown on stderr,
// and the message box of a window that cannot be made.
#pragma once

namespace es {

struct ShellLog {
    bool verbose = false;

    // One stderr line "emberspire: ..." when verbose.
    void say(const char* format, ...) const __attribute__((format(printf, 2, 3)));
};

// The window-creation failures' message box, owned by no window.
void showCreateFailure(const char* text);

}  // namespace es
