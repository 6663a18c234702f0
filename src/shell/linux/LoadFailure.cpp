#include "shell/linux/LoadFailure.h"

#include "assets/PackShelf.h"
#include "base/Settings.h"
#include "scene/Scene.h"
#include "shell/linux/ShellLog.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace es {

void reportLoadFailure(const char* reason, const Settings& settings) {
    const char* dataPath = settings.dataPath;
    ShellLog::error("the show could not be loaded from %s: %s", dataPath,
                    reason ? reason : "a pack file is missing or damaged");
    struct stat info = {};
    if (stat(dataPath, &info) != 0) {
        ShellLog::error("the data folder %s cannot be opened: %s", dataPath, std::strerror(errno));
        return;
    }
    if (!S_ISDIR(info.st_mode)) {
        ShellLog::error("the data folder %s is not a folder", dataPath);
        return;
    }
    char paths[PackShelf::kCapacity][kPathBufferSize];
    const int32_t count = Scene::packPaths(settings, paths);
    for (int32_t i = 0; i < count; ++i) {
        if (stat(paths[i], &info) == 0 && !S_ISREG(info.st_mode))
            ShellLog::error("%s cannot be read: not a regular file", paths[i]);
    }
}

}  // namespace es
