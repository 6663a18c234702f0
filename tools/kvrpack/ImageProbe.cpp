#include "kvrpack/ImageProbe.h"

#include <cstring>

#include "assets/TgaReader.h"
#include "kvrpack/ToolPlatform.h"

namespace es {

bool probeTga(std::istream& stream, ToolPlatform& platform, ImageSize& size, std::string& failure) {
    platform.clear();
    TextureEntry texture;
    if (!readTga(texture, &stream)) {
        failure =
            platform.messages.empty() ? "the TGA image cannot be read" : platform.firstMessage();
        return false;
    }
    size.width = texture.width;
    size.height = texture.height;
    return true;
}

bool probePicture(const unsigned char* bytes, size_t count, ToolPlatform& platform, ImageSize& size,
                  std::string& failure) {
    DecodedPicture picture;
    if (count > 0xFFFFFFFFu ||
        !platform.decodePicture(bytes, static_cast<uint32_t>(count), picture)) {
        failure = "the picture cannot be decoded";
        return false;
    }
    size.width = static_cast<uint32_t>(picture.width);
    size.height = static_cast<uint32_t>(picture.height);
    platform.releasePicture(picture);
    return true;
}

const char* pictureKind(const unsigned char* bytes, size_t count) {
    static const unsigned char jpeg[3] = {0xFF, 0xD8, 0xFF};
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (count >= sizeof jpeg && std::memcmp(bytes, jpeg, sizeof jpeg) == 0) return "jpg";
    if (count >= sizeof png && std::memcmp(bytes, png, sizeof png) == 0) return "png";
    return "";
}

}  // namespace es
