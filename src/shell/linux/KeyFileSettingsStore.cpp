#include "shell/linux/KeyFileSettingsStore.h"

#include <glib/gstdio.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace es {

namespace {

// Larger files are not settings anyone wrote; they are ignored like an unreadable one.
constexpr gsize kMaxFileSize = 64 * 1024;

bool parses(const std::string& text) {
    GKeyFile* probe = g_key_file_new();
    const bool ok = g_key_file_load_from_data(probe, text.data(), text.size(), G_KEY_FILE_NONE, nullptr);
    g_key_file_free(probe);
    return ok;
}

bool isAbsolute(const char* path) { return path && path[0] == '/'; }

bool isDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder of the running program, without a trailing separator; empty when unknown.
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

void KeyFileSettingsStore::readFile() {
    gchar* contents = nullptr;
    gsize length = 0;
    if (g_file_get_contents(path.c_str(), &contents, &length, nullptr) && length <= kMaxFileSize)
        parse(contents, length);
    else
        reset();
    g_free(contents);
}

void KeyFileSettingsStore::beginRead() { readFile(); }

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
    const bool fits = size > 0 && length < size;
    if (fits) std::memcpy(buffer, text, length + 1);
    g_free(text);
    return fits;
}

void KeyFileSettingsStore::endRead() {}

bool KeyFileSettingsStore::beginWrite() {
    gchar* folder = g_path_get_dirname(path.c_str());
    const bool ok = g_mkdir_with_parents(folder, 0700) == 0;
    g_free(folder);
    if (!ok) return false;
    readFile();
    return true;
}

void KeyFileSettingsStore::writeNumber(const char* name, int32_t value) {
    g_key_file_set_integer(file, kKeyFileGroup, name, value);
}

void KeyFileSettingsStore::endWrite() {
    gsize length = 0;
    gchar* text = g_key_file_to_data(file, &length, nullptr);
    // Written beside the file and renamed over it.
    g_file_set_contents_full(path.c_str(), text, static_cast<gssize>(length),
                             G_FILE_SET_CONTENTS_CONSISTENT, 0644, nullptr);
    g_free(text);
}

void loadUserSettings(Settings& settings, bool& allMonitors) {
    KeyFileSettingsStore store;
    const std::string folder = defaultDataFolder();
    loadSettings(store, folder.c_str(), settings, allMonitors);
}

void saveUserSettings(const Settings& settings, bool allMonitors) {
    KeyFileSettingsStore store;
    saveSettings(store, settings, allMonitors);
}

std::string defaultDataFolder() {
    const std::string program = programFolder();
    if (!program.empty() && program == EMBERSPIRE_BUILD_BIN_DIR)
        return std::string(EMBERSPIRE_BUILD_DATA_DIR) + "/";
    if (!program.empty()) {
        const std::string beside = program + "/../share/emberspire";
        if (isDirectory(beside)) {
            char* resolved = realpath(beside.c_str(), nullptr);
            std::string folder = resolved ? resolved : beside;
            std::free(resolved);
            return folder + "/";
        }
    }
    return std::string(EMBERSPIRE_INSTALL_DATA_DIR) + "/";
}

}  // namespace es
