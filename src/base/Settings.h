// The user's choices as the rest of the show reads them. The shell's store fills the record
// (registry on Windows, a key file on Linux); the world keeps a pointer to it.
#pragma once

#include <cstdint>

namespace es {

// The data folder always ends with this separator once the settings are loaded.
#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

constexpr int kPathBufferSize = 260;  // the data path and every pack path fit in this, NUL included

// Backgrounds: the stored BGType and the index of the dialog's list. The load rules keep BGType to
// these; below them the city draws no sky (see City::draw), and only fog switches fog on.
constexpr int32_t kBackgroundFog = 0;
constexpr int32_t kBackgroundSky = 1;
constexpr int32_t kBackgroundCount = 2;

struct Settings {
    int32_t NumDragons = 6;
    int32_t TrailLength = 50;
    bool WantTrail = false;
    int32_t BGType = kBackgroundSky;
    char dataPath[kPathBufferSize] = {};
};

}  // namespace es
