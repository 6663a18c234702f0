// kvrpack check PACK
#include <cstdio>

#include "assets/Pipeline.h"
#include "kvrpack/Kvrpack.h"
#include "kvrpack/PackContents.h"
#include "kvrpack/PackDiagnosis.h"
#include "kvrpack/ToolPlatform.h"
#include "shell/linux/OffscreenContext.h"

namespace es {

namespace {

// Where the saver fails without a message (a pack that does not open, an entry outside the file,
// a picture that does not decode), the tool goes through the pack itself to name the fault.
std::string silentFailure(const std::string& path, ToolPlatform& platform) {
    PackFile pack;
    std::string reason;
    if (openPack(path, pack, reason) != kExitOk) return reason;
    Ms3dModel model;
    std::vector<TextureInfo> textures;
    if (!readContents(pack, platform, model, textures, reason)) return reason;
    return "the pack does not load";
}

}  // namespace

int checkPack(const std::vector<std::string>& args, ToolPlatform& platform) {
    if (args.size() != 1) return usageError("check needs one pack");
    const std::string& path = args[0];
    if (!readableFile(path)) return fail(kExitUsage, path + ": cannot be read");

    OffscreenContext context;
    if (!context.create(16, 16))
        return fail(kExitUsage, "no offscreen OpenGL context to load the pack in");
    platform.clear();
    Ms3dModel model;
    TextureEntry* textures = nullptr;
    int32_t textureCount = 0;
    const bool loaded = loadPack(path.c_str(), &model, textures, textureCount);
    // The textures go while their context is still current.
    delete[] textures;
    if (loaded) {
        std::printf("ok\n");
        return kExitOk;
    }
    if (!platform.messages.empty()) {
        std::printf("%s\n", platform.firstMessage().c_str());
    } else {
        std::printf("(no message) %s\n", silentFailure(path, platform).c_str());
    }
    return kExitInvalid;
}

}  // namespace es
