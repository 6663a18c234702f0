// Reading a texture's size the way the saver reads the texture, without OpenGL: TGA images through
// the saver's TGA reader, compressed pictures through the platform's picture decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

namespace es {

struct ToolPlatform;

struct ImageSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// Reads a TGA image from the stream's position. On failure `failure` is the reader's message.
bool probeTga(std::istream& stream, ToolPlatform& platform, ImageSize& size, std::string& failure);
// Decodes a whole compressed picture file. On failure `failure` gives the reason where the
// picture's header shows it (pictureFault), else says that it does not decode (the decoder has
// no message of its own).
bool probePicture(const unsigned char* bytes, size_t count, ToolPlatform& platform, ImageSize& size,
                  std::string& failure);
// Why the saver refuses an image of this size, naming its limit ("4097 × 1 pixels: wider than the
// 4096 the saver draws"); "" when it takes it.
std::string sideFault(uint32_t width, uint32_t height);
// Why the saver's decoder refuses a JPEG or PNG, from its header: a side beyond the limit, or a
// JPEG in a colour space it does not decode; "" when the header shows no such reason.
std::string pictureFault(const unsigned char* bytes, size_t count);
// The kind of a compressed picture by its signature: "jpg", "png", or "" for neither.
const char* pictureKind(const unsigned char* bytes, size_t count);

}  // namespace es
