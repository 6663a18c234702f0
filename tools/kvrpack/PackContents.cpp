#include "kvrpack/PackContents.h"

#include "kvrpack/ToolPlatform.h"

namespace es {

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
                  std::vector<TextureInfo>& textures, std::string& failure) {
    if (!pack.seekEntry(0)) {
        failure =
            pack.header.entryCount == 0 ? "the pack has no entries, so no model" : entryOutside(0);
        return false;
    }
    platform.clear();
    if (!model.read(pack.stream)) {
        failure = "model: " + platform.firstMessage();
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
                failure = "entry " + std::to_string(entry) + ": " + why;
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
