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
    if (settings.WantTrail && settings.TrailLength < kShortestDrawnTrail)
        settings.TrailLength = kShortestDrawnTrail;
    // Every trail point is drawn every frame: a longer trail than the dialog offers only slows
    // the show down (and a huge one cannot be allocated at all).
    if (settings.TrailLength > kMaxTrailLength) settings.TrailLength = kMaxTrailLength;
    if (settings.BGType < 0 || settings.BGType >= kBackgroundCount)
        settings.BGType = kDefaultBGType;
    store.endRead();
}

bool saveSettings(SettingsValueStore& store, const Settings& settings, bool allMonitors) {
    store.failure.clear();
    if (!store.beginWrite()) return false;
    // Every value is tried even after one failed, so that as much as possible is kept.
    bool stored = store.writeNumber(kValueNumDragons, settings.NumDragons);
    stored = store.writeNumber(kValueWantTrail, settings.WantTrail ? 1 : 0) && stored;
    stored = store.writeNumber(kValueTrailLength, settings.TrailLength) && stored;
    stored = store.writeNumber(kValueBGType, settings.BGType) && stored;
    stored = store.writeNumber(kValuePrimaryOnly, allMonitors ? 1 : 0) && stored;
    return store.endWrite() && stored;
}

}  // namespace es
