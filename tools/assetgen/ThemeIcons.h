// The theme icons software centres list the program with: the saver's ember drawn again at 64, 128
// and 256 pixels and written as PNG files.
#pragma once

#include <cstdint>
#include <string>

namespace es {

constexpr int32_t kThemeIconSizes[] = {64, 128, 256};

// The PNG file of the icon at size pixels, inside folder.
std::string themeIconPath(const std::string& folder, int32_t size);

// Writes emberspire-<size>.png for every size into folder. False, with a message on stderr, when
// one cannot be written.
bool writeThemeIcons(const std::string& folder);

}  // namespace es
