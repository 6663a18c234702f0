#include "shell/linux/LoadFailure.h"

#include "shell/linux/ShellLog.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace es {

void reportLoadFailure(const char* reason, const char* dataPath) {
    ShellLog::error("the show could not be loaded from %s: %s", dataPath,
                    reason ? reason : "a pack file is missing or damaged");
    struct stat info = {};
    if (stat(dataPath, &info) != 0) {
        ShellLog::error("the data folder %s cannot be opened: %s", dataPath, std::strerror(errno));
    } else if (!S_ISDIR(info.st_mode)) {
        ShellLog::error("the data folder %s is not a folder", dataPath);
    }
}

}  // namespace es
