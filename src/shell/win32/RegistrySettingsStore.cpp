#include "shell/win32/RegistrySettingsStore.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace es {

RegistrySettingsStore::RegistrySettingsStore() {
    std::snprintf(subkey, sizeof subkey, kRegistryKeyFormat, kProductKey);
}

void RegistrySettingsStore::beginRead() {
    key = nullptr;
    if (RegOpenKeyExA(root, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) key = nullptr;
}

bool RegistrySettingsStore::readNumber(const char* name, int32_t& value) {
    if (!key) return false;
    // At most four bytes whatever the stored type; a shorter value fills the low bytes.
    DWORD number = 0;
    DWORD size = sizeof number;
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&number), &size) !=
        ERROR_SUCCESS) {
        return false;
    }
    value = static_cast<int32_t>(number);
    return true;
}

bool RegistrySettingsStore::readText(const char* name, char* buffer, size_t size) {
    if (!key || size == 0) return false;
    // One byte beyond what the query may fill, so a text stored without its NUL still ends.
    char text[kPathBufferSize + 1] = {};
    DWORD length = static_cast<DWORD>(size < sizeof text - 1 ? size : sizeof text - 1);
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &length) !=
        ERROR_SUCCESS) {
        return false;
    }
    text[length] = '\0';
    if (std::strlen(text) >= size) return false;
    std::memcpy(buffer, text, std::strlen(text) + 1);
    return true;
}

void RegistrySettingsStore::endRead() {
    if (key) RegCloseKey(key);
    key = nullptr;
}

void RegistrySettingsStore::fail(const char* what, LONG code) {
    char reason[256] = {};
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       static_cast<DWORD>(code), 0, reason, sizeof reason, nullptr);
    if (length == 0) std::snprintf(reason, sizeof reason, "error %ld", static_cast<long>(code));
    // The system's text ends with a line break.
    size_t end = std::strlen(reason);
    while (end > 0 && std::isspace(static_cast<unsigned char>(reason[end - 1])))
        reason[--end] = '\0';
    // The first failure says most; later ones usually follow from it.
    if (failure.empty())
        failure = std::string("HKEY_CURRENT_USER\\") + subkey + ": " + what + ": " + reason;
}

bool RegistrySettingsStore::beginWrite() {
    key = nullptr;
    char emptyClass[] = "";
    const LONG result = RegCreateKeyExA(root, subkey, 0, emptyClass, REG_OPTION_NON_VOLATILE,
                                        KEY_WRITE, nullptr, &key, nullptr);
    if (result != ERROR_SUCCESS) {
        key = nullptr;
        fail("the key cannot be opened for writing", result);
        return false;
    }
    return true;
}

bool RegistrySettingsStore::writeNumber(const char* name, int32_t value) {
    const DWORD number = static_cast<DWORD>(value);
    const LONG result = RegSetValueExA(key, name, 0, REG_DWORD,
                                       reinterpret_cast<const BYTE*>(&number), sizeof number);
    if (result == ERROR_SUCCESS) return true;
    fail((std::string("the value ") + name + " cannot be written").c_str(), result);
    return false;
}

bool RegistrySettingsStore::endWrite() {
    endRead();
    return true;
}

Settings& saverSettings() {
    static Settings settings;
    return settings;
}

bool& saverAllMonitors() {
    static bool allMonitors = true;
    return allMonitors;
}

void loadSettings() {
    RegistrySettingsStore store;
    loadSettings(store, kDefaultWindowsDataPath, saverSettings(), saverAllMonitors());
}

bool saveSettings(std::string& failure) {
    RegistrySettingsStore store;
    if (saveSettings(store, saverSettings(), saverAllMonitors())) return true;
    failure = store.failure;
    return false;
}

}  // namespace es
