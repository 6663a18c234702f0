#include "shell/win32/RegistrySettingsStore.h"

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

bool RegistrySettingsStore::beginWrite() {
    key = nullptr;
    char emptyClass[] = "";
    if (RegCreateKeyExA(root, subkey, 0, emptyClass, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
        key = nullptr;
        return false;
    }
    return true;
}

void RegistrySettingsStore::writeNumber(const char* name, int32_t value) {
    const DWORD number = static_cast<DWORD>(value);
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
}

void RegistrySettingsStore::endWrite() { endRead(); }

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

void saveSettings() {
    RegistrySettingsStore store;
    saveSettings(store, saverSettings(), saverAllMonitors());
}

}  // namespace es
