// kvrpack create OUT.kvr MODEL.ms3d [IMAGE[:alpha=N] ...]
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <utility>

#include "assets/Ms3dModel.h"
#include "kvrpack/ImageProbe.h"
#include "kvrpack/JpegDensity.h"
#include "kvrpack/Kvrpack.h"
#include "kvrpack/PackOutput.h"
#include "kvrpack/PngConversion.h"
#include "kvrpack/TextOut.h"
#include "kvrpack/TgaLayout.h"
#include "kvrpack/ToolPlatform.h"
#include "packwriter/FileBytes.h"
#include "packwriter/PackWriter.h"

namespace es {

namespace {

struct ImageArgument {
    std::string path;
    uint32_t alphaMode = 0;
    uint32_t type = 0;
};

std::istringstream streamOf(const std::vector<unsigned char>& bytes) {
    return std::istringstream(std::string(bytes.begin(), bytes.end()), std::ios::binary);
}

bool powerOfTwo(uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

// Splits "PATH[:alpha=N]" and takes the entry type from the extension; false with `reason` set.
bool parseImage(const std::string& arg, ImageArgument& image, std::string& reason) {
    static const std::string option = ":alpha=";
    image.path = arg;
    const size_t at = arg.rfind(option);
    if (at != std::string::npos) {
        const std::string value = arg.substr(at + option.size());
        if (value != "0" && value != "1" && value != "2") {
            reason = arg + ": alpha must be 0, 1 or 2";
            return false;
        }
        image.path = arg.substr(0, at);
        image.alphaMode = static_cast<uint32_t>(value[0] - '0');
    }
    std::string extension = std::filesystem::path(image.path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".tga") {
        image.type = kEntryTga;
    } else if (extension == ".jpg" || extension == ".jpeg" || extension == ".png") {
        image.type = kEntryCompressed;
    } else {
        reason = image.path + ": not a .tga, .jpg, .jpeg or .png image";
        return false;
    }
    return true;
}

// Two paths name the same file when their device and inode agree (links, "./", other spellings).
bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Reads one image input and makes the entry the saver shows as other programs do. Returns the
// exit code; on success `bytes` holds the entry and `type` its kind.
int imageEntry(const ImageArgument& image, ToolPlatform& platform,
               std::vector<unsigned char>& bytes, uint32_t& type) {
    if (!readFileBytes(image.path, bytes)) return fail(kExitUsage, image.path + ": cannot be read");
    ImageSize size;
    std::string failure;
    type = image.type;
    if (image.type == kEntryTga) {
        std::vector<std::string> changes;
        if (!prepareTga(bytes, platform, size, changes, failure))
            return fail(kExitInvalid, image.path + ": " + failure);
        for (const std::string& change : changes)
            std::printf("%s: %s, as the saver shows TGA images that way\n", image.path.c_str(),
                        change.c_str());
    } else {
        if (!probePicture(bytes.data(), bytes.size(), platform, size, failure))
            return fail(kExitInvalid, image.path + ": " + failure);
        if (std::string(pictureKind(bytes.data(), bytes.size())) == "png") {
            std::vector<unsigned char> tga;
            std::string note;
            if (!pngToTga(bytes, image.alphaMode, tga, size, note, failure))
                return fail(kExitInvalid, image.path + ": " + failure);
            std::printf("%s: written as %s, since Windows decodes no PNG entries\n",
                        image.path.c_str(), note.c_str());
            bytes = std::move(tga);
            type = kEntryTga;
        } else {
            JpegDensity density;
            density.read(bytes.data(), bytes.size());
            if (!density.is96Dpi() && setDensity96(bytes))
                std::printf(
                    "%s: it stored %s, now 96 dpi, so that Windows gives the texture its "
                    "%u x %u pixels too\n",
                    image.path.c_str(), density.describe().c_str(), size.width, size.height);
        }
    }
    if (!powerOfTwo(size.width) || !powerOfTwo(size.height))
        std::fprintf(
            stderr,
            "kvrpack: warning: %s is %u x %u; OpenGL 1.1 textures need power-of-two sides\n",
            image.path.c_str(), size.width, size.height);
    return kExitOk;
}

}  // namespace

int createPack(const ToolArguments& arguments, ToolPlatform& platform) {
    const std::vector<std::string>& args = arguments.operands;
    if (args.size() < 2) return usageError("create needs an output pack and a model");
    const std::string& outPath = args[0];
    const std::string& modelPath = args[1];

    std::vector<ImageArgument> images(args.size() - 2);
    for (size_t i = 2; i < args.size(); ++i) {
        std::string reason;
        if (!parseImage(args[i], images[i - 2], reason)) return usageError(reason);
    }
    // Writing the pack would replace an input before it is read, or the file it came from.
    std::vector<std::string> inputs = {modelPath};
    for (const ImageArgument& image : images) inputs.push_back(image.path);
    for (const std::string& input : inputs) {
        if (sameFile(outPath, input))
            return fail(kExitUsage, "the output " + outPath + " is also the input " + input +
                                        "; nothing was written");
    }
    const std::string refusal = outputRefusal(outPath, arguments.force);
    if (!refusal.empty()) return fail(kExitUsage, refusal);

    PackWriter pack;
    std::vector<unsigned char> bytes;
    if (!readFileBytes(modelPath, bytes)) return fail(kExitUsage, modelPath + ": cannot be read");
    platform.clear();
    Ms3dModel model;
    std::istringstream modelStream = streamOf(bytes);
    if (!model.read(modelStream))
        return fail(kExitInvalid, modelPath + ": " + platform.firstMessage());
    pack.add(0, 0, std::move(bytes));

    for (const ImageArgument& image : images) {
        uint32_t type = 0;
        if (int code = imageEntry(image, platform, bytes, type)) return code;
        pack.add(type, image.alphaMode, std::move(bytes));
    }

    if (images.size() != model.numMaterials)
        std::fprintf(
            stderr,
            "kvrpack: warning: the model has %s but %s given; material i takes the "
            "image of entry i + 1\n",
            counted(model.numMaterials, "material").c_str(),
            (counted(images.size(), "image") + (images.size() == 1 ? " was" : " were")).c_str());

    std::vector<unsigned char> packBytes;
    if (!pack.write(packBytes))
        return fail(kExitInvalid, outPath + ": the inputs are too large for one pack");
    if (!writeFileBytes(outPath, packBytes))
        return fail(kExitUsage, outPath + ": cannot be written");
    std::printf("%s: %s, %s\n", outPath.c_str(),
                counted(pack.entries.size(), "entry", "entries").c_str(),
                counted(packBytes.size(), "byte").c_str());
    return kExitOk;
}

}  // namespace es
