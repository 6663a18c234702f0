// The deterministic trace of a run: one JSON line per frame with the clamped delta, the random
// generator's state, the camera, every dragon's flight state and the number of live smoke
// particles. Runs with the same seed and deltas give the same lines on every platform.
#pragma once

#include <cstdint>
#include <cstdio>

namespace es {

struct Scene;

struct TraceWriter {
    std::FILE* file = nullptr;

    TraceWriter() = default;
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;
    ~TraceWriter() { close(); }

    // Creates or truncates the file. False when it cannot be opened.
    bool open(const char* path);
    // One line for the scene as it stands: frame 0 is written after Scene::init with dt 0, then
    // one line after each frame's render with that frame's clamped delta.
    void writeFrame(int64_t frame, double dt, const Scene& scene);
    // False when anything written could not be stored (a full disk, for instance).
    bool close();
};

// The same line into a caller's stream, for the writer and for tests.
void writeTraceLine(std::FILE* out, int64_t frame, double dt, const Scene& scene);

}  // namespace es
