// What the Linux shells say on stderr, each line "emberspire: ...": the errors always, the verbose
// report of their set-up and teardown when asked for; and the message box of a window that cannot
// be made.
#pragma once

namespace es {

struct ShellLog {
    bool verbose = false;

    // One line when verbose.
    void say(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    // One line, always.
    static void error(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

// The window-creation failures' message box, owned by no window.
void showCreateFailure(const char* text);

}  // namespace es
