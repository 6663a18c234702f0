// The TGA reader on arbitrary bytes.
#include <cstdint>
#include <sstream>
#include <string>

#include "assets/TgaReader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    es::fuzz::quietPlatform();
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    es::TextureEntry texture;
    if (es::readTga(texture, &stream) && !texture.pixels) __builtin_trap();
    texture.release();
    return 0;
}
