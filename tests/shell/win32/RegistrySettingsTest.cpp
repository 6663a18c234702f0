// The registry store against the real registry of the test's own Wine prefix.
#include "shell/win32/RegistrySettingsStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace es {
namespace {

// Must be the key that loadSettings and saveSettings use. The fixture deletes it around each test,
// so values kept there by hand are lost.
constexpr const char* kKey = "Software\\Tarnwick\\Emberspire";

// A value as raw bytes with its registry type, so that a test can store sizes and types that do
// not fit each other.
struct StoredValue {
    const char* name;
    DWORD type;
    std::vector<unsigned char> bytes;
};

// The registry keeps a REG_DWORD with its lowest byte first: 300 is stored as 44, 1, 0, 0.
StoredValue dword(const char* name, uint32_t value) {
    return {name,
            REG_DWORD,
            {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
             static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)}};
}

// Registry strings may be stored without their closing zero; withNul = false makes such a value.
StoredValue text(const char* name, const std::string& value, bool withNul = true) {
    std::vector<unsigned char> bytes(value.begin(), value.end());
    if (withNul) bytes.push_back(0);
    return {name, REG_SZ, bytes};
}

StoredValue raw(const char* name, DWORD type, std::vector<unsigned char> bytes) {
    return {name, type, std::move(bytes)};
}

// Gives each test a registry without the key. Deleting before the test as well as after it also
// clears what an interrupted run left behind, and a key that is already missing does no harm
// because the result is ignored.
class RegistryFixture : public ::testing::Test {
protected:
    void SetUp() override { removeKey(); }
    void TearDown() override { removeKey(); }

    static void removeKey() { RegDeleteKeyA(HKEY_CURRENT_USER, kKey); }

    // The ASSERT needs a function returning void and leaves only this helper, so the calling test
    // goes on after a failure here.
    static void store(const std::vector<StoredValue>& values) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        for (const StoredValue& v : values) {
            RegSetValueExA(key, v.name, 0, v.type, v.bytes.data(),
                           static_cast<DWORD>(v.bytes.size()));
        }
        RegCloseKey(key);
    }

    // Returns false for a missing key, a missing value or a size other than four bytes. The type
    // is handed back, not judged, so the caller has to check it.
    static bool readDword(const char* name, DWORD& value, DWORD& type) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        DWORD size = sizeof value;
        const bool ok = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value),
                                         &size) == ERROR_SUCCESS &&
                        size == 4;
        RegCloseKey(key);
        return ok;
    }

    // With null data and size pointers the query asks only whether the value exists. A missing key
    // also gives false.
    static bool hasValue(const char* name) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        const bool ok =
            RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        RegCloseKey(key);
        return ok;
    }
};

// The stored values, then what loadSettings must make of them. allMonitors follows PrimaryOnly
// directly: a stored 0 gives false, while 2 or no value gives true.
struct LoadCase {
    const char* name;
    std::vector<StoredValue> stored;
    int32_t numDragons;
    int32_t trailLength;
    bool wantTrail;
    int32_t bgType;
    bool allMonitors;
    const char* dataPath;
};

// Has to stand before kLoadCases: objects in one source file are initialised in order, and the
// table copies this string while it is being built.
const std::string kLongPath(300, 'x');

// A bad value is replaced by itself and the others keep their own results. More than 6 dragons
// become 6, a trail above 300 becomes 300 and an unknown background becomes 1. Numbers are read by
// size, not type: the two bytes 4, 0 give 4, while eight bytes give the default 50. A path gets a
// closing backslash if it has none, so an empty one becomes a lone backslash, and one of 300
// characters gives way to the default.
const LoadCase kLoadCases[] = {
    {"FirstRun", {}, 6, 50, false, 1, true, "C:\\Program Files\\Tarnwick\\Emberspire\\"},
    {"SixDragons",
     {dword("NumDragons", 6)},
     6,
     50,
     false,
     1,
     true,
     "C:\\Program Files\\Tarnwick\\Emberspire\\"},
    {"SevenDragonsBecomeSix",
     {dword("NumDragons", 7)},
     6,
     50,
     false,
     1,
     true,
     "C:\\Program Files\\Tarnwick\\Emberspire\\"},
    {"HundredDragonsBecomeSix",
     {dword("NumDragons", 100)},
     6,
     50,
     false,
     1,
     true,
     "C:\\Program Files\\Tarnwick\\Emberspire\\"},
    {"ThreeDragonsStay",
     {dword("NumDragons", 3)},
     3,
     50,
     false,
     1,
     true,
     "C:\\Program Files\\Tarnwick\\Emberspire\\"},
    {"ValuesAsStored",
     {dword("NumDragons", 2), dword("TrailLength", 120), dword("WantTrail", 1), dword("BGType", 0),
      dword("PrimaryOnly", 0)},
     2,
     120,
     true,
     0,
     false,
     "C:\\Program Files\\Tarnwick\\Emberspire\\"},
    {"NonZeroFlagsAreOne",
     {dword("WantTrail", 2), dword("PrimaryOnly", 2)},
     6,
     50,
     true,
     1,
     true,
     "C:\\Program Files\\Tarnwick\\Emberspire\\"},
    {"BackgroundOffTheListIsTheSky",
     {dword("BGType", 5)},
     6,
     50,
     false,
     1,
     true,
     "C:\\Program Files\\Tarnwick\\Emberspire\\"},
    {"NoBackgroundSelectedIsTheSky",
     {dword("BGType", 0xFFFFFFFFu)},
     6,
     50,
     false,
     1,
     true,
     "C:\\Program Files\\Tarnwick\\Emberspire\\"},
    {"TrailLongerThanTheBarIsItsEnd",
     {dword("TrailLength", 3000000), dword("WantTrail", 1)},
     6,
     300,
     true,
     1,
     true,
     "C:\\Program Files\\Tarnwick\\Emberspire\\"},
    {"LargestTrailLengthIsTheBarsEnd",
     {dword("TrailLength", 0x7FFFFFFFu)},
     6,
     300,
     false,
     1,
     true,
     "C:\\Program Files\\Tarnwick\\Emberspire\\"},
    {"RegistryTypeIgnored",
     {raw("TrailLength", REG_BINARY, {200, 0, 0, 0})},
     6,
     200,
     false,
     1,
     true,
     "C:\\Program Files\\Tarnwick\\Emberspire\\"},
    {"LongerThanFourBytesIsDefault",
     {raw("TrailLength", REG_QWORD, {99, 0, 0, 0, 0, 0, 0, 0})},
     6,
     50,
     false,
     1,
     true,
     "C:\\Program Files\\Tarnwick\\Emberspire\\"},
    {"ShorterValueFillsLowBytes",
     {raw("NumDragons", REG_BINARY, {4, 0})},
     4,
     50,
     false,
     1,
     true,
     "C:\\Program Files\\Tarnwick\\Emberspire\\"},
    {"DataPathGetsItsBackslash",
     {text("dataPath", "D:\\Saver\\Data")},
     6,
     50,
     false,
     1,
     true,
     "D:\\Saver\\Data\\"},
    {"DataPathWithBackslashUnchanged",
     {text("dataPath", "D:\\Saver\\")},
     6,
     50,
     false,
     1,
     true,
     "D:\\Saver\\"},
    {"EmptyDataPathIsABackslash", {text("dataPath", "")}, 6, 50, false, 1, true, "\\"},
    {"DataPathWithoutNul",
     {text("dataPath", "E:\\packs", false)},
     6,
     50,
     false,
     1,
     true,
     "E:\\packs\\"},
    {"TooLongDataPathIsDefault",
     {text("dataPath", kLongPath)},
     6,
     50,
     false,
     1,
     true,
     "C:\\Program Files\\Tarnwick\\Emberspire\\"},
};

// Takes WithParamInterface and not TestWithParam, since the fixture already derives from Test and
// a second Test base would make its members ambiguous.
class RegistryLoad : public RegistryFixture, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(RegistryLoad, AppliesDefaultsAndLimits) {
    const LoadCase& c = GetParam();
    // With nothing to store the key is not even created, so FirstRun covers a missing key and not
    // an empty one.
    if (!c.stored.empty()) store(c.stored);
    Settings& settings = saverSettings();
    // The settings are shared by the whole process; without this reset, values loaded for an
    // earlier row could pass for this row's result.
    settings = Settings{};
    // Starts from the opposite of the expected value, so the check below passes only if
    // loadSettings sets it.
    saverAllMonitors() = !c.allMonitors;
    loadSettings();
    EXPECT_EQ(settings.NumDragons, c.numDragons);
    EXPECT_EQ(settings.TrailLength, c.trailLength);
    EXPECT_EQ(settings.WantTrail, c.wantTrail);
    EXPECT_EQ(settings.BGType, c.bgType);
    EXPECT_EQ(saverAllMonitors(), c.allMonitors);
    EXPECT_STREQ(settings.dataPath, c.dataPath);
}

INSTANTIATE_TEST_SUITE_P(Table, RegistryLoad, ::testing::ValuesIn(kLoadCases),
                         [](const ::testing::TestParamInfo<LoadCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(RegistryFixture, SaveWritesTheFiveNumbersAsDwordsAndNeverTheDataPath) {
    // The flags are stored as 2 on purpose: loading reduces them to true, so saving must write 1.
    // The path is stored without its closing backslash, which loading adds in memory only.
    store({dword("WantTrail", 2), dword("PrimaryOnly", 2), text("dataPath", "F:\\mine")});
    loadSettings();
    saverSettings().NumDragons = 4;
    saverSettings().TrailLength = 280;
    saverSettings().BGType = 0;
    std::string failure;
    EXPECT_TRUE(saveSettings(failure)) << failure;

    const struct {
        const char* name;
        DWORD value;
    } expected[] = {{"NumDragons", 4},
                    {"WantTrail", 1},
                    {"TrailLength", 280},
                    {"BGType", 0},
                    {"PrimaryOnly", 1}};
    for (const auto& e : expected) {
        DWORD value = 0xdeadbeef;
        DWORD type = 0;
        ASSERT_TRUE(readDword(e.name, value, type)) << e.name;
        // Loading ignores the registry type, so only this check would notice a number saved under
        // another one.
        EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD)) << e.name;
        EXPECT_EQ(value, e.value) << e.name;
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    char path[64] = {};
    DWORD size = sizeof path;
    EXPECT_EQ(
        RegQueryValueExA(key, "dataPath", nullptr, nullptr, reinterpret_cast<BYTE*>(path), &size),
        ERROR_SUCCESS);
    RegCloseKey(key);
    // Still without the closing backslash; a save that wrote the path from memory would have added
    // it.
    EXPECT_STREQ(path, "F:\\mine");
}

// Saves the defaults that loading leaves when there is no key, so NumDragons is written as 6. The
// path must stay absent, or the default would be fixed in the registry from then on.
TEST_F(RegistryFixture, SaveOnAFirstRunCreatesTheKeyWithoutADataPath) {
    loadSettings();
    std::string failure;
    EXPECT_TRUE(saveSettings(failure)) << failure;
    DWORD value = 0;
    DWORD type = 0;
    EXPECT_TRUE(readDword("NumDragons", value, type));
    EXPECT_EQ(value, 6u);
    EXPECT_FALSE(hasValue("dataPath"));
}

TEST_F(RegistryFixture, AKeyThatCannotBeCreatedFailsTheSaveWithTheKeysNameAndTheReason) {
    // Below a volatile key no lasting key can be made.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Tarnwick");
    HKEY parent = nullptr;
    // The volatile option counts only when the call creates the key, so a lasting parent has to be
    // deleted first. That deletion works because SetUp has already removed the subkey;
    // RegDeleteKeyA refuses a key that has subkeys.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tarnwick", 0, nullptr,
                              REG_OPTION_VOLATILE, KEY_WRITE, nullptr, &parent, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(parent);
    loadSettings();
    std::string failure;
    EXPECT_FALSE(saveSettings(failure));
    // Done before the checks so that the volatile parent is gone whatever they find; left in
    // place, it would make later tests fail to create their key.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Tarnwick");
    // Position 0 means that the message starts with this text; what follows depends on the system
    // and its language, so it is not compared.
    EXPECT_EQ(failure.find(
                  "HKEY_CURRENT_USER\\Software\\Tarnwick\\Emberspire: the key cannot be opened for "
                  "writing: "),
              0u)
        << failure;
    // The fixed beginning is 86 characters long, so a size above 90 means at least five more
    // characters follow it.
    EXPECT_GT(failure.size(), 90u) << "the system's reason follows: " << failure;
    EXPECT_FALSE(hasValue("NumDragons"));
}

}  // namespace
}  // namespace es
