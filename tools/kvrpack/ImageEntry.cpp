#include "kvrpack/ImageEntry.h"

#include <cstdio>
#include <utility>

#include "assets/PackFile.h"
#include "kvrpack/ImageProbe.h"
#include "kvrpack/JpegDensity.h"
#include "kvrpack/Kvrpack.h"
#include "kvrpack/PngConversion.h"
#include "kvrpack/TgaLayout.h"

namespace es {

namespace {

bool powerOfTwo(uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

}  // namespace

int convertImage(const std::string& label, uint32_t alphaMode, ToolPlatform& platform,
                 std::vector<unsigned char>& bytes, uint32_t& type) {
    ImageSize size;
    std::string failure;
    if (type == kEntryTga) {
        std::vector<std::string> changes;
        if (!prepareTga(bytes, platform, size, changes, failure))
            return fail(kExitInvalid, label + ": " + failure);
        for (const std::string& change : changes)
            std::printf("%s: %s, as the saver shows TGA images that way\n", label.c_str(),
                        change.c_str());
    } else {
        if (!probePicture(bytes.data(), bytes.size(), platform, size, failure))
            return fail(kExitInvalid, label + ": " + failure);
        if (std::string(pictureKind(bytes.data(), bytes.size())) == "png") {
            std::vector<unsigned char> tga;
            std::string note;
            if (!pngToTga(bytes, alphaMode, tga, size, note, failure))
                return fail(kExitInvalid, label + ": " + failure);
            std::printf("%s: written as %s, since Windows decodes no PNG entries\n", label.c_str(),
                        note.c_str());
            bytes = std::move(tga);
            type = kEntryTga;
        } else {
            JpegDensity density;
            density.read(bytes.data(), bytes.size());
            if (!density.is96Dpi() && setDensity96(bytes))
                std::printf(
                    "%s: it stored %s, now 96 dpi, so that Windows gives the texture its "
                    "%u x %u pixels too\n",
                    label.c_str(), density.describe().c_str(), size.width, size.height);
        }
    }
    if (!powerOfTwo(size.width) || !powerOfTwo(size.height))
        std::fprintf(
            stderr,
            "kvrpack: warning: %s is %u x %u; OpenGL 1.1 textures need power-of-two sides\n",
            label.c_str(), size.width, size.height);
    return kExitOk;
}

}  // namespace es
