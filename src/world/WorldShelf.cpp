#include "world/WorldShelf.h"

#include <cstring>
#include <new>

#include "base/DataPath.h"
#include "world/World.h"

namespace es {

void WorldShelf::read(const Settings& settings) {
    release();
    char paths[PackShelf::kCapacity][kPathBufferSize];
    const char* list[PackShelf::kCapacity];
    const int32_t count = World::packPaths(settings, paths);
    for (int32_t i = 0; i < count; ++i) list[i] = paths[i];
    packs.read(list, count);
    if (!packPath(settings, kDragonPack, dragonPath)) return;
    PackShelf::Pack* pack = packs.find(dragonPath);
    if (!pack || !pack->read) return;
    dragon = new (std::nothrow) DragonModel;
    if (dragon) dragon->shape(pack->model, dragonFailure);
}

DragonModel* WorldShelf::takeDragon(const char* path, const char*& failure) {
    if (!dragon || std::strcmp(path, dragonPath) != 0) return nullptr;
    DragonModel* taken = dragon;
    failure = dragonFailure;
    dragon = nullptr;
    dragonFailure = nullptr;
    return taken;
}

void WorldShelf::release() {
    packs.release();
    delete dragon;
    dragon = nullptr;
    dragonFailure = nullptr;
    dragonPath[0] = '\0';
}

}  // namespace es
