#include "shell/linux/StopSignal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace es {

namespace {

int pipeEnds[2] = {-1, -1};
volatile sig_atomic_t stopRaised = 0;

extern "C" void onStopSignal(int) {
    stopRaised = 1;
    const char byte = 1;
    // Nonblocking: a full pipe is readable already.
    const ssize_t written = write(pipeEnds[1], &byte, 1);
    (void)written;
}

}  // namespace

bool StopSignal::arm() {
    if (pipeEnds[0] >= 0) return true;
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    // Reads and writes go on; poll() returns on the pipe whatever the flag.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // A closed terminal ends the show as cleanly as a stop asked for.
    sigaction(SIGHUP, &action, nullptr);
    return true;
}

bool StopSignal::raised() { return stopRaised != 0; }

int StopSignal::fd() { return pipeEnds[0]; }

}  // namespace es
