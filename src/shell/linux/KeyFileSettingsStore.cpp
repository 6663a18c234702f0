#include "shell/linux/KeyFileSettingsStore.h"

#include "shell/linux/ProgramFolder.h"
#include "shell/linux/RunOptions.h"

#include <glib/gstdio.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace es {

namespace {

constexpr const char kByteOrderMark[] = "\xEF\xBB\xBF";
// Symbolic links followed to the file a save replaces, as many as the kernel follows.
constexpr int kMaxLinkHops = 40;
// Permissions of a settings file the store creates.
constexpr mode_t kNewFileMode = 0644;

bool parses(const std::string& text) {
    GKeyFile* probe = g_key_file_new();
    const bool ok =
        g_key_file_load_from_data(probe, text.data(), text.size(), G_KEY_FILE_NONE, nullptr);
    g_key_file_free(probe);
    return ok;
}

bool isAbsolute(const char* path) { return path && path[0] == '/'; }

// Reads fd to its end but no further than limit bytes. False, with errno set, on a read error.
bool readAtMost(int fd, size_t limit, std::string& bytes) {
    bytes.resize(limit);
    size_t got = 0;
    while (got < limit) {
        const ssize_t count = read(fd, &bytes[got], limit - got);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        got += static_cast<size_t>(count);
    }
    bytes.resize(got);
    return true;
}

// The file that writing to path replaces: path itself, or the file its symbolic links lead to
// (which need not exist yet). False, with failure set, when the links cannot be followed.
bool followLinks(const std::string& path, std::string& target, std::string& failure) {
    target = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info;
        if (lstat(target.c_str(), &info) != 0) {
            if (errno == ENOENT || errno == ENOTDIR) return true;
            failure = target + ": " + std::strerror(errno);
            return false;
        }
        if (!S_ISLNK(info.st_mode)) return true;
        GError* error = nullptr;
        gchar* link = g_file_read_link(target.c_str(), &error);
        if (!link) {
            failure = error->message;
            g_error_free(error);
            return false;
        }
        if (g_path_is_absolute(link)) {
            target = link;
        } else {
            gchar* folder = g_path_get_dirname(target.c_str());
            gchar* joined = g_build_filename(folder, link, nullptr);
            target = joined;
            g_free(joined);
            g_free(folder);
        }
        g_free(link);
    }
    failure = path + ": " + std::strerror(ELOOP);
    return false;
}

}  // namespace

KeyFileSettingsStore::KeyFileSettingsStore(std::string filePath)
    : path(std::move(filePath)), file(g_key_file_new()) {}

KeyFileSettingsStore::~KeyFileSettingsStore() { g_key_file_free(file); }

std::string KeyFileSettingsStore::defaultPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    if (config && isAbsolute(config)) {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        folder = std::string(home && *home ? home : g_get_home_dir()) + "/.config";
    }
    return folder + "/emberspire/settings.ini";
}

void KeyFileSettingsStore::reset() {
    g_key_file_free(file);
    file = g_key_file_new();
}

void KeyFileSettingsStore::parse(const char* data, size_t size) {
    reset();
    // Editors that mark their UTF-8 put the mark before the group line, where GKeyFile refuses it.
    const size_t markLength = sizeof kByteOrderMark - 1;
    if (size >= markLength && std::memcmp(data, kByteOrderMark, markLength) == 0) {
        data += markLength;
        size -= markLength;
    }
    const GKeyFileFlags flags =
        static_cast<GKeyFileFlags>(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS);
    if (g_key_file_load_from_data(file, data, size, flags, nullptr)) return;

    // Keep blank and comment lines, group lines that parse, and key lines under a group that parse
    // on their own; drop the others.
    std::string kept;
    bool inGroup = false;
    size_t start = 0;
    while (start < size) {
        const char* lineStart = data + start;
        const void* newline = std::memchr(lineStart, '\n', size - start);
        const size_t length =
            newline ? static_cast<const char*>(newline) - lineStart : size - start;
        std::string line(lineStart, length);
        start += length + 1;

        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') {
            kept += line + "\n";
        } else if (line[first] == '[') {
            if (parses(line + "\n")) {
                kept += line + "\n";
                inGroup = true;
            }
        } else if (inGroup && parses("[g]\n" + line + "\n")) {
            kept += line + "\n";
        }
    }
    if (!g_key_file_load_from_data(file, kept.data(), kept.size(), flags, nullptr)) reset();
}

void KeyFileSettingsStore::refuse(const std::string& reason) {
    state = FileState::Refused;
    refusal = reason;
}

void KeyFileSettingsStore::readFile() {
    reset();
    state = FileState::Missing;
    refusal.clear();
    // Looked at before it is opened, so that no device is ever opened. A folder on the way that
    // is not one means there is no file, as a missing folder does; saving then says why.
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) refuse(std::strerror(errno));
        return;
    }
    if (!S_ISREG(info.st_mode)) return refuse("not a regular file");
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) refuse(std::strerror(errno));
        return;
    }
    // The file may have been replaced since it was looked at.
    std::string bytes;
    if (fstat(fd, &info) != 0) {
        refuse(std::strerror(errno));
    } else if (!S_ISREG(info.st_mode)) {
        refuse("not a regular file");
    } else if (!readAtMost(fd, kMaxSettingsFileSize + 1, bytes)) {
        refuse(std::strerror(errno));
    } else if (bytes.size() > kMaxSettingsFileSize) {
        refuse("larger than " + std::to_string(kMaxSettingsFileSize) + " bytes");
    }
    close(fd);
    if (state == FileState::Refused) return;
    state = FileState::Read;
    parse(bytes.data(), bytes.size());
}

void KeyFileSettingsStore::beginRead() {
    notices.clear();
    readFile();
    if (state == FileState::Refused)
        notices.push_back(path + ": " + refusal + "; using the default settings");
}

bool KeyFileSettingsStore::readNumber(const char* name, int32_t& value) {
    GError* error = nullptr;
    const gint number = g_key_file_get_integer(file, kKeyFileGroup, name, &error);
    if (error) {
        g_error_free(error);
        return false;
    }
    value = number;
    return true;
}

bool KeyFileSettingsStore::readText(const char* name, char* buffer, size_t size) {
    gchar* text = g_key_file_get_string(file, kKeyFileGroup, name, nullptr);
    if (!text) return false;
    const size_t length = std::strlen(text);
    const bool fits = length > 0 && length < size;
    if (fits) {
        std::memcpy(buffer, text, length + 1);
    } else if (length == 0) {
        notices.push_back(path + ": " + name + " is empty; using the default");
    } else {
        notices.push_back(path + ": " + name + " is longer than " +
                          std::to_string(size > 0 ? size - 1 : 0) +
                          " characters; using the default");
    }
    g_free(text);
    return fits;
}

void KeyFileSettingsStore::endRead() {}

bool KeyFileSettingsStore::beginWrite() {
    readFile();
    if (state == FileState::Refused) {
        failure =
            path + " was not read (" + refusal + "), and saving over it would lose what it holds.";
        return false;
    }
    std::string reason;
    if (!followLinks(path, target, reason)) {
        failure = path + " cannot be written: " + reason;
        return false;
    }
    gchar* folder = g_path_get_dirname(target.c_str());
    const bool made = g_mkdir_with_parents(folder, 0700) == 0;
    if (!made)
        failure = std::string("The folder ") + folder + " cannot be made: " + std::strerror(errno);
    g_free(folder);
    return made;
}

bool KeyFileSettingsStore::writeNumber(const char* name, int32_t value) {
    g_key_file_set_integer(file, kKeyFileGroup, name, value);
    return true;
}

bool KeyFileSettingsStore::endWrite() {
    struct stat info;
    const mode_t mode = stat(target.c_str(), &info) == 0 ? (info.st_mode & 07777) : kNewFileMode;
    if (writesSamples && samples == kSamplesAutomatic)
        g_key_file_remove_key(file, kKeyFileGroup, kValueSamples, nullptr);
    else if (writesSamples)
        g_key_file_set_integer(file, kKeyFileGroup, kValueSamples, samples);
    gsize length = 0;
    gchar* text = g_key_file_to_data(file, &length, nullptr);
    // A file that every later run would refuse to read is not written: the one there stays.
    if (length > kMaxSettingsFileSize) {
        failure = path + " was not replaced: with the values set it would be " +
                  std::to_string(length) + " bytes, and a settings file larger than " +
                  std::to_string(kMaxSettingsFileSize) + " bytes is not read.";
        g_free(text);
        return false;
    }
    // Written beside the file and renamed over it, with the permissions the file had.
    GError* error = nullptr;
    const bool written = g_file_set_contents_full(target.c_str(), text, static_cast<gssize>(length),
                                                  G_FILE_SET_CONTENTS_CONSISTENT, mode, &error);
    if (!written) {
        failure = path + " cannot be written: " + error->message;
        g_error_free(error);
    }
    g_free(text);
    return written;
}

void loadUserSettings(Settings& settings, bool& allMonitors, int32_t& samples) {
    KeyFileSettingsStore store;
    const std::string folder = defaultDataFolder();
    loadSettings(store, folder.c_str(), settings, allMonitors);
    samples = kSamplesAutomatic;
    int32_t stored = 0;
    if (store.readNumber(kValueSamples, stored)) {
        if (stored >= 0 && stored <= kMaxSamples)
            samples = stored;
        else
            store.notices.push_back(store.path + ": " + kValueSamples + " must be 0 to " +
                                    std::to_string(kMaxSamples) + "; using the default");
    }
    for (const std::string& notice : store.notices)
        std::fprintf(stderr, "emberspire: %s\n", notice.c_str());
}

bool saveUserSettings(const Settings& settings, bool allMonitors, int32_t samples,
                      std::string& failure) {
    KeyFileSettingsStore store;
    store.writesSamples = true;
    store.samples = samples;
    if (saveSettings(store, settings, allMonitors)) return true;
    failure = store.failure;
    return false;
}

}  // namespace es
