#include "packwriter/FileBytes.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace es {

namespace {

// Nothing our formats describe can be longer than their 32-bit sizes allow.
constexpr uint64_t kMaxFileBytes = 0xFFFFFFFFu;

}  // namespace

bool readFileBytes(const std::string& path, std::vector<unsigned char>& out) {
    out.clear();
    // Directories and devices open as streams too but have no length to take.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    if (length < 0 || static_cast<uint64_t>(length) > kMaxFileBytes) return false;
    in.seekg(0, std::ios::beg);
    out.resize(static_cast<size_t>(length));
    if (length > 0 && !in.read(reinterpret_cast<char*>(out.data()), length)) {
        out.clear();
        return false;
    }
    return true;
}

bool writeFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    // Written beside the target and renamed over it, so a failed write never leaves a cut file or
    // destroys the one that was there.
    const std::string partial = path + ".partial";
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    std::error_code error;
    if (file) std::filesystem::rename(partial, path, error);
    if (!file || error) {
        std::filesystem::remove(partial, error);
        return false;
    }
    return true;
}

}  // namespace es
