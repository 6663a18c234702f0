#include "kvrpack/PackDiagnosis.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "assets/LittleEndian.h"
#include "kvrpack/Kvrpack.h"
#include "kvrpack/TextOut.h"

namespace es {

namespace {

constexpr uint32_t kHeaderSize = 24;
constexpr uint32_t kEntrySize = 28;

// Why PackFile::open refused a readable file, looking at the same header fields it checks.
std::string whyNotAPack(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    in.seekg(0, std::ios::beg);
    unsigned char header[kHeaderSize] = {};
    if (length < static_cast<std::streamoff>(kHeaderSize) ||
        !in.read(reinterpret_cast<char*>(header), kHeaderSize))
        return "not a pack: " + counted(static_cast<uint64_t>(length < 0 ? 0 : length), "byte") +
               ", shorter than the " + std::to_string(kHeaderSize) + "-byte header";
    if (std::memcmp(header, "KVRF", 4) != 0) return "not a pack: it does not begin with \"KVRF\"";
    const uint32_t sizeCheck = readU32(header + 16);
    if (static_cast<uint64_t>(length) > 0xFFFFFFFFu)
        return "not a pack: longer than a pack can be (4 GiB - 1 bytes)";
    if (sizeCheck != ~static_cast<uint32_t>(length))
        return "not a pack: its size check is for " + counted(~sizeCheck, "byte") +
               " but the file has " + std::to_string(length);
    return "not a pack: its directory of " + counted(readU32(header + 12), "entry", "entries") +
           " cannot be held in memory";
}

}  // namespace

bool readableFile(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    return std::ifstream(path, std::ios::binary).is_open();
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

int openPack(const std::string& path, PackFile& pack, std::string& reason) {
    if (!readableFile(path)) {
        reason = "cannot be read";
        return kExitUsage;
    }
    if (!pack.open(path.c_str())) {
        reason = whyNotAPack(path);
        return kExitInvalid;
    }
    if (!pack.directory) {
        reason = "not a pack: its directory (" +
                 counted(pack.header.entryCount, "entry", "entries") + " of " +
                 std::to_string(kEntrySize) + " bytes at offset " +
                 std::to_string(pack.header.directoryOffset) + ") runs past the end of the file (" +
                 counted(pack.fileSize, "byte") + ")";
        pack.close();
        return kExitInvalid;
    }
    return kExitOk;
}

}  // namespace es
