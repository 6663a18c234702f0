#include "assets/TgaReader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <new>

#include "assets/EntryBuffer.h"
#include "base/TextureLimits.h"
#include "base/gl.h"
#include "base/platform.h"

namespace es {

namespace {

const unsigned char kUncompressedHeader[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const unsigned char kRunLengthHeader[12] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};

void report(const char* text, const char* caption = "ERROR") {
    platform().messageBox(text, caption, MessageOwner::None);
}

bool readBytes(std::istream& stream, unsigned char* bytes, size_t count) {
    return static_cast<bool>(
        stream.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(count)));
}

void dropPixels(TextureEntry& texture) {
    delete[] texture.pixels;
    texture.pixels = nullptr;
}

// Reports `text` and drops the half-filled pixel buffer.
bool failImage(TextureEntry& texture, const char* text) {
    report(text);
    dropPixels(texture);
    return false;
}

// The header's last six bytes, then the pixel buffer for the size they give.
bool readHeaderTail(TextureEntry& texture, std::istream& stream, uint32_t& bytesPerPixel,
                    size_t& imageSize) {
    dropPixels(texture);
    unsigned char info[6];
    if (!readBytes(stream, info, sizeof info)) {
        report("Could not read info header");
        return false;
    }
    texture.width = info[0] + 256u * info[1];
    texture.height = info[2] + 256u * info[3];
    texture.bitsPerPixel = info[4];
    // A side beyond the largest texture the show makes is refused before allocating its pixels.
    if (texture.width == 0 || texture.height == 0 || texture.width > kMaxTextureSide ||
        texture.height > kMaxTextureSide ||
        (texture.bitsPerPixel != 24 && texture.bitsPerPixel != 32)) {
        report("Invalid texture information");
        return false;
    }
    texture.format = texture.bitsPerPixel == 24 ? GL_RGB : GL_RGBA;
    bytesPerPixel = texture.bitsPerPixel / 8;
    imageSize = size_t{bytesPerPixel} * texture.width * texture.height;
    texture.pixels = new (std::nothrow) unsigned char[imageSize];
    if (!texture.pixels) {
        report("Could not allocate memory for image");
        return false;
    }
    return true;
}

}  // namespace

bool readTga(TextureEntry& texture, std::istream* stream) {
    dropPixels(texture);
    auto* file = stream ? dynamic_cast<std::filebuf*>(stream->rdbuf()) : nullptr;
    auto* entry = stream ? dynamic_cast<EntryBuffer*>(stream->rdbuf()) : nullptr;
    if (!stream || (file && !file->is_open()) || (entry && !entry->file.is_open())) {
        report("Could not open texture file");
        return false;
    }
    unsigned char header[12];
    if (!readBytes(*stream, header, sizeof header)) {
        report("Could not read file header");
        return false;
    }
    if (std::memcmp(header, kUncompressedHeader, sizeof header) == 0) {
        return readTgaUncompressed(texture, stream);
    }
    if (std::memcmp(header, kRunLengthHeader, sizeof header) == 0) {
        return readTgaRle(texture, stream);
    }
    report("TGA file be type 2 or type 10 ", "Invalid Image");
    return false;
}

bool readTgaUncompressed(TextureEntry& texture, std::istream* stream) {
    uint32_t bytesPerPixel = 0;
    size_t imageSize = 0;
    if (!readHeaderTail(texture, *stream, bytesPerPixel, imageSize)) {
        return false;
    }
    if (!readBytes(*stream, texture.pixels, imageSize)) {
        return failImage(texture, "Could not read image data");
    }
    for (size_t i = 0; i < imageSize; i += bytesPerPixel) {
        unsigned char blue = texture.pixels[i];
        texture.pixels[i] = texture.pixels[i + 2];
        texture.pixels[i + 2] = blue;
    }
    return true;
}

bool readTgaRle(TextureEntry& texture, std::istream* stream) {
    uint32_t bytesPerPixel = 0;
    size_t imageSize = 0;
    if (!readHeaderTail(texture, *stream, bytesPerPixel, imageSize)) {
        return false;
    }
    const uint32_t pixelCount = texture.width * texture.height;
    uint32_t pixelsDone = 0;
    size_t write = 0;
    unsigned char pixel[4] = {};

    // Stores the scratch pixel as red, green, blue (alpha); never past the buffer.
    auto store = [&]() {
        if (pixelsDone == pixelCount) {
            return false;
        }
        texture.pixels[write] = pixel[2];
        texture.pixels[write + 1] = pixel[1];
        texture.pixels[write + 2] = pixel[0];
        if (bytesPerPixel == 4) {
            texture.pixels[write + 3] = pixel[3];
        }
        write += bytesPerPixel;
        ++pixelsDone;
        return true;
    };

    do {
        unsigned char packet;
        if (!readBytes(*stream, &packet, 1)) {
            return failImage(texture, "Could not read RLE header");
        }
        if (packet < 128) {
            for (uint32_t i = 0; i <= packet; ++i) {
                if (!readBytes(*stream, pixel, bytesPerPixel)) {
                    return failImage(texture, "Could not read image data");
                }
                if (!store()) {
                    return failImage(texture, "Too many pixels read");
                }
            }
        } else {
            if (!readBytes(*stream, pixel, bytesPerPixel)) {
                return failImage(texture, "Could not read from file");
            }
            for (uint32_t i = 0; i < packet - 127u; ++i) {
                if (!store()) {
                    return failImage(texture, "Too many pixels read");
                }
            }
        }
    } while (pixelsDone < pixelCount);
    return true;
}

}  // namespace es
