// kvrpack create OUT.kvr MODEL.ms3d [IMAGE[:alpha=N] ...]
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <utility>

#include "assets/Ms3dModel.h"
#include "kvrpack/ImageEntry.h"
#include "kvrpack/Kvrpack.h"
#include "kvrpack/PackDiagnosis.h"
#include "kvrpack/PackOutput.h"
#include "kvrpack/TextOut.h"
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

// Reads one image input and makes the entry the saver shows as other programs do. Returns the
// exit code; on success `bytes` holds the entry and `type` its kind.
int imageEntry(const ImageArgument& image, ToolPlatform& platform,
               std::vector<unsigned char>& bytes, uint32_t& type) {
    if (!readFileBytes(image.path, bytes)) return fail(kExitUsage, image.path + ": cannot be read");
    type = image.type;
    return convertImage(image.path, image.alphaMode, platform, bytes, type);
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
    const std::string refusal =
        outputRefusal(outPath, arguments.force, "kvrpack create OUT.kvr MODEL.ms3d ...");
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
