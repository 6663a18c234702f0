#include "shell/linux/ProgramFolder.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace es {

std::string programFolder() {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return std::string();
    buffer[length] = '\0';
    char* slash = std::strrchr(buffer, '/');
    if (!slash) return std::string();
    *slash = '\0';
    return buffer;
}

std::string defaultDataFolder() {
    const std::string program = programFolder();
    if (!program.empty()) {
        // A build folder (it holds CMakeCache.txt) keeps the packs it makes in data/ beside bin/;
        // told apart at run time, so that no build folder's path is compiled in.
        struct stat info;
        const bool inBuild = stat((program + "/../CMakeCache.txt").c_str(), &info) == 0;
        const std::string beside = program + (inBuild ? "/../data" : "/../share/emberspire");
        if (stat(beside.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            char* resolved = realpath(beside.c_str(), nullptr);
            std::string folder = resolved ? resolved : beside;
            std::free(resolved);
            return folder + "/";
        }
    }
    return std::string(EMBERSPIRE_INSTALL_DATA_DIR) + "/";
}

}  // namespace es
