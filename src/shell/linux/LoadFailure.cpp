#include "shell/linux/LoadFailure.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace es {

void reportLoadFailure(const char* reason, const char* dataPath) {
    std::fprintf(stderr, "emberspire: the show could not be loaded from %s: %s\n", dataPath,
                 reason ? reason : "a pack file is missing or damaged");
    struct stat info = {};
    if (stat(dataPath, &info) != 0) {
        std::fprintf(stderr, "emberspire: the data folder %s cannot be opened: %s\n", dataPath,
                     std::strerror(errno));
    } else if (!S_ISDIR(info.st_mode)) {
        std::fprintf(stderr, "emberspire: the data folder %s is not a folder\n", dataPath);
    }
}

}  // namespace es
