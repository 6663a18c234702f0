#include "base/DataPath.h"

#include <cstring>

namespace es {

bool endWithSeparator(char* path, size_t size) {
    const size_t length = std::strlen(path);
    if (length > 0 && path[length - 1] == kPathSeparator) return true;
    if (length + 2 > size) return false;
    path[length] = kPathSeparator;
    path[length + 1] = '\0';
    return true;
}

bool packPath(const Settings& settings, const char* name, char (&out)[kPathBufferSize]) {
    out[0] = '\0';
    const void* end = std::memchr(settings.dataPath, '\0', kPathBufferSize);
    if (!end) return false;
    const size_t folder = static_cast<const char*>(end) - settings.dataPath;
    const size_t file = std::strlen(name);
    if (folder + file >= static_cast<size_t>(kPathBufferSize)) return false;
    std::memcpy(out, settings.dataPath, folder);
    std::memcpy(out + folder, name, file + 1);
    return true;
}

}  // namespace es
