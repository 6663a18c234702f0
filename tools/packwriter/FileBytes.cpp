#include "packwriter/FileBytes.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace es {

namespace {

namespace fs = std::filesystem;

// Nothing our formats describe can be longer than their 32-bit sizes allow.
constexpr uint64_t kMaxFileBytes = 0xFFFFFFFFu;

// Nothing there, or a regular file: what a write may put in place or replace.
bool replaceable(const fs::file_status& status) {
    return status.type() == fs::file_type::not_found || fs::is_regular_file(status);
}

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

bool writeTarget(const std::string& path, std::string& target) {
    std::error_code error;
    target = path;
    const fs::file_status status = fs::symlink_status(path, error);
    if (!fs::is_symlink(status)) return replaceable(status);
    // canonical fails for a link to nothing and for a loop.
    const fs::path resolved = fs::canonical(path, error);
    if (error) return false;
    target = resolved.string();
    return fs::is_regular_file(fs::status(target, error));
}

bool writeFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::string target;
    if (!writeTarget(path, target)) return false;
    // Written beside the target and renamed over it, so a failed write never leaves a cut file or
    // destroys the one that was there. A stale partial file of ours is overwritten; anything else
    // of that name (a FIFO would hold the write up) is left alone.
    const std::string partial = target + ".partial";
    std::error_code missing;
    if (!replaceable(fs::symlink_status(partial, missing))) return false;
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    // The file replaced keeps its permissions.
    std::error_code error;
    const fs::file_status old = fs::status(target, missing);
    if (file && fs::is_regular_file(old)) fs::permissions(partial, old.permissions(), error);
    if (file && !error) fs::rename(partial, target, error);
    if (!file || error) {
        fs::remove(partial, error);
        return false;
    }
    return true;
}

}  // namespace es
