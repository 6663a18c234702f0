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

bool PackShelf::take(const char* path, Ms3dModel& model, TextureEntry*& textures,
                     int32_t& textureCount) {
    for (int32_t i = 0; i < packCount; ++i) {
        Pack& pack = packs[i];
        if (pack.taken || std::strcmp(pack.path, path) != 0) continue;
        pack.taken = true;
        model.adopt(pack.model);
        textures = pack.textures;
        textureCount = pack.textureCount;
        pack.textures = nullptr;
        pack.textureCount = 0;
        return pack.read;
    }
    return readPack(path, &model, textures, textureCount);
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
