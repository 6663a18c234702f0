// What the packs' read-ahead prepares for World::init on a thread of its own, while the front end
// loads its driver: the packs the settings name, read and decoded onto the shelf, and the dragon
// model shaped from the dragon pack. None of it needs an OpenGL context; init then only uploads the
// pictures, builds the display lists and dresses the dragons in their skins.
#pragma once

#include <cstdint>

#include "assets/PackShelf.h"
#include "base/Settings.h"

namespace es {

struct DragonModel;

struct WorldShelf {
    PackShelf packs;

    WorldShelf() = default;
    WorldShelf(const WorldShelf&) = delete;
    WorldShelf& operator=(const WorldShelf&) = delete;
    ~WorldShelf() { release(); }

    // Reads the packs World::init loads with these settings (their data path already completed),
    // then shapes the dragon model when the dragon pack was read.
    void read(const Settings& settings);
    // The dragon model shaped from the pack read for `path`, handed over with `failure` set when
    // shaping failed; null when none was shaped for that path.
    DragonModel* takeDragon(const char* path, const char*& failure);
    // A dragon model was shaped and is not yet taken.
    bool holdsDragon() const { return dragon != nullptr; }
    // Frees what nobody took; safe to call again.
    void release();

private:
    DragonModel* dragon = nullptr;
    const char* dragonFailure = nullptr;
    char dragonPath[kPathBufferSize] = {};
};

}  // namespace es
