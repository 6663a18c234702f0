// kvrpack list PACK, kvrpack info PACK [--json], kvrpack extract PACK DIR
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/Ms3dModel.h"
#include "assets/PackFile.h"
#include "kvrpack/Kvrpack.h"
#include "kvrpack/PackContents.h"
#include "kvrpack/PackDiagnosis.h"
#include "kvrpack/TextOut.h"
#include "kvrpack/ToolPlatform.h"
#include "packwriter/FileBytes.h"

namespace es {

namespace {

const char* typeName(uint32_t type) {
    switch (type) {
        case kEntryTga: return "TGA";
        case kEntryCompressed: return "compressed picture";
        default: return "ignored";
    }
}

void printText(const PackFile& pack, const std::string& path, const Ms3dModel& m,
               const std::vector<TextureInfo>& textures) {
    std::printf("pack %s: %s\n", quoted(path).c_str(),
                counted(pack.header.entryCount, "entry", "entries").c_str());
    std::printf("model: %s, %s, %s, %s, %s\n", counted(m.numVertices, "vertex", "vertices").c_str(),
                counted(m.numTriangles, "triangle").c_str(), counted(m.numGroups, "group").c_str(),
                counted(m.numMaterials, "material").c_str(), counted(m.numJoints, "joint").c_str());
    std::printf("animation: %s fps, %d %s, %s ms\n", decimal(m.animationFps).c_str(), m.totalFrames,
                m.totalFrames == 1 ? "frame" : "frames", decimal(m.totalTime).c_str());
    for (uint16_t i = 0; i < m.numGroups; ++i) {
        const Ms3dGroup& g = m.groups[i];
        std::printf("group %u %s: material %d, %s\n", i,
                    quoted(fieldText(g.name, sizeof g.name)).c_str(), g.materialIndex,
                    counted(g.numTriangles, "triangle").c_str());
    }
    for (uint16_t i = 0; i < m.numMaterials; ++i) {
        const Ms3dMaterial& mat = m.materials[i];
        std::printf("material %u %s: texture %s, alphamap %s\n", i,
                    quoted(fieldText(mat.name, sizeof mat.name)).c_str(),
                    quoted(fieldText(mat.texture, sizeof mat.texture)).c_str(),
                    quoted(fieldText(mat.alphamap, sizeof mat.alphamap)).c_str());
    }
    for (uint16_t i = 0; i < m.numJoints; ++i) {
        const Ms3dJoint& j = m.joints[i];
        std::printf("joint %u %s: parent %s, %s, %s\n", i,
                    quoted(fieldText(j.name, sizeof j.name)).c_str(),
                    quoted(fieldText(j.parentName, sizeof j.parentName)).c_str(),
                    counted(j.numKeyFramesRot, "rotation key").c_str(),
                    counted(j.numKeyFramesTrans, "translation key").c_str());
    }
    for (const TextureInfo& t : textures) {
        std::printf("texture %u: entry %u, type %u (%s), alpha %u, %u x %u\n", t.index, t.index + 1,
                    t.type, typeName(t.type), t.alphaMode, t.size.width, t.size.height);
    }
}

// A JSON array of `count` objects; `fields(i)` appends the members of object i.
template <typename Fields>
void appendJsonList(std::string& out, size_t count, Fields fields) {
    out += '[';
    for (size_t i = 0; i < count; ++i) {
        out += i ? ",{" : "{";
        fields(i);
        out += '}';
    }
    out += ']';
}

void printJson(const PackFile& pack, const Ms3dModel& m, const std::vector<TextureInfo>& textures) {
    std::string out = "{\"entries\":" + std::to_string(pack.header.entryCount);
    out += ",\"model\":{\"vertices\":" + std::to_string(m.numVertices);
    out += ",\"triangles\":" + std::to_string(m.numTriangles);
    out += ",\"groups\":" + std::to_string(m.numGroups);
    out += ",\"materials\":" + std::to_string(m.numMaterials);
    out += ",\"joints\":" + std::to_string(m.numJoints);
    out += ",\"animationFps\":" + jsonNumber(m.animationFps);
    out += ",\"totalFrames\":" + std::to_string(m.totalFrames);
    out += ",\"totalTime\":" + jsonNumber(m.totalTime);
    out += ",\"groupList\":";
    appendJsonList(out, m.numGroups, [&](size_t i) {
        const Ms3dGroup& g = m.groups[i];
        out += "\"name\":" + jsonString(fieldText(g.name, sizeof g.name));
        out += ",\"material\":" + std::to_string(g.materialIndex);
        out += ",\"triangles\":" + std::to_string(g.numTriangles);
    });
    out += ",\"materialList\":";
    appendJsonList(out, m.numMaterials, [&](size_t i) {
        const Ms3dMaterial& mat = m.materials[i];
        out += "\"name\":" + jsonString(fieldText(mat.name, sizeof mat.name));
        out += ",\"texture\":" + jsonString(fieldText(mat.texture, sizeof mat.texture));
        out += ",\"alphamap\":" + jsonString(fieldText(mat.alphamap, sizeof mat.alphamap));
    });
    out += ",\"jointList\":";
    appendJsonList(out, m.numJoints, [&](size_t i) {
        const Ms3dJoint& j = m.joints[i];
        out += "\"name\":" + jsonString(fieldText(j.name, sizeof j.name));
        out += ",\"parent\":" + jsonString(fieldText(j.parentName, sizeof j.parentName));
        out += ",\"rotationKeys\":" + std::to_string(j.numKeyFramesRot);
        out += ",\"translationKeys\":" + std::to_string(j.numKeyFramesTrans);
    });
    out += "},\"textures\":";
    appendJsonList(out, textures.size(), [&](size_t i) {
        const TextureInfo& t = textures[i];
        out += "\"index\":" + std::to_string(t.index);
        out += ",\"entry\":" + std::to_string(t.index + 1);
        out += ",\"type\":" + std::to_string(t.type);
        out += ",\"alphaMode\":" + std::to_string(t.alphaMode);
        out += ",\"width\":" + std::to_string(t.size.width);
        out += ",\"height\":" + std::to_string(t.size.height);
    });
    out += "}\n";
    std::fputs(out.c_str(), stdout);
}

// Opens the pack named by the first of `count` operands; on failure the exit code, said.
int openFirstOperand(const std::vector<std::string>& args, size_t count, const char* usage,
                     PackFile& pack) {
    if (args.size() != count) return usageError(usage);
    std::string reason;
    if (int code = openPack(args[0], pack, reason)) return fail(code, args[0] + ": " + reason);
    return kExitOk;
}

}  // namespace

int listPack(const ToolArguments& arguments, ToolPlatform&) {
    const std::vector<std::string>& args = arguments.operands;
    PackFile pack;
    if (int code = openFirstOperand(args, 1, "list needs one pack", pack)) return code;
    for (uint32_t i = 0; i < pack.header.entryCount; ++i) {
        const PackEntry& e = pack.directory[i];
        std::printf("index=%u type=%u alpha=%u offset=%u size=%u\n", i, e.type, e.alphaMode,
                    e.offset, e.size);
    }
    return kExitOk;
}

int infoPack(const ToolArguments& arguments, ToolPlatform& platform) {
    const std::vector<std::string>& args = arguments.operands;
    const bool json = arguments.json;
    PackFile pack;
    if (int code = openFirstOperand(args, 1, "info needs one pack", pack)) return code;
    std::string reason;
    Ms3dModel model;
    std::vector<TextureInfo> textures;
    if (!readContents(pack, platform, model, textures, reason))
        return fail(kExitInvalid, args[0] + ": " + reason);
    if (json) {
        printJson(pack, model, textures);
    } else {
        printText(pack, args[0], model, textures);
    }
    return kExitOk;
}

int extractPack(const ToolArguments& arguments, ToolPlatform&) {
    const std::vector<std::string>& args = arguments.operands;
    PackFile pack;
    if (int code = openFirstOperand(args, 2, "extract needs a pack and a folder", pack))
        return code;
    const std::filesystem::path folder(args[1]);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error))
        return fail(kExitUsage, args[1] + ": cannot be made a folder");

    for (uint32_t entry = 0; entry < pack.header.entryCount; ++entry) {
        const int32_t i = static_cast<int32_t>(entry);
        std::vector<unsigned char> bytes;
        if (!entryBytes(pack, i, bytes))
            return fail(kExitInvalid, args[0] + ": " + entryOutside(i));
        // Names are ours, from the entry's place and kind, never from anything in the pack.
        std::string name = "model.ms3d";
        if (entry > 0) {
            const uint32_t type = pack.directory[entry].type;
            std::string extension = type == kEntryTga ? "tga" : "bin";
            if (type == kEntryCompressed && *pictureKind(bytes.data(), bytes.size()))
                extension = pictureKind(bytes.data(), bytes.size());
            name = "texture-" + std::to_string(entry - 1) + "." + extension;
        }
        const std::string path = (folder / name).string();
        if (!writeFileBytes(path, bytes)) return fail(kExitUsage, path + ": cannot be written");
        std::printf("%s\n", path.c_str());
    }
    return kExitOk;
}

}  // namespace es
