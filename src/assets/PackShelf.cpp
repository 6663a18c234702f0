#include "assets/PackShelf.h"

#include <cstring>

#include "assets/Pipeline.h"

namespace es {

void PackShelf::read(const char* const* paths, int32_t count) {
    release();
    for (int32_t i = 0; i < count && packCount < kCapacity; ++i) {
        if (std::strlen(paths[i]) >= sizeof packs[0].path) return;
        Pack& pack = packs[packCount++];
        std::strcpy(pack.path, paths[i]);
        pack.read = readPack(pack.path, &pack.model, pack.textures, pack.textureCount);
        if (!pack.read) return;
    }
}

PackShelf::Pack* PackShelf::find(const char* path) {
    for (int32_t i = 0; i < packCount; ++i) {
        if (!packs[i].taken && std::strcmp(packs[i].path, path) == 0) return &packs[i];
    }
    return nullptr;
}

bool PackShelf::take(const char* path, Ms3dModel& model, TextureEntry*& textures,
                     int32_t& textureCount) {
    Pack* pack = find(path);
    if (!pack) return readPack(path, &model, textures, textureCount);
    pack->taken = true;
    model.adopt(pack->model);
    textures = pack->textures;
    textureCount = pack->textureCount;
    pack->textures = nullptr;
    pack->textureCount = 0;
    return pack->read;
}

void PackShelf::release() {
    for (int32_t i = 0; i < packCount; ++i) {
        Pack& pack = packs[i];
        pack.model.release();
        delete[] pack.textures;
        pack.textures = nullptr;
        pack.textureCount = 0;
        pack.path[0] = '\0';
        pack.read = false;
        pack.taken = false;
    }
    packCount = 0;
}

}  // namespace es
