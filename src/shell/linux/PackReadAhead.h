// The packs a show is about to load, read on a thread of their own while the front end opens its
// display and makes its OpenGL context current (the driver's loading takes long, and on one
// core): ShowRunner::start then only uploads what waits on the shelf.
#pragma once

#include <pthread.h>

#include <cstdint>

#include "assets/PackShelf.h"
#include "base/Settings.h"

namespace es {

struct PackReadAhead {
    PackShelf shelf;

    PackReadAhead() = default;
    PackReadAhead(const PackReadAhead&) = delete;
    PackReadAhead& operator=(const PackReadAhead&) = delete;
    ~PackReadAhead() { finish(); }

    // Starts reading the packs the show will load with these settings (as it will complete their
    // data path). False when no thread could be started: the show then reads them itself.
    bool start(const Settings& settings);
    // Waits for the reading to end; the shelf to start the show with. Safe to call again.
    PackShelf* finish();
    // The reader's work: the packs onto the shelf.
    void readAll();

private:
    char paths[PackShelf::kCapacity][kPathBufferSize] = {};
    const char* pathList[PackShelf::kCapacity] = {};
    int32_t pathCount = 0;
    pthread_t reader = {};
    bool reading = false;  // the reader is running or not yet joined
};

}  // namespace es
