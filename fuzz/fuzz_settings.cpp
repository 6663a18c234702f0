// The key-file settings store over a real settings.ini made from each input. A first byte below
// kKinds says what settings.ini is (a file, a link to one, a FIFO holding the rest, a link to
// /dev/zero, a folder, a link to nothing); any other input is the text of a plain file. The store
// loads it, saves over it and loads again. Nothing may crash, hang or allocate without bound;
// every loaded value obeys the rules; a file that was read keeps its values and its dataPath
// through the save, a link stays a link; anything that was refused, and a file that the save
// would grow past the size limit, is left as it was.
#include "shell/common/SettingsRules.h"
#include "shell/linux/KeyFileSettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

enum Kind : uint8_t { kFile, kLinkToFile, kFifo, kLinkToZero, kFolder, kLinkToNothing, kKinds };

constexpr const char* kDefaultFolder = "/usr/share/emberspire/";

struct Loaded {
    es::Settings settings;
    bool allMonitors = false;
    es::KeyFileSettingsStore::FileState state = es::KeyFileSettingsStore::FileState::Missing;
};

void clear();

// A folder of this process's own, on a memory filesystem when there is one: every save syncs.
// It goes when the fuzzer ends (kept in a plain array, which outlives every exit handler).
const char* folder() {
    static char made[64] = {};
    if (!made[0]) {
        struct stat info;
        const bool shm = stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode);
        std::strcpy(made, shm ? "/dev/shm/emberspire-fuzz-XXXXXX" : "/tmp/emberspire-fuzz-XXXXXX");
        if (!mkdtemp(made)) std::abort();
        std::atexit([] {
            clear();
            rmdir(made);
        });
    }
    return made;
}

std::string settingsPath() { return std::string(folder()) + "/settings.ini"; }
std::string targetPath() { return std::string(folder()) + "/target.ini"; }

std::string contents(const std::string& path) {
    std::string bytes;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return bytes;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<size_t>(got));
    close(fd);
    return bytes;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) std::abort();
    if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
    close(fd);
}

Loaded load() {
    Loaded loaded;
    es::KeyFileSettingsStore store(settingsPath());
    es::loadSettings(store, kDefaultFolder, loaded.settings, loaded.allMonitors);
    loaded.state = store.state;

    const es::Settings& s = loaded.settings;
    const size_t length = strnlen(s.dataPath, sizeof s.dataPath);
    if (length == 0 || length >= sizeof s.dataPath || s.dataPath[length - 1] != '/') std::abort();
    if (s.NumDragons < es::kMinDragons || s.NumDragons > es::kMaxDragons) std::abort();
    if (s.TrailLength > es::kMaxTrailLength) std::abort();
    if (s.WantTrail && s.TrailLength < es::kShortestDrawnTrail) std::abort();
    if (s.BGType < 0 || s.BGType >= es::kBackgroundCount) std::abort();
    return loaded;
}

bool same(const Loaded& a, const Loaded& b) {
    return a.settings.NumDragons == b.settings.NumDragons &&
           a.settings.TrailLength == b.settings.TrailLength &&
           a.settings.WantTrail == b.settings.WantTrail && a.settings.BGType == b.settings.BGType &&
           a.allMonitors == b.allMonitors &&
           std::strcmp(a.settings.dataPath, b.settings.dataPath) == 0;
}

// The kind of file at path itself (a link is a link), 0 when there is none.
mode_t typeOf(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

bool isLink(const std::string& path) { return typeOf(path) == S_IFLNK; }

void clear() {
    unlink(settingsPath().c_str());
    rmdir(settingsPath().c_str());
    unlink(targetPath().c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Kind kind = kFile;
    if (size > 0 && data[0] < kKinds) {
        kind = static_cast<Kind>(data[0]);
        ++data;
        --size;
    }
    clear();
    const std::string path = settingsPath();
    int fifoHolder = -1;
    switch (kind) {
        case kFile: writeFile(path, data, size); break;
        case kLinkToFile:
            writeFile(targetPath(), data, size);
            if (symlink("target.ini", path.c_str()) != 0) std::abort();
            break;
        case kFifo:
            if (mkfifo(path.c_str(), 0600) != 0) std::abort();
            // Held open for writing, filled as far as the pipe takes it without blocking.
            fifoHolder = open(path.c_str(), O_RDWR | O_NONBLOCK);
            if (fifoHolder < 0) std::abort();
            if (size > 0 && write(fifoHolder, data, size) < 0 && errno != EAGAIN) std::abort();
            break;
        case kLinkToZero:
            if (symlink("/dev/zero", path.c_str()) != 0) std::abort();
            break;
        case kFolder:
            if (mkdir(path.c_str(), 0700) != 0) std::abort();
            break;
        case kLinkToNothing:
            if (symlink("target.ini", path.c_str()) != 0) std::abort();
            break;
        default: break;
    }
    const bool linked = kind == kLinkToFile || kind == kLinkToNothing;
    // Only regular files are read back: the others never end or cannot be read.
    const bool regular = kind == kFile || kind == kLinkToFile;
    const std::string before = regular ? contents(path) : std::string();
    const mode_t type = typeOf(path);

    const Loaded first = load();
    es::KeyFileSettingsStore store(path);
    const bool saved = es::saveSettings(store, first.settings, first.allMonitors);

    using FileState = es::KeyFileSettingsStore::FileState;
    if (first.state == FileState::Refused) {
        // Refused on load, refused on save, and left exactly as it was.
        if (saved || store.failure.empty()) std::abort();
        if (typeOf(path) != type || (regular && contents(path) != before)) std::abort();
    } else if (!saved) {
        // Only a save that would grow the file past the size limit fails, leaving it as it was.
        if (store.failure.find(" was not replaced: ") == std::string::npos) std::abort();
        if (typeOf(path) != type || (regular && contents(path) != before)) std::abort();
    } else {
        if (linked && !isLink(path)) std::abort();
        const Loaded second = load();
        if (second.state != FileState::Read || !same(first, second)) std::abort();
    }
    if (fifoHolder >= 0) close(fifoHolder);
    return 0;
}
