#include "shell/common/SettingsRules.h"

#include <cstring>

#include "base/DataPath.h"

namespace es {

namespace {

int32_t readOr(SettingsValueStore& store, const char* name, int32_t fallback) {
    int32_t value = 0;
    return store.readNumber(name, value) ? value : fallback;
}

}  // namespace

void loadSettings(SettingsValueStore& store, const char* defaultDataPath, Settings& settings,
                  bool& allMonitors) {
    store.beginRead();
    allMonitors = readOr(store, kValuePrimaryOnly, kDefaultPrimaryOnly) != 0;
    settings.NumDragons = readOr(store, kValueNumDragons, kDefaultNumDragons);
    settings.WantTrail = readOr(store, kValueWantTrail, kDefaultWantTrail) != 0;
    settings.TrailLength = readOr(store, kValueTrailLength, kDefaultTrailLength);
    settings.BGType = readOr(store, kValueBGType, kDefaultBGType);

    char path[kStoredDataPathSize] = {};
    if (!store.readText(kValueDataPath, path, sizeof path)) {
        std::strncpy(path, defaultDataPath, sizeof path - 1);
        path[sizeof path - 1] = '\0';
    }
    std::memcpy(settings.dataPath, path, sizeof path);
    settings.dataPath[kPathBufferSize - 1] = '\0';
    // A text of at most 258 characters always has room for the separator.
    endWithSeparator(settings.dataPath, sizeof settings.dataPath);

    if (settings.NumDragons >= kMaxDragons) settings.NumDragons = kMaxDragons;
    // The camera divides by the dragon count and the trail keeps at least its newest pair.
    if (settings.NumDragons < kMinDragons) settings.NumDragons = kMinDragons;
    if (settings.WantTrail && settings.TrailLength < 1) settings.TrailLength = 1;
    store.endRead();
}

void saveSettings(SettingsValueStore& store, const Settings& settings, bool allMonitors) {
    if (!store.beginWrite()) return;
    store.writeNumber(kValueNumDragons, settings.NumDragons);
    store.writeNumber(kValueWantTrail, settings.WantTrail ? 1 : 0);
    store.writeNumber(kValueTrailLength, settings.TrailLength);
    store.writeNumber(kValueBGType, settings.BGType);
    store.writeNumber(kValuePrimaryOnly, allMonitors ? 1 : 0);
    store.endWrite();
}

}  // namespace es
