// kvrpack: builds asset packs from an MS3D model and images, and lists, describes, unpacks and
// checks them with the saver's own readers.
#include <cstdio>
#include <string>
#include <vector>

#include "base/OptionParser.h"
#include "kvrpack/Kvrpack.h"
#include "kvrpack/ToolPlatform.h"
#include "shell/linux/LinuxPlatform.h"

namespace es {

namespace {

const char kUsage[] =
    "usage: kvrpack COMMAND ...\n"
    "\n"
    "  kvrpack create OUT.kvr MODEL.ms3d [IMAGE[:alpha=N] ...] [--force]\n"
    "      Builds a pack: entry 0 the model, then one entry per image in the order given; image i\n"
    "      is the texture of material i. .tga images become TGA entries (type 1), .jpg and .jpeg\n"
    "      images compressed-picture entries (type 3). alpha=N sets the entry's alpha mode:\n"
    "      0 opaque (the default), 1 colour key (the first pixel's colour is transparent),\n"
    "      2 brightness. Every input is read with the saver's readers first; one the saver would\n"
    "      refuse is refused with its message. Inputs that would show otherwise than elsewhere\n"
    "      are converted, and each conversion is reported: a TGA stored top to bottom or right\n"
    "      to left is rewritten bottom to top, left to right, and its image ID and origin are\n"
    "      dropped (the saver takes rows in file order and refuses both); a .png becomes a TGA\n"
    "      entry, 32 bits with its own alpha or 24 bits without (Windows decodes no PNG\n"
    "      entries); a JPEG's density is set to 96 dpi (Windows sizes JPEG textures by it).\n"
    "      Images may be at most 4096 pixels on a side, the largest texture the saver draws,\n"
    "      and JPEGs greyscale or colour (not CMYK), the only ones it decodes.\n"
    "      The output may not be one of the inputs, and must be a new file or an existing pack\n"
    "      (a .kvr file that begins \"KVRF\") not marked read-only; --force replaces any other\n"
    "      regular file, but never a folder, a device or a FIFO. An output that is a symbolic\n"
    "      link is written through to the file it leads to, and the link stays; a link to\n"
    "      nothing is refused.\n"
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
    "  kvrpack check PACK [--as city|sky|dragon]\n"
    "      Loads the pack exactly as the saver does (offscreen), then applies the rules of its\n"
    "      role with the saver's own build steps: the role comes from the file name (c.kvr the\n"
    "      city, b1.kvr the sky, d.kvr the dragon) or from --as; any other pack is checked as a\n"
    "      bare pack, and a note says so. Prints \"ok\", or the first message the saver would\n"
    "      show and, where that message is general, a line naming the entry or record and the\n"
    "      value at fault, or the limit it breaks. Where the saver fails without a message (a\n"
    "      file that is not a pack, an entry outside the file, a picture that does not decode or\n"
    "      is over 4096 pixels on a side) it prints \"(no message) \" and the fault. Warnings on\n"
    "      stderr: entries that run past the end of the file (the saver reads no further than a\n"
    "      model or TGA image needs, but extract refuses them), TGA entries stored other than\n"
    "      bottom to top, left to right, PNG entries, JPEG densities other than 96 dpi, and city\n"
    "      groups without a material (the dragons steer round them, but they are never drawn).\n"
    "  kvrpack import --as city|sky|dragon [MODEL] [OPTIONS] OUT.kvr [--force]\n"
    "      Builds a pack from a model assimp reads (glTF 2.0, FBX, COLLADA, OBJ and more), with\n"
    "      the textures it names, converted as create converts them, then checks it as check\n"
    "      --as does; a pack the saver would refuse is not written. OUT.kvr follows create's\n"
    "      rules (a new file or a pack; --force for any other regular file). Options:\n"
    "      --scale N        model units to saver units (city: 1, metres; sky and dragon: fitted)\n"
    "      --buildings W,.. --scenery W,.. --translucent W,..  city roles by words in node,\n"
    "                       mesh or material names (default: ground, terrain, floor, road,\n"
    "                       street, water, grass, plane are scenery; see-through materials\n"
    "                       translucent; the rest buildings)\n"
    "      --image PICTURE  sky: the picture alone on the generated dome (no MODEL)\n"
    "      --clip NAME=ANIMATION  dragon: the source animation of a clip; the clips are fly\n"
    "                       (frames 50-90), glide (190-260), flame (320-440) and hover\n"
    "                       (610-810); a clip without one takes the nearest clip's\n"
    "      --mouth NODE     dragon: the joint the smoke leaves from (else mouth, jaw, head by\n"
    "                       name, else the end of the longest chain)\n"
    "      --allow-outside  read files the model names outside its own folder (by default\n"
    "                       only the model's folder and those below it are read)\n"
    "  kvrpack --help\n"
    "\n"
    "Options may come before or after the operands; \"--\" ends the options, so that a file\n"
    "whose name begins with \"-\" can be named.\n"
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
    static const KnownOption options[] = {
        {"help"}, {"h"}, {"json"}, {"force"}, {"as", OptionValue::Required, nullptr}};
    // import's own options.
    static const KnownOption importOptions[] = {{"scale", OptionValue::Required, nullptr},
                                                {"buildings", OptionValue::Required, nullptr},
                                                {"scenery", OptionValue::Required, nullptr},
                                                {"translucent", OptionValue::Required, nullptr},
                                                {"image", OptionValue::Required, nullptr},
                                                {"clip", OptionValue::Required, nullptr},
                                                {"mouth", OptionValue::Required, nullptr},
                                                {"allow-outside"}};
    OptionParser parser("kvrpack", false);
    parser.add(options, sizeof options / sizeof options[0]);
    parser.add(importOptions, sizeof importOptions / sizeof importOptions[0]);
    std::string importOnly;
    parser.start(argc, argv, 1);
    std::string command;
    ToolArguments args;
    bool help = false;
    OptionWord word;
    std::string error;
    while (parser.next(word, error)) {
        if (!word.known && command.empty()) {
            command = word.value;
        } else if (!word.known) {
            args.operands.push_back(word.value);
        } else if (word.is("help") || word.is("h")) {
            help = true;
        } else if (word.is("json")) {
            args.json = true;
        } else if (word.is("force")) {
            args.force = true;
        } else if (!word.is("as")) {
            if (importOnly.empty()) importOnly = word.option();
            args.importOptions.push_back(std::string(word.known->name) +
                                         (word.hasValue ? "=" + word.value : ""));
        } else {
            args.hasRole = true;
            args.role = word.value;
        }
    }
    if (!error.empty()) return fail(kExitUsage, error);
    if (help || command == "help") {
        printUsage(false);
        return kExitOk;
    }
    if (command.empty()) return usageError("no command given");
    if (args.json && command != "info") return usageError("--json is an option of info only");
    if (args.hasRole && command != "check" && command != "import")
        return usageError("--as is an option of check and import only");
    if (!importOnly.empty() && command != "import")
        return usageError(importOnly + " is an option of import only");
    if (args.force && command != "create" && command != "import")
        return usageError("--force is an option of create and import only");
    struct Command {
        const char* name;
        int (*run)(const ToolArguments&, ToolPlatform&);
    };
    const Command commands[] = {
        {"create", createPack},   {"list", listPack},   {"info", infoPack},
        {"extract", extractPack}, {"check", checkPack}, {"import", importPack},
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
