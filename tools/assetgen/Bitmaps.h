// The program's own pictures: the smoke sprite strip (bitmap 106), the settings dialog's title
// picture (bitmap 107) and the icon.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "assetgen/Image.h"

namespace es {

// 64 x 16: four soft grey puffs on black, brightest in the middle.
Image makeSmokeSprite();
// 270 x 300: a dragon over the city under the green sky, rendered from the packs in dataDir, with
// the name "Emberspire".
bool makeTitlePicture(const std::string& dataDir, Image& out);
// The icon at each size (16 x 16 and 32 x 32 for the saver's own), RGBA.
std::vector<Image> makeIconImages(std::initializer_list<int32_t> sizes = {16, 32});

}  // namespace es
