// kvrpack: builds asset packs from an MS3D model and images, and lists, describes, unpacks and
// checks them with the saver's own readers.
#include <cstdio>
#include <string>
#include <vector>

#include "kvrpack/Kvrpack.h"
#include "kvrpack/ToolPlatform.h"
#include "shell/linux/LinuxPlatform.h"

namespace es {

namespace {

const char kUsage[] =
    "usage: kvrpack COMMAND ...\n"
    "\n"
    "  kvrpack create OUT.kvr MODEL.ms3d [IMAGE[:alpha=N] ...]\n"
    "      Builds a pack: entry 0 the model, then one entry per image in the order given; image i\n"
    "      is the texture of material i. .tga images become TGA entries (type 1), .jpg, .jpeg and\n"
    "      .png images compressed-picture entries (type 3). alpha=N sets the entry's alpha mode:\n"
    "      0 opaque (the default), 1 colour key (the first pixel's colour is transparent),\n"
    "      2 brightness. Every input is read with the saver's readers first; one the saver would\n"
    "      refuse is refused with its message.\n"
    "  kvrpack list PACK\n"
    "      One line per directory entry: index, type, alpha mode, offset and size.\n"
    "  kvrpack info PACK [--json]\n"
    "      The model (counts, groups, materials, joints, animation) and each texture's index,\n"
    "      type, alpha mode and size. --json prints one JSON object with the keys entries,\n"
    "      model {vertices, triangles, groups, materials, joints, animationFps, totalFrames,\n"
    "      totalTime, groupList, materialList, jointList} and textures [{index, entry, type,\n"
    "      alphaMode, width, height}]; groups, materials and joints are counts.\n"
    "  kvrpack extract PACK DIR\n"
    "      Writes every entry into DIR (created if missing) as model.ms3d and texture-N.tga,\n"
    "      .jpg or .png (N the material index; .bin for entries of other kinds).\n"
    "  kvrpack check PACK\n"
    "      Loads the pack exactly as the saver does (offscreen) and prints \"ok\", or the first\n"
    "      message the saver would show. Where the saver fails without a message (a file that is\n"
    "      not a pack, an entry outside the file, a picture that does not decode) it prints\n"
    "      \"(no message) \" and the fault.\n"
    "  kvrpack --help\n"
    "\n"
    "Exit status: 0 done (check: the saver loads the pack), 1 an input the saver would refuse,\n"
    "2 a usage error or a file that cannot be read or written.\n";

}  // namespace

void printUsage(bool toStderr) { std::fputs(kUsage, toStderr ? stderr : stdout); }

int usageError(const std::string& reason) {
    std::fprintf(stderr, "kvrpack: %s\n\n", reason.c_str());
    printUsage(true);
    return kExitUsage;
}

int fail(int code, const std::string& text) {
    std::fprintf(stderr, "kvrpack: %s\n", text.c_str());
    return code;
}

}  // namespace es

int main(int argc, char** argv) {
    using namespace es;
    if (argc < 2) return usageError("no command given");
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        printUsage(false);
        return kExitOk;
    }
    const std::vector<std::string> args(argv + 2, argv + argc);
    struct Command {
        const char* name;
        int (*run)(const std::vector<std::string>&, ToolPlatform&);
    };
    const Command commands[] = {
        {"create", createPack},   {"list", listPack},   {"info", infoPack},
        {"extract", extractPack}, {"check", checkPack},
    };
    for (const Command& c : commands) {
        if (command == c.name) {
            LinuxPlatform system;
            ToolPlatform platform(system);
            return c.run(args, platform);
        }
    }
    return usageError("unknown command \"" + command + "\"");
}
