#include "city/PackPath.h"

#include <cstring>

namespace es {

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
