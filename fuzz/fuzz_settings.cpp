// Feeds arbitrary bytes to the key-file settings reader as the text of settings.ini, then runs the
// load rules over what it kept: nothing may crash, and every loaded value must obey the rules.
#include "shell/common/SettingsRules.h"
#include "shell/linux/KeyFileSettingsStore.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The store with its file already parsed from the input instead of read from disk.
struct ParsedStore final : es::SettingsValueStore {
    es::KeyFileSettingsStore& keyFile;
    explicit ParsedStore(es::KeyFileSettingsStore& store) : keyFile(store) {}
    void beginRead() override {}
    bool readNumber(const char* name, int32_t& value) override { return keyFile.readNumber(name, value); }
    bool readText(const char* name, char* buffer, size_t size) override {
        return keyFile.readText(name, buffer, size);
    }
    void endRead() override {}
    bool beginWrite() override { return false; }
    void writeNumber(const char*, int32_t) override {}
    void endWrite() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    es::KeyFileSettingsStore keyFile("/nonexistent/settings.ini");
    keyFile.parse(reinterpret_cast<const char*>(data), size);
    ParsedStore store(keyFile);
    es::Settings settings;
    bool allMonitors = false;
    es::loadSettings(store, "/usr/share/emberspire/", settings, allMonitors);

    const size_t length = strnlen(settings.dataPath, sizeof settings.dataPath);
    if (length == 0 || length >= sizeof settings.dataPath || settings.dataPath[length - 1] != '/')
        std::abort();
    if (settings.NumDragons < 1 || settings.NumDragons > 6) std::abort();
    if (settings.WantTrail && settings.TrailLength < 1) std::abort();
    return 0;
}
