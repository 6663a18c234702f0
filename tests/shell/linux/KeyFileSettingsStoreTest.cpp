#include "shell/linux/KeyFileSettingsStore.h"
#include "shell/linux/RunOptions.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

namespace es {
namespace {

constexpr const char* kDefaultFolder = "/default/";

std::string readWhole(const std::string& path) {
    gchar* text = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(path.c_str(), &text, &length, nullptr)) return std::string();
    std::string result(text, length);
    g_free(text);
    return result;
}

std::string linkText(const std::string& path) {
    gchar* link = g_file_read_link(path.c_str(), nullptr);
    std::string result = link ? link : "";
    g_free(link);
    return result;
}

bool isLink(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// What a load or save in a child process came back with.
struct Outcome {
    bool finished = false;  // false: the child died (out of its memory bound) or hung
    bool saved = false;
    int32_t dragons = 0, trailLength = 0, bgType = 0, samples = 0;
    char dataPath[kPathBufferSize] = {};
    char text[2048] = {};  // the notices, or the save's failure
};

// Data the process may allocate beyond what it holds when the work starts. Reading a settings
// file takes at most its size limit; a reader that follows /dev/zero hits this bound at once.
constexpr rlim_t kMemoryBound = 64u << 20;

long dataKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmData:", 0) == 0) return std::atol(line.c_str() + 7);
    }
    return -1;
}

// Runs work in a child process whose data may grow by at most kMemoryBound and which is stopped
// after a few seconds, so that a reader that hangs on a FIFO or fills memory fails the row
// instead of the machine.
Outcome inChild(const std::function<void(Outcome&)>& work) {
    Outcome outcome;
    int fds[2];
    if (pipe(fds) != 0) return outcome;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        alarm(10);
        const long data = dataKilobytes();
        if (data > 0) {
            rlimit limit;
            limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(data) * 1024 + kMemoryBound;
            setrlimit(RLIMIT_DATA, &limit);
        }
        Outcome result;
        work(result);
        result.finished = true;
        const ssize_t written = write(fds[1], &result, sizeof result);
        _exit(written == static_cast<ssize_t>(sizeof result) ? 0 : 1);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return outcome;
    }
    size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&outcome);
    while (got < sizeof outcome) {
        const ssize_t count = read(fds[0], bytes + got, sizeof outcome - got);
        if (count <= 0) break;
        got += static_cast<size_t>(count);
    }
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    if (got != sizeof outcome) outcome = Outcome{};
    return outcome;
}

void copyText(char* to, size_t size, const std::string& text) {
    std::snprintf(to, size, "%s", text.c_str());
}

struct KeyFileFixture : ::testing::Test {
    std::string folder;
    std::string settingsFolder;
    std::string path;

    void SetUp() override {
        gchar* made = g_dir_make_tmp("emberspire-settings-XXXXXX", nullptr);
        ASSERT_NE(made, nullptr);
        folder = made;
        g_free(made);
        settingsFolder = folder + "/emberspire";
        path = settingsFolder + "/settings.ini";
    }
    void TearDown() override {
        const std::string command = "rm -rf '" + folder + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    void makeFolder() const { g_mkdir_with_parents(settingsFolder.c_str(), 0700); }
    void writeAt(const std::string& where, const std::string& text) const {
        makeFolder();
        ASSERT_TRUE(g_file_set_contents(where.c_str(), text.data(),
                                        static_cast<gssize>(text.size()), nullptr));
    }
    void write(const std::string& text) const { writeAt(path, text); }
    void link(const std::string& to) const {
        makeFolder();
        ASSERT_EQ(symlink(to.c_str(), path.c_str()), 0);
    }
    std::string read() const { return readWhole(path); }

    Outcome load() const {
        return inChild([this](Outcome& out) {
            KeyFileSettingsStore store(path);
            Settings settings;
            bool allMonitors = false;
            loadSettings(store, kDefaultFolder, settings, allMonitors);
            out.dragons = settings.NumDragons;
            out.trailLength = settings.TrailLength;
            out.bgType = settings.BGType;
            std::memcpy(out.dataPath, settings.dataPath, sizeof out.dataPath);
            std::string notices;
            for (const std::string& notice : store.notices) notices += notice + "\n";
            copyText(out.text, sizeof out.text, notices);
        });
    }
    // Saves four dragons, trails on at 120, the fog, primary screen only.
    Outcome save() const {
        return inChild([this](Outcome& out) {
            Settings settings;
            settings.NumDragons = 4;
            settings.WantTrail = true;
            settings.TrailLength = 120;
            settings.BGType = 0;
            KeyFileSettingsStore store(path);
            out.saved = saveSettings(store, settings, false);
            copyText(out.text, sizeof out.text, store.failure);
        });
    }
};

// A comment line of the given length, newline included, so that files of exact sizes can be made.
std::string padding(size_t length) { return "#" + std::string(length - 2, '-') + "\n"; }

TEST_F(KeyFileFixture, LoadingTable) {
    const std::string group = "[Emberspire]\nNumDragons=2\n";
    const std::string atTheLimit = group + padding(kMaxSettingsFileSize - group.size());
    struct Row {
        const char* name;
        std::function<void()> make;
        int32_t dragons;
        const char* dataPath;
        const char* notice;  // a line the load must print, "" for none
    } rows[] = {
        {"no file: a first run", [] {}, 6, kDefaultFolder, ""},
        {"a symlink to /dev/zero", [&] { link("/dev/zero"); }, 6, kDefaultFolder,
         "settings.ini: not a regular file; using the default settings"},
        {"a FIFO",
         [&] {
             makeFolder();
             ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
         },
         6, kDefaultFolder, "settings.ini: not a regular file; using the default settings"},
        {"a folder", [&] { g_mkdir_with_parents(path.c_str(), 0700); }, 6, kDefaultFolder,
         "settings.ini: not a regular file; using the default settings"},
        {"a 70 KB file", [&] { write(group + padding(70 * 1024)); }, 6, kDefaultFolder,
         "settings.ini: larger than 65536 bytes; using the default settings"},
        {"one byte over the limit", [&] { write(atTheLimit + "\n"); }, 6, kDefaultFolder,
         "larger than 65536 bytes"},
        {"exactly at the limit", [&] { write(atTheLimit); }, 2, kDefaultFolder, ""},
        {"a symlinked settings.ini",
         [&] {
             writeAt(folder + "/dotfile.ini", group);
             link("../dotfile.ini");
         },
         2, kDefaultFolder, ""},
        {"a symlink to nothing", [&] { link("../nothing.ini"); }, 6, kDefaultFolder, ""},
        {"a path through a plain file",
         [&] {
             writeAt(settingsFolder + "/x", "");
             path = settingsFolder + "/x/settings.ini";
         },
         6, kDefaultFolder, ""},
        {"a byte-order mark", [&] { write("\xEF\xBB\xBF" + group + "dataPath=/srv/packs\n"); }, 2,
         "/srv/packs/", ""},
        {"an empty dataPath", [&] { write(group + "dataPath=\n"); }, 2, kDefaultFolder,
         "settings.ini: dataPath is empty; using the default"},
        {"a 300-character dataPath",
         [&] { write(group + "dataPath=/" + std::string(299, 'p') + "\n"); }, 2, kDefaultFolder,
         "settings.ini: dataPath is longer than 258 characters; using the default"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        row.make();
        const Outcome got = load();
        ASSERT_TRUE(got.finished) << "the load hung or went past its memory bound";
        EXPECT_EQ(got.dragons, row.dragons);
        EXPECT_EQ(got.trailLength, 50);
        EXPECT_EQ(got.bgType, 1);
        EXPECT_STREQ(got.dataPath, row.dataPath);
        if (*row.notice) {
            EXPECT_NE(std::string(got.text).find(row.notice), std::string::npos) << got.text;
            EXPECT_NE(std::string(got.text).find(folder), std::string::npos)
                << "names the file: " << got.text;
        } else {
            EXPECT_STREQ(got.text, "");
        }
    }
}

TEST_F(KeyFileFixture, ValuesOutsideTheDialogsRangesLoadWithinThem) {
    struct Row {
        const char* stored;
        int32_t dragons, trailLength, bgType;
    } rows[] = {
        {"WantTrail=1\nTrailLength=3000000\n", 6, 300, 1},
        {"WantTrail=1\nTrailLength=2147483647\n", 6, 300, 1},
        {"TrailLength=100000\n", 6, 300, 1},
        {"WantTrail=1\nTrailLength=0\n", 6, 1, 1},
        {"BGType=7\n", 6, 50, 1},
        {"BGType=-1\nNumDragons=0\n", 1, 50, 1},
        {"BGType=0\nNumDragons=100\nTrailLength=300\n", 6, 300, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        write(std::string("[Emberspire]\n") + row.stored);
        const Outcome got = load();
        ASSERT_TRUE(got.finished);
        EXPECT_EQ(got.dragons, row.dragons);
        EXPECT_EQ(got.trailLength, row.trailLength);
        EXPECT_EQ(got.bgType, row.bgType);
    }
}

TEST_F(KeyFileFixture, SavingTable) {
    const std::string kept =
        "# my packs\n[Emberspire]\ndataPath=/home/me/packs\nNumDragons=3\n"
        "[Other]\nkeep=yes\n";
    // 65536 bytes, read fine; the four values this save adds make it 51 bytes longer.
    const std::string group = "[Emberspire]\nNumDragons=2\n";
    const std::string atTheLimit = group + padding(kMaxSettingsFileSize - group.size());
    // Each row has a fresh folder.
    const auto dotfile = [this] { return folder + "/dotfiles/emberspire.ini"; };
    struct Row {
        const char* name;
        std::function<void()> make;
        bool saved;
        const char* failure;          // part of the failure, for a refused save
        std::function<void()> check;  // what must hold afterwards
    } rows[] = {
        {"a first run makes the folder and the file", [] {}, true, "",
         [&] {
             EXPECT_NE(read().find("NumDragons=4"), std::string::npos) << read();
             struct stat info;
             ASSERT_EQ(stat(path.c_str(), &info), 0);
             EXPECT_EQ(info.st_mode & 0777, 0644u);
         }},
        {"the user's dataPath, comments and other groups stay", [&] { write(kept); }, true, "",
         [&] {
             const std::string text = read();
             for (const char* line :
                  {"# my packs", "dataPath=/home/me/packs", "NumDragons=4", "keep=yes"})
                 EXPECT_NE(text.find(line), std::string::npos) << line << " not in\n" << text;
             EXPECT_EQ(text.find("NumDragons=3"), std::string::npos);
         }},
        {"a byte-order mark goes, the values stay", [&] { write("\xEF\xBB\xBF" + kept); }, true, "",
         [&] {
             EXPECT_EQ(read().rfind("# my packs", 0), 0u) << read();
             EXPECT_NE(read().find("dataPath=/home/me/packs"), std::string::npos);
         }},
        {"a 70 KB file is not replaced", [&] { write(kept + padding(70 * 1024)); }, false,
         "settings.ini was not read (larger than 65536 bytes), and saving over it would lose",
         [&] { EXPECT_EQ(read(), kept + padding(70 * 1024)); }},
        {"a file at the size limit that the values would grow is not replaced",
         [&] { write(atTheLimit); }, false,
         "settings.ini was not replaced: with the values set it would be 65587 bytes, and a "
         "settings file larger than 65536 bytes is not read.",
         [&] { EXPECT_EQ(read(), atTheLimit); }},
        {"a file that grows to the size limit is saved",
         [&] { write(group + padding(kMaxSettingsFileSize - group.size() - 51)); }, true, "",
         [&] { EXPECT_EQ(read().size(), kMaxSettingsFileSize); }},
        {"a symlink to /dev/zero is not replaced", [&] { link("/dev/zero"); }, false,
         "settings.ini was not read (not a regular file)",
         [&] { EXPECT_EQ(linkText(path), "/dev/zero"); }},
        {"a FIFO is not replaced",
         [&] {
             makeFolder();
             ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
         },
         false, "not a regular file",
         [&] {
             struct stat info;
             ASSERT_EQ(lstat(path.c_str(), &info), 0);
             EXPECT_TRUE(S_ISFIFO(info.st_mode));
         }},
        {"a symlinked settings.ini stays a link to the saved file",
         [&] {
             g_mkdir_with_parents((folder + "/dotfiles").c_str(), 0700);
             writeAt(dotfile(), kept);
             ASSERT_EQ(chmod(dotfile().c_str(), 0600), 0);
             link("../dotfiles/emberspire.ini");
         },
         true, "",
         [&] {
             EXPECT_EQ(linkText(path), "../dotfiles/emberspire.ini");
             const std::string text = readWhole(dotfile());
             EXPECT_NE(text.find("NumDragons=4"), std::string::npos) << text;
             EXPECT_NE(text.find("dataPath=/home/me/packs"), std::string::npos) << text;
             struct stat info;
             ASSERT_EQ(stat(dotfile().c_str(), &info), 0);
             EXPECT_EQ(info.st_mode & 0777, 0600u) << "the file keeps its permissions";
         }},
        {"a chain of links is followed to its end",
         [&] {
             g_mkdir_with_parents((folder + "/dotfiles").c_str(), 0700);
             writeAt(dotfile(), kept);
             ASSERT_EQ(symlink(dotfile().c_str(), (folder + "/middle.ini").c_str()), 0);
             link("../middle.ini");
         },
         true, "",
         [&] {
             EXPECT_TRUE(isLink(folder + "/middle.ini"));
             EXPECT_NE(readWhole(dotfile()).find("NumDragons=4"), std::string::npos);
         }},
        {"a link to a file not there yet makes that file",
         [&] {
             g_mkdir_with_parents((folder + "/dotfiles").c_str(), 0700);
             link(dotfile());
         },
         true, "",
         [&] {
             EXPECT_TRUE(isLink(path));
             EXPECT_NE(readWhole(dotfile()).find("NumDragons=4"), std::string::npos);
         }},
        {"a link loop is refused",
         [&] {
             link("loop.ini");
             ASSERT_EQ(symlink("settings.ini", (settingsFolder + "/loop.ini").c_str()), 0);
         },
         false, "settings.ini was not read (Too many levels of symbolic links)",
         [&] { EXPECT_EQ(linkText(path), "loop.ini"); }},
        {"a settings folder that is a plain file",
         [&] {
             writeAt(settingsFolder + "/x", "plain");
             path = settingsFolder + "/x/settings.ini";
         },
         false, "/x cannot be made: Not a directory",
         [&] { EXPECT_EQ(readWhole(settingsFolder + "/x"), "plain"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        row.make();
        const Outcome got = save();
        ASSERT_TRUE(got.finished) << "the save hung or went past its memory bound";
        EXPECT_EQ(got.saved, row.saved) << got.text;
        if (row.saved) {
            EXPECT_STREQ(got.text, "");
        } else {
            EXPECT_NE(std::string(got.text).find(row.failure), std::string::npos) << got.text;
        }
        row.check();
        // Nothing is left beside the file: no temporary file, before or after a failure.
        GDir* dir = g_dir_open(settingsFolder.c_str(), 0, nullptr);
        if (!dir) continue;
        while (const char* entry = g_dir_read_name(dir))
            EXPECT_EQ(std::string(entry).find("settings.ini."), std::string::npos) << entry;
        g_dir_close(dir);
    }
}

TEST_F(KeyFileFixture, SaveThenLoadRoundTrips) {
    ASSERT_TRUE(save().saved);
    const Outcome got = load();
    EXPECT_EQ(got.dragons, 4);
    EXPECT_EQ(got.trailLength, 120);
    EXPECT_EQ(got.bgType, 0);
    EXPECT_STREQ(got.dataPath, kDefaultFolder);
    EXPECT_EQ(read().find("dataPath"), std::string::npos);
    EXPECT_NE(read().find("[Emberspire]"), std::string::npos);
}

// The samples are the key file's own value: saved beside the shared ones, automatic as no key at
// all, and a stored count the contexts cannot take loads as automatic with a notice.
TEST_F(KeyFileFixture, TheSamplesKeySavesLoadsAndAutomaticIsNoKey) {
    const auto saveSamples = [this](int32_t samples) {
        return inChild([this, samples](Outcome& out) {
            setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
            Settings settings;
            std::string failure;
            out.saved = saveUserSettings(settings, true, samples, failure);
            copyText(out.text, sizeof out.text, failure);
        });
    };
    const auto loadSamples = [this]() {
        return inChild([this](Outcome& out) {
            setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
            Settings settings;
            bool allMonitors = false;
            loadUserSettings(settings, allMonitors, out.samples);
            out.dragons = settings.NumDragons;
        });
    };
    ASSERT_TRUE(saveSamples(8).saved);
    EXPECT_NE(read().find("Samples=8"), std::string::npos) << read();
    EXPECT_NE(read().find("NumDragons="), std::string::npos);
    EXPECT_EQ(loadSamples().samples, 8);
    ASSERT_TRUE(saveSamples(0).saved);
    EXPECT_EQ(loadSamples().samples, 0);
    ASSERT_TRUE(saveSamples(kSamplesAutomatic).saved);
    EXPECT_EQ(read().find("Samples"), std::string::npos) << read();
    EXPECT_EQ(loadSamples().samples, kSamplesAutomatic);
    for (const char* text :
         {"[Emberspire]\nSamples=17\nNumDragons=2\n", "[Emberspire]\nSamples=-1\nNumDragons=2\n",
          "[Emberspire]\nSamples=many\nNumDragons=2\n"}) {
        SCOPED_TRACE(text);
        write(text);
        const Outcome got = loadSamples();
        EXPECT_EQ(got.samples, kSamplesAutomatic);
        EXPECT_EQ(got.dragons, 2);
    }
}

TEST_F(KeyFileFixture, DamageCostsOnlyTheDamagedValues) {
    struct Case {
        const char* name;
        std::string text;
        int32_t dragons, trailLength;
    } cases[] = {
        {"a line that is no key", "[Emberspire]\nNumDragons=3\nthis is not a key\nTrailLength=90\n",
         3, 90},
        {"a value that is no number", "[Emberspire]\nNumDragons=three\nTrailLength=90\n", 6, 90},
        {"a number too large", "[Emberspire]\nNumDragons=99999999999\nTrailLength=90\n", 6, 90},
        {"invalid UTF-8", "[Emberspire]\nNumDragons=2\nBGType=\xff\xfe\nTrailLength=90\n", 2, 90},
        {"a broken group line", "[Emberspire\nNumDragons=2\n[Emberspire]\nTrailLength=90\n", 6, 90},
        {"keys before any group", "NumDragons=2\n[Emberspire]\nTrailLength=90\n", 6, 90},
        {"a byte-order mark inside", "[Emberspire]\n\xEF\xBB\xBFNumDragons=2\nTrailLength=90\n", 6,
         90},
        {"binary noise", std::string("\0\x01\x02", 3).c_str(), 6, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.text);
        const Outcome got = load();
        EXPECT_EQ(got.dragons, c.dragons);
        EXPECT_EQ(got.trailLength, c.trailLength);
        EXPECT_EQ(got.bgType, 1);
    }
}

TEST_F(KeyFileFixture, DefaultPathFollowsXdgConfigHome) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string keep = saved ? saved : "";
    const char* savedHome = std::getenv("HOME");
    const std::string keepHome = savedHome ? savedHome : "";
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    EXPECT_EQ(KeyFileSettingsStore::defaultPath(), path);
    setenv("XDG_CONFIG_HOME", "relative/dir", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(KeyFileSettingsStore::defaultPath(), "/home/someone/.config/emberspire/settings.ini");
    if (saved)
        setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    if (savedHome)
        setenv("HOME", keepHome.c_str(), 1);
    else
        unsetenv("HOME");
}

}  // namespace
}  // namespace es
