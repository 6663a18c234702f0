// What the fuzz targets share: a platform that decodes like the Linux one but keeps quiet, and a
// pack file in memory with a path. The readers' own size limits are the only bound on what an
// input may make them allocate; the runs' memory limits catch any input that gets past them.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/linux/LinuxPlatform.h"

namespace es::fuzz {

struct QuietPlatform final : LinuxPlatform {
    void messageBox(const char*, const char*, MessageOwner) override {}
    void requestQuit() override {}
};

inline QuietPlatform& quietPlatform() {
    static QuietPlatform platform;
    setPlatform(&platform);
    return platform;
}

// An in-memory file holding the current input, reachable by path.
struct MemoryFile {
    int fd = memfd_create("es-fuzz", 0);
    std::string path = "/proc/self/fd/" + std::to_string(fd);

    bool hold(const uint8_t* data, size_t size) {
        if (fd < 0 || ftruncate(fd, 0) != 0) return false;
        return size == 0 || pwrite(fd, data, size, 0) == static_cast<ssize_t>(size);
    }
};

}  // namespace es::fuzz
