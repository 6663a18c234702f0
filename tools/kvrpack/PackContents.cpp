#include "kvrpack/PackContents.h"

#include <algorithm>

#include "assets/LittleEndian.h"
#include "kvrpack/TextOut.h"
#include "kvrpack/TgaLayout.h"
#include "kvrpack/ToolPlatform.h"

namespace es {

namespace {

constexpr size_t kMs3dHeaderSize = 14;  // identifier and version

// Up to `count` bytes from the start of an entry, as far as the entry and the file go.
std::vector<unsigned char> entryHead(PackFile& pack, int32_t index, size_t count) {
    std::vector<unsigned char> bytes;
    pack.stream.clear();
    if (!pack.seekEntry(index)) return bytes;
    bytes.resize(std::min<size_t>(count, pack.directory[index].size));
    pack.stream.read(reinterpret_cast<char*>(bytes.data()),
                     static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(std::max<std::streamsize>(pack.stream.gcount(), 0)));
    pack.stream.clear();
    return bytes;
}

std::string entryPlace(const PackFile& pack, int32_t index) {
    const PackEntry& e = pack.directory[index];
    return ", in an entry of " + counted(e.size, "byte") + " at offset " +
           std::to_string(e.offset) + " of a file of " + counted(pack.fileSize, "byte");
}

std::string modelDetail(PackFile& pack) {
    const std::vector<unsigned char> head = entryHead(pack, 0, kMs3dHeaderSize);
    std::string text = "entry 0 (the model): ";
    if (head.size() < kMs3dHeaderSize) {
        text += "an MS3D model begins with a " + std::to_string(kMs3dHeaderSize) +
                "-byte identifier and version, and the entry holds " + counted(head.size(), "byte");
    } else {
        const std::string identifier(head.begin(), head.begin() + 10);
        const int32_t version = static_cast<int32_t>(readU32(head.data() + 10));
        if (identifier == "MS3D000000" && (version == 3 || version == 4)) {
            text += "the identifier and version are right, so the body is shorter than its " +
                    std::string("counts claim");
        } else {
            text += "identifier " + quoted(identifier) + ", version " + std::to_string(version) +
                    "; a model begins \"MS3D000000\" with version 3 or 4";
        }
    }
    return text + entryPlace(pack, 0);
}

std::string tgaDetail(PackFile& pack, int32_t index) {
    const std::vector<unsigned char> head = entryHead(pack, index, kTgaHeaderSize);
    std::string text = "entry " + std::to_string(index) + " (the texture of material " +
                       std::to_string(index - 1) + "): ";
    TgaHeader header;
    if (header.read(head.data(), head.size())) {
        if (!header.infoFault().empty()) text += header.infoFault() + "; ";
        text += "a TGA of " + header.describe();
    } else {
        text += "a TGA header is " + std::to_string(kTgaHeaderSize) + " bytes, the entry holds " +
                counted(head.size(), "byte");
    }
    return text + entryPlace(pack, index);
}

}  // namespace

bool entryBytes(PackFile& pack, int32_t index, std::vector<unsigned char>& bytes) {
    unsigned char* buffer = nullptr;
    if (!pack.readEntry(index, buffer)) return false;
    bytes.assign(buffer, buffer + pack.directory[index].size);
    delete[] buffer;
    return true;
}

std::string entryOutside(int32_t index) {
    return "entry " + std::to_string(index) + " lies outside the file";
}

bool readContents(PackFile& pack, ToolPlatform& platform, Ms3dModel& model,
                  std::vector<TextureInfo>& textures, std::string& failure, std::string* detail) {
    if (!pack.seekEntry(0)) {
        failure =
            pack.header.entryCount == 0 ? "the pack has no entries, so no model" : entryOutside(0);
        return false;
    }
    platform.clear();
    if (!model.read(pack.stream)) {
        failure = "model: " + platform.firstMessage();
        if (detail) *detail = modelDetail(pack);
        return false;
    }
    for (uint32_t entry = 1; entry < pack.header.entryCount; ++entry) {
        const int32_t i = static_cast<int32_t>(entry);
        TextureInfo texture;
        texture.index = entry - 1;
        texture.type = pack.directory[entry].type;
        texture.alphaMode = pack.directory[entry].alphaMode;
        std::string why;
        if (texture.type == kEntryTga) {
            if (!pack.seekEntry(i)) {
                failure = entryOutside(i);
                return false;
            }
            if (!probeTga(pack.stream, platform, texture.size, why)) {
                const std::vector<unsigned char> head = entryHead(pack, i, kTgaHeaderSize);
                failure = "entry " + std::to_string(entry) + ": " +
                          tgaRefusal(why, head.data(), head.size());
                if (detail) *detail = tgaDetail(pack, i);
                return false;
            }
        } else if (texture.type == kEntryCompressed) {
            std::vector<unsigned char> bytes;
            if (!entryBytes(pack, i, bytes)) {
                failure = entryOutside(i);
                return false;
            }
            if (!probePicture(bytes.data(), bytes.size(), platform, texture.size, why)) {
                failure = "entry " + std::to_string(entry) + ": " + why;
                return false;
            }
        }
        textures.push_back(texture);
    }
    return true;
}

}  // namespace es
