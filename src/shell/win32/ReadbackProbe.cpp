#include "shell/win32/ReadbackProbe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/LittleEndian.h"
#include "base/OptionParser.h"
#include "base/gl.h"
#include "shell/win32/TestSwitch.h"

namespace es {

namespace {

// A 24-bit bottom-up BMP; OpenGL's rows already come bottom row first.
bool writeBmp(const char* path, const unsigned char* rgba, int32_t width, int32_t height) {
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(height);
    unsigned char header[54] = {};
    header[0] = 'B';
    header[1] = 'M';
    writeU32(header + 2, 54 + imageBytes);
    writeU32(header + 10, 54);
    writeU32(header + 14, 40);
    writeU32(header + 18, static_cast<uint32_t>(width));
    writeU32(header + 22, static_cast<uint32_t>(height));
    writeU16(header + 26, 1);
    writeU16(header + 28, 24);
    writeU32(header + 34, imageBytes);
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header;
    std::vector<unsigned char> row(rowBytes, 0);
    for (int32_t y = 0; ok && y < height; ++y) {
        const unsigned char* source = rgba + static_cast<size_t>(y) * width * 4;
        for (int32_t x = 0; x < width; ++x) {
            row[x * 3 + 0] = source[x * 4 + 2];
            row[x * 3 + 1] = source[x * 4 + 1];
            row[x * 3 + 2] = source[x * 4 + 0];
        }
        ok = std::fwrite(row.data(), 1, rowBytes, file) == rowBytes;
    }
    return std::fclose(file) == 0 && ok;
}

}  // namespace

bool parseReadbackSwitch(const char* text, char* folder, int folderSize, int32_t& frame) {
    if (!text) return false;
    const char* colon = std::strrchr(text, ':');
    if (!colon || colon == text || colon[1] == '\0') return false;
    int64_t value = 0;
    std::string error;
    if (!readInteger("the read-back frame", colon + 1, 1, 1000000, value, error)) return false;
    const size_t length = static_cast<size_t>(colon - text);
    if (length + 1 > static_cast<size_t>(folderSize)) return false;
    std::memcpy(folder, text, length);
    folder[length] = '\0';
    frame = static_cast<int32_t>(value);
    return true;
}

void ReadbackProbe::configure() {
    armed =
        parseReadbackSwitch(testSwitch("EMBERSPIRE_READBACK"), folder, sizeof folder, targetFrame);
    frame = 0;
}

void ReadbackProbe::afterFrame(int32_t width, int32_t height, bool preview) {
    if (!armed) return;
    if (++frame != targetFrame) return;
    armed = false;
    if (width <= 0 || height <= 0) return;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

    char path[300];
    std::snprintf(path, sizeof path, "%s\\readback.bmp", folder);
    if (!writeBmp(path, pixels.data(), width, height)) return;
    std::snprintf(path, sizeof path, "%s\\readback.txt", folder);
    std::FILE* status = std::fopen(path, "w");
    if (!status) return;
    std::fprintf(status, "frame %d\nwidth %d\nheight %d\nmode %s\n", frame, width, height,
                 preview ? "preview" : "fullscreen");
    std::fclose(status);
}

}  // namespace es
