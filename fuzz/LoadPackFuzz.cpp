// The whole pipeline on arbitrary pack files, with real OpenGL on an offscreen context.
#include <cstdint>

#include "assets/Pipeline.h"
#include "fuzz/FuzzSupport.h"
#include "shell/linux/OffscreenContext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    es::fuzz::quietPlatform();
    static es::OffscreenContext context;
    static bool ready = context.create(4, 4);
    static es::fuzz::MemoryFile file;
    if (!ready || !file.hold(data, size)) return 0;
    es::Ms3dModel model;
    es::TextureEntry* textures = nullptr;
    int32_t count = 0;
    es::loadPack(file.path.c_str(), &model, textures, count);
    delete[] textures;
    model.release();
    return 0;
}
