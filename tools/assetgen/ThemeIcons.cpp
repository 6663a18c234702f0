#include "assetgen/ThemeIcons.h"

#include <cstdio>

#include "assetgen/Bitmaps.h"
#include "shell/linux/PictureFiles.h"

namespace es {

std::string themeIconPath(const std::string& folder, int32_t size) {
    return folder + "/emberspire-" + std::to_string(size) + ".png";
}

bool writeThemeIcons(const std::string& folder) {
    const std::vector<Image> images =
        makeIconImages({kThemeIconSizes[0], kThemeIconSizes[1], kThemeIconSizes[2]});
    for (const Image& image : images) {
        const std::string path = themeIconPath(folder, image.width);
        if (!writePngFile(path, image.pixels.data(), image.width, image.height, image.channels)) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace es
