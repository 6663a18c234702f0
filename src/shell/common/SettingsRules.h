// Loading and saving the user's settings: the defaults, limits and senses of the six stored values,
// written once over an abstract value store so that the Windows registry and the Linux key file
// behave alike.
#pragma once

#include "base/Settings.h"
#include "shell/common/SettingsLimits.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace es {

// Value names, spelled as stored.
constexpr const char* kValuePrimaryOnly = "PrimaryOnly";
constexpr const char* kValueNumDragons = "NumDragons";
constexpr const char* kValueWantTrail = "WantTrail";
constexpr const char* kValueTrailLength = "TrailLength";
constexpr const char* kValueBGType = "BGType";
constexpr const char* kValueDataPath = "dataPath";

// Defaults of values that are missing or unreadable.
constexpr int32_t kDefaultPrimaryOnly = 1;  // the stored 1 means all monitors
constexpr int32_t kDefaultNumDragons = 10;  // limited to kMaxDragons when loaded
constexpr int32_t kDefaultWantTrail = 0;
constexpr int32_t kDefaultTrailLength = 50;
constexpr int32_t kDefaultBGType = kBackgroundSky;
// The Windows build's data folder when the registry names none.
constexpr const char* kDefaultWindowsDataPath = "C:\\Program Files\\Tarnwick\\Emberspire\\";
// A stored data path must fit this buffer, its NUL included; the separator may then still be added.
constexpr size_t kStoredDataPathSize = kPathBufferSize - 1;

// Where the values live. Reads return false when a value is missing or cannot be taken as it is
// (too long, not a number); the rules then use the default. Writes that fail leave the reason in
// `failure`, a sentence that names where the settings live.
struct SettingsValueStore {
    std::string failure;

    virtual ~SettingsValueStore() = default;

    // Opens the store for reading; a store that cannot be opened simply fails every read.
    virtual void beginRead() = 0;
    virtual bool readNumber(const char* name, int32_t& value) = 0;
    // Copies a text of at most size - 1 characters and its NUL into buffer.
    virtual bool readText(const char* name, char* buffer, size_t size) = 0;
    virtual void endRead() = 0;

    // Opens the store for writing; false writes nothing. After a true, endWrite always follows.
    virtual bool beginWrite() = 0;
    virtual bool writeNumber(const char* name, int32_t value) = 0;
    // Closes the store; false when what was written did not all reach it.
    virtual bool endWrite() = 0;
};

// Fills settings and allMonitors from the store; missing pieces take their defaults, the data
// path defaulting to defaultDataPath. Stored values are taken as they are, even outside the
// dialog's ranges, except where the show cannot use them: dragons come back within 1 to 6, a
// trail length above 300 as 300 and, with trails on, one below 1 as 1 (1 to 9 stay), an unknown
// background as the default. Cannot fail.
void loadSettings(SettingsValueStore& store, const char* defaultDataPath, Settings& settings,
                  bool& allMonitors);

// Writes the five numeric values; never the data path. False, with the store's failure set, when
// the store could not be opened or did not take them all.
bool saveSettings(SettingsValueStore& store, const Settings& settings, bool allMonitors);

}  // namespace es
