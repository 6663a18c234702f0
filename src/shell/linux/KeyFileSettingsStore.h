// The Linux settings store: a key file, group [Emberspire], keys spelled as the registry values,
// read and written with GLib's GKeyFile. A damaged file costs only the values it damages.
#pragma once

#include "base/Settings.h"
#include "shell/common/SettingsRules.h"

#include <glib.h>

#include <string>

namespace es {

constexpr const char* kKeyFileGroup = "Emberspire";

struct KeyFileSettingsStore final : SettingsValueStore {
    // The file read and written; defaultPath() when none is given.
    std::string path;
    GKeyFile* file = nullptr;

    explicit KeyFileSettingsStore(std::string filePath = defaultPath());
    ~KeyFileSettingsStore() override;
    KeyFileSettingsStore(const KeyFileSettingsStore&) = delete;
    KeyFileSettingsStore& operator=(const KeyFileSettingsStore&) = delete;

    // $XDG_CONFIG_HOME/emberspire/settings.ini, with ~/.config when the variable is unset, empty
    // or not an absolute path.
    static std::string defaultPath();

    void beginRead() override;
    bool readNumber(const char* name, int32_t& value) override;
    bool readText(const char* name, char* buffer, size_t size) override;
    void endRead() override;

    // Reads what is there (keeping the user's dataPath, other keys and comments), sets the values,
    // then replaces the file at once through a temporary file, so a crash never leaves half a file.
    bool beginWrite() override;
    void writeNumber(const char* name, int32_t value) override;
    void endWrite() override;

    // Parses key-file text into `file`, keeping every line that GKeyFile accepts and dropping the
    // rest, so one bad line does not take the good ones with it.
    void parse(const char* data, size_t size);

private:
    void reset();
    void readFile();
};

// loadSettings / saveSettings over the user's key file, the data folder defaulting to
// defaultDataFolder().
void loadUserSettings(Settings& settings, bool& allMonitors);
void saveUserSettings(const Settings& settings, bool allMonitors);

// The data folder used when the settings name none, ending with the separator: the build's data
// folder for a program run from the build tree, else the installed one beside the program's prefix
// (<prefix>/share/emberspire/), else the installed one of the configured prefix.
std::string defaultDataFolder();

}  // namespace es
