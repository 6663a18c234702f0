#include "shell/linux/PackReadAhead.h"

#include "scene/Scene.h"
#include "shell/linux/ShellLog.h"
#include "shell/linux/StopSignal.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>

namespace es {

namespace {

extern "C" void* readPacks(void* readAhead) {
    static_cast<PackReadAhead*>(readAhead)->readAll();
    return nullptr;
}

}  // namespace

bool PackReadAhead::start(const Settings& settings) {
    finish();
    completed = settings;
    Scene::completeDataPath(completed);
    if (pipe2(donePipe, O_CLOEXEC) != 0) return false;
    // One malloc arena for the process: the reader's pictures are freed on this thread once
    // uploaded, and the driver's copy of the next one then reuses their pages. In an arena of the
    // reader's own they would sit idle while every copy faulted in fresh memory.
    mallopt(M_ARENA_MAX, 1);
    reading = pthread_create(&reader, nullptr, readPacks, this) == 0;
    if (!reading) finish();
    return reading;
}

void PackReadAhead::readAll() {
    shelf.read(completed);
    const char byte = 1;
    const ssize_t written = write(donePipe[1], &byte, 1);
    (void)written;
}

WorldShelf* PackReadAhead::finish() {
    while (reading) {
        pollfd waits[2] = {{donePipe[0], POLLIN, 0}, {StopSignal::fd(), POLLIN, 0}};
        if (poll(waits, 2, -1) < 0) continue;  // a signal: poll() is never restarted
        if (waits[0].revents != 0) {
            pthread_join(reader, nullptr);
            reading = false;
        } else if (waits[1].revents != 0) {
            ShellLog::error("stopped by a signal while the packs were being read");
            std::_Exit(0);
        }
    }
    for (int& end : donePipe) {
        if (end >= 0) close(end);
        end = -1;
    }
    return &shelf;
}

}  // namespace es
