#include "shell/headless/PngShot.h"

#include "shell/linux/ShellLog.h"

#include <cstdio>

#include "shell/linux/PictureFiles.h"

namespace es {

void PngShot::reserve(int32_t w, int32_t h) {
    width = w;
    height = h;
    const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    rgba.assign(pixels * 4, 0);
    rgb.assign(pixels * 3, 0);
}

bool PngShot::write(const std::string& path) {
    // The clear colour's alpha is 0, so the frame's alpha says nothing about what is seen: drop it.
    const size_t w = static_cast<size_t>(width);
    for (int32_t row = 0; row < height; ++row) {
        const unsigned char* from = rgba.data() + static_cast<size_t>(height - 1 - row) * w * 4;
        unsigned char* to = rgb.data() + static_cast<size_t>(row) * w * 3;
        for (size_t x = 0; x < w; ++x) {
            to[x * 3 + 0] = from[x * 4 + 0];
            to[x * 3 + 1] = from[x * 4 + 1];
            to[x * 3 + 2] = from[x * 4 + 2];
        }
    }
    if (!writePngFile(path, rgb.data(), width, height, 3)) {
        ShellLog::error("cannot write %s", path.c_str());
        return false;
    }
    return true;
}

}  // namespace es
