// The settings in HKEY_CURRENT_USER\Software\Tarnwick\Emberspire, and the process-wide record
// and all-monitors flag that the saver and the dialog share.
#pragma once

#include <windows.h>

#include "base/Settings.h"
#include "shell/common/SettingsRules.h"

#include <string>

namespace es {

constexpr const char* kRegistryKeyFormat = "Software\\Tarnwick\\%s";
constexpr const char* kProductKey = "Emberspire";

struct RegistrySettingsStore final : SettingsValueStore {
    HKEY root = HKEY_CURRENT_USER;
    char subkey[64] = {};
    HKEY key = nullptr;

    RegistrySettingsStore();

    void beginRead() override;
    bool readNumber(const char* name, int32_t& value) override;
    bool readText(const char* name, char* buffer, size_t size) override;
    void endRead() override;
    bool beginWrite() override;
    bool writeNumber(const char* name, int32_t value) override;
    bool endWrite() override;

private:
    // Sets failure: what could not be done to the key, and the system's words for code.
    void fail(const char* what, LONG code);
};

// The process-wide settings: the record the world reads and the flag only the shell and the
// dialog use.
Settings& saverSettings();
bool& saverAllMonitors();

// Load and save the process-wide settings through the registry. A failed save leaves its reason
// in failure.
void loadSettings();
bool saveSettings(std::string& failure);

}  // namespace es
