// The Linux settings store: a key file, group [Emberspire], keys spelled as the registry values,
// read and written with GLib's GKeyFile. A damaged file costs only the values it damages.
#pragma once

#include "base/Settings.h"
#include "shell/common/SettingsRules.h"

#include <glib.h>

#include <cstddef>
#include <string>
#include <vector>

namespace es {

constexpr const char* kKeyFileGroup = "Emberspire";
// The key file's own value, beside those spelled as the registry's: the samples per pixel of the
// contexts Linux makes itself, 0 to kMaxSamples; missing means automatic
// (shell/linux/RunOptions.h).
constexpr const char* kValueSamples = "Samples";
// Larger files are not settings anyone wrote; they are neither read nor replaced.
constexpr size_t kMaxSettingsFileSize = 64 * 1024;

struct KeyFileSettingsStore final : SettingsValueStore {
    // What the last read of the file found.
    enum class FileState {
        Missing,  // no file (a first run): the defaults, and a save creates it
        Read,     // a regular file within the size limit, parsed into `file`
        Refused,  // anything else: the defaults, and a save refuses to replace it
    };

    // The file read and written; defaultPath() when none is given.
    std::string path;
    GKeyFile* file = nullptr;
    FileState state = FileState::Missing;
    std::string refusal;  // why the file was refused, e.g. "not a regular file"
    // What loading could not use, one sentence each, for the user's terminal.
    std::vector<std::string> notices;
    // The file a save replaces: path, or the file its symbolic links lead to.
    std::string target;
    // Set before a save to write the samples too; kSamplesAutomatic removes the key.
    bool writesSamples = false;
    int32_t samples = 0;

    explicit KeyFileSettingsStore(std::string filePath = defaultPath());
    ~KeyFileSettingsStore() override;
    KeyFileSettingsStore(const KeyFileSettingsStore&) = delete;
    KeyFileSettingsStore& operator=(const KeyFileSettingsStore&) = delete;

    // $XDG_CONFIG_HOME/emberspire/settings.ini, with ~/.config when the variable is unset, empty
    // or not an absolute path.
    static std::string defaultPath();

    void beginRead() override;
    bool readNumber(const char* name, int32_t& value) override;
    // An empty text, or one too long for the buffer, is not taken, with a notice.
    bool readText(const char* name, char* buffer, size_t size) override;
    void endRead() override;

    // Reads what is there (keeping the user's dataPath, other keys and comments), sets the values,
    // then replaces the file at once through a temporary file beside it, so a crash never leaves
    // half a file. A file that could not be read is never replaced, nor one that would grow past
    // kMaxSettingsFileSize, and a symbolic link stays one: the file it leads to is replaced.
    bool beginWrite() override;
    bool writeNumber(const char* name, int32_t value) override;
    bool endWrite() override;

    // Reads path afresh into `file` and sets state: only a regular file, opened without blocking
    // and read no further than one byte past the size limit, so that a FIFO or a device named
    // settings.ini can neither hold the program up nor fill its memory.
    void readFile();
    // Parses key-file text into `file`, keeping every line that GKeyFile accepts and dropping the
    // rest, so one bad line does not take the good ones with it. A byte-order mark is skipped.
    void parse(const char* data, size_t size);

private:
    void reset();
    void refuse(const std::string& reason);
};

// loadSettings / saveSettings over the user's key file, the data folder defaulting to
// defaultDataFolder() (shell/linux/ProgramFolder.h), with the samples beside them. Loading prints
// its notices on stderr; a failed save leaves its reason in failure.
void loadUserSettings(Settings& settings, bool& allMonitors, int32_t& samples);
bool saveUserSettings(const Settings& settings, bool allMonitors, int32_t samples,
                      std::string& failure);

}  // namespace es
