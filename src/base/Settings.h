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

struct Settings {
    int32_t NumDragons = 6;
    int32_t TrailLength = 50;
    bool WantTrail = false;
    int32_t BGType = 1;  // 0 fog, 1 sky; other values draw no sky (see City)
    char dataPath[kPathBufferSize] = {};
};

}  // namespace es
