// What the fuzz targets share: a platform that decodes like the Linux one but keeps quiet, a
// pack file in memory with a path, and a bound on the image sizes an input may claim, so that a
// 4-byte field cannot make one run allocate gigabytes (the readers would, and then fail).
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/linux/LinuxPlatform.h"

namespace es::fuzz {

struct QuietPlatform final : LinuxPlatform {
    QuietPlatform() { maxPictureSide = 1024; }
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

constexpr uint64_t kMaxImageBytes = 16u << 20;

// True when a TGA header at `data` claims more pixel bytes than runs may allocate.
inline bool tgaTooLarge(const uint8_t* data, size_t size) {
    if (size < 18) return false;
    const uint64_t width = data[12] | data[13] << 8;
    const uint64_t height = data[14] | data[15] << 8;
    return width * height * 4 > kMaxImageBytes;
}

inline uint32_t u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// True when any TGA entry of a pack claims more than runs may allocate.
inline bool packHasLargeTga(const uint8_t* data, size_t size) {
    if (size < 24) return false;
    const uint64_t count = u32(data + 12);
    const uint64_t directory = u32(data + 20);
    for (uint64_t i = 0; i < count && directory + (i + 1) * 28 <= size; ++i) {
        const uint8_t* entry = data + directory + i * 28;
        const uint64_t offset = u32(entry + 4);
        if (u32(entry + 8) == 1 && offset < size && tgaTooLarge(data + offset, size - offset)) {
            return true;
        }
    }
    return false;
}

}  // namespace es::fuzz
