// The packs a show is about to load, read on a thread of their own while the front end opens its
// display and makes its OpenGL context current (the driver's loading takes long, and on one
// core), with the dragon model shaped from them: ShowRunner::start then only uploads what waits
// on the shelf.
#pragma once

#include <pthread.h>

#include <cstdint>

#include "base/Settings.h"
#include "world/WorldShelf.h"

namespace es {

struct PackReadAhead {
    WorldShelf shelf;

    PackReadAhead() = default;
    PackReadAhead(const PackReadAhead&) = delete;
    PackReadAhead& operator=(const PackReadAhead&) = delete;
    ~PackReadAhead() { finish(); }

    // Starts reading the packs the show will load with these settings (as it will complete their
    // data path). False when no thread could be started: the show then reads them itself.
    bool start(const Settings& settings);
    // Waits for the reading to end; the shelf to start the show with. Safe to call again. The
    // reader may be held up for ever (a pack file that another program keeps from being opened,
    // a file system that does not answer), so the stop signal ends the wait too, and with it the
    // process, at once and with exit code 0: nothing the reader still holds may be freed under it.
    WorldShelf* finish();
    // The reader's work: the packs and the dragon model onto the shelf, then a byte on the done
    // pipe.
    void readAll();

private:
    Settings completed;  // the settings, their data path completed as the show completes it
    pthread_t reader = {};
    int donePipe[2] = {-1, -1};  // readable once the reader is done
    bool reading = false;        // the reader is running or not yet joined
};

}  // namespace es
