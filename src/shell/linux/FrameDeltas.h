// The clamped frame deltas a run used, one a line, so that a moment a viewer saw (its seed, its
// deltas, its frame) can be drawn again exactly: written as they come (%.17g gives back the very
// double), read back whole before the replay starts.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace es {

struct FrameDeltaRecord {
    std::FILE* file = nullptr;
    std::string path;

    FrameDeltaRecord() = default;
    FrameDeltaRecord(const FrameDeltaRecord&) = delete;
    FrameDeltaRecord& operator=(const FrameDeltaRecord&) = delete;
    ~FrameDeltaRecord() { close(); }

    // Creates or truncates the file. False when it cannot be opened.
    bool open(const char* filePath);
    void write(double delta);
    // False when anything written could not be stored; safe to call twice.
    bool close();
};

// Reads a record: one number a line, each a delta from 0 to 0.1 seconds (what the clamp lets
// through). False, with error naming the file and the line, on
// anything else.
bool readFrameDeltas(const char* path, std::vector<double>& deltas, std::string& error);

}  // namespace es
