// SIGTERM, SIGINT and SIGHUP as the show's stop: a flag the loops read and a pipe that becomes
// readable, so that a loop blocked in poll() (on the display, the compositor or another wait) wakes
// at once. One per process, since the handlers are.
#pragma once

namespace es {

struct StopSignal {
    // Installs the handlers. False, with errno set, when the pipe cannot be made. Safe to call
    // twice.
    static bool arm();
    // Whether one of them came since arm().
    static bool raised();
    // The pipe's reading end, readable once raised; -1 before arm(). Poll it for POLLIN.
    static int fd();
};

}  // namespace es
