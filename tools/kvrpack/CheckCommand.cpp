// kvrpack check PACK [--as city|sky|dragon]
#include <cstdio>

#include "assets/Pipeline.h"
#include "kvrpack/ImageProbe.h"
#include "kvrpack/JpegDensity.h"
#include "kvrpack/Kvrpack.h"
#include "kvrpack/PackContents.h"
#include "kvrpack/PackDiagnosis.h"
#include "kvrpack/PackRole.h"
#include "kvrpack/TgaLayout.h"
#include "kvrpack/ToolPlatform.h"
#include "shell/linux/OffscreenContext.h"

namespace es {

namespace {

// Where the saver fails without a message (a pack that does not open, an entry outside the file,
// a picture that does not decode), the tool goes through the pack itself to name the fault; where
// the message is general, `detail` names the entry and the values at fault.
std::string diagnose(const std::string& path, ToolPlatform& platform, std::string& detail) {
    PackFile pack;
    std::string reason;
    if (openPack(path, pack, reason) != kExitOk) return reason;
    Ms3dModel model;
    std::vector<TextureInfo> textures;
    if (!readContents(pack, platform, model, textures, reason, &detail)) return reason;
    return "the pack does not load";
}

// Entries the saver reads, but not as their author sees them elsewhere: entries running past the
// end of the file, of which the saver reads only what the model or image needs, TGA rows taken in
// file order whatever the descriptor says, and pictures that Windows decodes otherwise or not at
// all.
void warnAboutEntries(const std::string& path, std::vector<std::string>& warnings) {
    PackFile pack;
    std::string reason;
    if (openPack(path, pack, reason) != kExitOk) return;
    for (uint32_t entry = 0; entry < pack.header.entryCount; ++entry) {
        if (!pack.insideFile(pack.directory[entry])) {
            warnings.push_back(entryOutside(static_cast<int32_t>(entry)) +
                               ": the saver reads no further than it needs, but kvrpack extract " +
                               "refuses the pack");
            continue;
        }
        if (entry == 0) continue;
        std::vector<unsigned char> bytes;
        if (!entryBytes(pack, static_cast<int32_t>(entry), bytes)) continue;
        const std::string name = "entry " + std::to_string(entry);
        const uint32_t type = pack.directory[entry].type;
        if (type == kEntryTga) {
            TgaHeader header;
            if (header.read(bytes.data(), bytes.size()) && !header.orientationFault().empty())
                warnings.push_back(name + ": the TGA's descriptor says its pixels are stored " +
                                   header.orientationFault() + ", but the saver shows the rows " +
                                   "bottom to top, left to right, so the texture comes out " +
                                   "mirrored (kvrpack create rewrites such images)");
        } else if (type == kEntryCompressed) {
            const std::string kind = pictureKind(bytes.data(), bytes.size());
            if (kind == "png") {
                warnings.push_back(name + " is a PNG, which Windows cannot decode: the pack " +
                                   "does not load there (kvrpack create turns PNG images into " +
                                   "TGA entries)");
            } else if (kind == "jpg") {
                JpegDensity density;
                density.read(bytes.data(), bytes.size());
                if (!density.is96Dpi())
                    warnings.push_back(name + ": the JPEG stores " + density.describe() +
                                       "; Windows sizes the texture by its density, so it comes " +
                                       "out another size there unless that is 96 dpi (kvrpack " +
                                       "create writes 96 dpi)");
            }
        }
    }
}

}  // namespace

int checkPack(const ToolArguments& args, ToolPlatform& platform) {
    if (args.operands.size() != 1) return usageError("check needs one pack");
    const std::string& path = args.operands[0];
    PackRole role = roleFromName(path);
    if (args.hasRole && !roleFromWord(args.role, role))
        return usageError("--as must be city, sky or dragon, not " + args.role);
    if (!readableFile(path)) return fail(kExitUsage, path + ": cannot be read");

    OffscreenContext context;
    if (!context.create(16, 16))
        return fail(kExitUsage, "no offscreen OpenGL context to load the pack in");
    if (role == PackRole::Bare)
        std::fprintf(stderr,
                     "kvrpack: note: %s is checked as a bare pack, without the rules of a city, "
                     "sky or dragon pack: its name is not c.kvr, b1.kvr or d.kvr (--as "
                     "city|sky|dragon gives its role)\n",
                     path.c_str());
    platform.clear();
    Ms3dModel model;
    TextureEntry* textures = nullptr;
    int32_t textureCount = 0;
    RoleVerdict verdict;
    const bool loaded = loadPack(path.c_str(), &model, textures, textureCount);
    if (loaded) {
        checkRole(path, role, model, textures, textureCount, verdict);
        warnAboutEntries(path, verdict.warnings);
    } else if (!platform.messages.empty()) {
        verdict.message = platform.firstMessage();
        diagnose(path, platform, verdict.detail);
    } else {
        verdict.message = "(no message) " + diagnose(path, platform, verdict.detail);
    }
    // The textures go while their context is still current.
    delete[] textures;
    for (const std::string& warning : verdict.warnings)
        std::fprintf(stderr, "kvrpack: warning: %s\n", warning.c_str());
    if (verdict.message.empty()) {
        std::printf("ok\n");
        return kExitOk;
    }
    std::printf("%s\n", verdict.message.c_str());
    if (!verdict.detail.empty()) std::printf("%s\n", verdict.detail.c_str());
    return kExitInvalid;
}

}  // namespace es
