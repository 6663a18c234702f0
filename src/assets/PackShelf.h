// Packs read ahead, while the display and the OpenGL context are still being set up: each one's
// model and its pictures, decoded with the pack's alpha rule, wait here for loadPack to take and
// upload them. Reading needs no OpenGL context, so it may run on a thread of its own; the owner
// lets that thread finish before anything is taken.
#pragma once

#include <cstdint>

#include "assets/Ms3dModel.h"
#include "assets/TextureEntry.h"
#include "base/Settings.h"

namespace es {

struct PackShelf {
    static constexpr int32_t kCapacity = 3;  // the city, the sky and the dragon

    struct Pack {
        char path[kPathBufferSize] = {};
        Ms3dModel model;
        TextureEntry* textures = nullptr;
        int32_t textureCount = 0;
        bool read = false;  // readPack succeeded
        bool taken = false;
    };

    Pack packs[kCapacity];
    int32_t packCount = 0;

    PackShelf() = default;
    PackShelf(const PackShelf&) = delete;
    PackShelf& operator=(const PackShelf&) = delete;
    ~PackShelf() { release(); }

    // Reads the packs at `paths` in order with readPack (at most kCapacity; longer paths are left
    // to loadPack), stopping after the first that fails, as loading in that order would stop.
    void read(const char* const* paths, int32_t count);
    // The untaken pack read ahead for `path`; null when there is none.
    Pack* find(const char* path);
    // The pack at `path` as readPack gives it: the one read ahead for that path when there is one
    // (its model moved into `model`, its textures handed out, failed or not), else read now.
    bool take(const char* path, Ms3dModel& model, TextureEntry*& textures, int32_t& textureCount);
    // Frees what nobody took; safe to call again. Untaken textures hold no OpenGL name.
    void release();
};

}  // namespace es
