#include "kvrpack/PackOutput.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "packwriter/FileBytes.h"

namespace es {

namespace {

namespace fs = std::filesystem;

std::string kindOf(const fs::file_status& status) {
    switch (status.type()) {
        case fs::file_type::directory: return "a folder";
        case fs::file_type::character: return "a character device";
        case fs::file_type::block: return "a block device";
        case fs::file_type::fifo: return "a FIFO";
        case fs::file_type::socket: return "a socket";
        default: return "not a regular file";
    }
}

bool namedKvr(const std::string& path) {
    std::string extension = fs::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".kvr";
}

bool beginsLikeAPack(const std::string& path) {
    char magic[4] = {};
    std::ifstream in(path, std::ios::binary);
    return in.read(magic, sizeof magic) && std::memcmp(magic, "KVRF", sizeof magic) == 0;
}

}  // namespace

std::string outputRefusal(const std::string& path, bool force, const std::string& order) {
    std::error_code error;
    std::string target;
    const bool writable = writeTarget(path, target);
    const bool linked = fs::is_symlink(fs::symlink_status(path, error));
    std::string output = "the output " + path;
    if (linked && target == path)
        return output + " is a symbolic link to nothing (or a loop of links); nothing was written";
    if (linked) output += " (a symbolic link to " + target + ")";
    const std::string unwritten = "; nothing was written";
    if (!writable)
        return output + " is " + kindOf(fs::status(target, error)) + unwritten +
               ", not even with --force";
    const fs::file_status status = fs::status(target, error);
    if (force || status.type() == fs::file_type::not_found) return "";
    const std::string forced = " (--force replaces it)";
    const bool kvr = namedKvr(target);
    if (!beginsLikeAPack(target)) {
        const std::string first = kvr || order.empty() ? "" : "; the output comes first: " + order;
        return output + " is not a pack: it does not begin with \"KVRF\"" + unwritten + first +
               forced;
    }
    if (!kvr) return output + " is not named .kvr" + unwritten + forced;
    const fs::perms write =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((status.permissions() & write) == fs::perms::none)
        return output + " is read-only" + unwritten + forced;
    return "";
}

}  // namespace es
