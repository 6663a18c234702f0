// The program over hostile settings files, as a user meets them: every mode starts promptly and
// within a small memory bound when settings.ini is a device, a FIFO or far too large, and the
// settings dialog's OK over a read-only folder, a full filesystem, a file it could not read or
// one it would grow past the size limit says why, keeps the dialog open, loses nothing and makes a
// later Cancel exit non-zero. GoogleTest ahead of Xlib, whose None macro would break it.
#include <gtest/gtest.h>

#include "desktop/DesktopHarness.h"

#include <glib.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace es {
namespace desktop {
namespace {

// Address space each run may reserve: the software renderer reserves close to 3 GB on a machine
// with many cores, so the bound that matters is the resident peak below; this one keeps a
// reader that follows /dev/zero from taking the machine with it.
constexpr const char* kAddressSpaceKilobytes = "6000000";
// Resident memory a run may reach; the show itself stays near 120 MB.
constexpr long kPeakKilobytes = 400 * 1024;

constexpr const char* kNotRegular = "settings.ini: not a regular file; using the default settings";

size_t count(const std::string& text, const std::string& part) {
    size_t found = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

// A comment line of the given length, newline included.
std::string padding(size_t length) { return "#" + std::string(length - 2, '-') + "\n"; }

struct SettingsFilesFixture : ::testing::Test {
    Xvfb server;
    TempFolder config;
    std::string mounted;  // a small filesystem the test made, unmounted at the end

    std::string folder() const { return config.path + "/emberspire"; }
    std::string settingsFile() const { return folder() + "/settings.ini"; }

    void SetUp() override {
        std::string missing;
        if (!toolsPresent(missing)) GTEST_SKIP() << missing << " is not installed";
        ASSERT_TRUE(server.start(1024, 768));
        g_mkdir_with_parents(folder().c_str(), 0700);
    }
    void TearDown() override {
        if (!mounted.empty()) umount2(mounted.c_str(), MNT_DETACH);
    }
    void shell(const std::string& command) {
        int status = 0;
        const std::string output =
            run("DISPLAY=" + server.display + " " + command + " 2>&1", &status);
        ASSERT_EQ(status, 0) << command << ": " << output;
    }
    void write(const std::string& text) {
        ASSERT_TRUE(g_file_set_contents(settingsFile().c_str(), text.data(),
                                        static_cast<gssize>(text.size()), nullptr));
    }
    // The program under the address-space bound, with the test's settings folder.
    bool start(Child& child, const std::vector<std::string>& args) {
        std::vector<std::string> argv = {
            "/bin/sh", "-c",
            std::string("ulimit -v ") + kAddressSpaceKilobytes + " && exec \"$0\" \"$@\"",
            programPath()};
        argv.insert(argv.end(), args.begin(), args.end());
        return child.start(argv, server.display,
                           {"XDG_CONFIG_HOME=" + config.path, "GTK_A11Y=none", "NO_AT_BRIDGE=1"});
    }
    // A small filesystem mounted over the settings folder (root only). False, with why, when
    // this machine cannot make one.
    bool mountSmall(const char* options, std::string& why) {
        if (mount("tmpfs", folder().c_str(), "tmpfs", 0, options) != 0) {
            why = std::string(
                      "cannot mount a small tmpfs for the test (it needs root and mount "
                      "rights): ") +
                  std::strerror(errno);
            return false;
        }
        mounted = folder();
        return true;
    }
};

TEST_F(SettingsFilesFixture, EveryModeStartsOverAHostileSettingsFileWithinTheMemoryBound) {
    struct Row {
        const char* name;
        std::function<void()> make;
        const char* notice;
    } rows[] = {
        {"a symlink to /dev/zero",
         [&] { ASSERT_EQ(symlink("/dev/zero", settingsFile().c_str()), 0); }, kNotRegular},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(settingsFile().c_str(), 0600), 0); }, kNotRegular},
        {"a 70 KB file", [&] { write("[Emberspire]\nNumDragons=2\n" + padding(70 * 1024)); },
         "settings.ini: larger than 65536 bytes; using the default settings"},
    };
    const std::vector<std::string> modes = {"--headless", "--window", "--root", "--config"};
    for (const Row& row : rows) {
        unlink(settingsFile().c_str());
        row.make();
        for (const std::string& mode : modes) {
            SCOPED_TRACE(std::string(row.name) + ", " + mode);
            Child child;
            std::vector<std::string> args = {mode};
            if (mode == "--headless") {
                args.insert(args.end(), {"--frames", "2", "--size", "64x48", "--seed", "1",
                                         "--fixed-dt", "0.03", "--data", test::shippedData()});
            } else if (mode != "--config") {
                args.insert(args.end(), {"--data", test::shippedData()});
            }
            ASSERT_TRUE(start(child, args));
            if (mode == "--config") {
                const Window dialog = findWindow(server, "^Emberspire Screen Saver$");
                ASSERT_NE(dialog, 0u) << child.errors();
                shell("xdotool windowfocus --sync " + hex(dialog) + " key Escape");
            } else if (mode == "--window") {
                ASSERT_NE(findWindow(server, "^Emberspire"), 0u) << child.errors();
                sleepSeconds(0.5);
                child.signal(SIGTERM);
            } else if (mode == "--root") {
                // It draws on the root window: running a second after its start is the sign.
                sleepSeconds(1.0);
                ASSERT_TRUE(child.running()) << child.errors();
                child.signal(SIGTERM);
            }
            EXPECT_EQ(child.wait(20.0), 0) << child.errors();
            EXPECT_EQ(count(child.errors(), row.notice), 1u) << child.errors();
            EXPECT_NE(child.errors().find(settingsFile()), std::string::npos) << child.errors();
            EXPECT_GT(child.peakKilobytes, 0);
            EXPECT_LT(child.peakKilobytes, kPeakKilobytes);
        }
    }
}

struct SaveFailureFixture : SettingsFilesFixture {
    Child dialog;
    Window window = 0;

    void open() {
        ASSERT_TRUE(start(dialog, {"--config"}));
        window = findWindow(server, "^Emberspire Screen Saver$");
        ASSERT_NE(window, 0u) << dialog.errors();
        sleepSeconds(1.0);
        shell("xdotool windowfocus --sync " + hex(window));
    }
    // From the background list, focused when the dialog opens, with trails off: past the dragons,
    // the trails, the primary screen and the smooth edges to OK.
    void pressOk() {
        shell("xdotool windowfocus --sync " + hex(window) + " key Tab Tab Tab Tab Tab space");
    }
    // The error a failed OK shows, photographed and closed; the dialog must still be there.
    void expectErrorAndClose(const std::string& shotName, const std::string& reason) {
        const Window error = findWindow(server, "^Error!$", 10.0);
        ASSERT_NE(error, 0u) << "no error dialog; " << dialog.errors();
        sleepSeconds(0.5);
        Image shot;
        EXPECT_TRUE(screenshot(server, DefaultRootWindow(server.connection), shotName, shot));
        const std::string errors = dialog.errors();
        EXPECT_NE(errors.find("The settings could not be saved. " + settingsFile()),
                  std::string::npos)
            << errors;
        EXPECT_NE(errors.find(reason), std::string::npos) << errors;
        shell("xdotool windowfocus --sync " + hex(error) + " key Escape");
        sleepSeconds(0.5);
        EXPECT_TRUE(dialog.running()) << "the settings dialog stays open";
        EXPECT_NE(findWindow(server, "^Emberspire Screen Saver$", 2.0), 0u);
    }
    void cancel() { shell("xdotool windowfocus --sync " + hex(window) + " key Escape"); }
};

TEST_F(SaveFailureFixture, AReadOnlyFolderShowsTheReasonAndCancelExitsNonZero) {
    const std::string stored = "[Emberspire]\nNumDragons=2\n";
    if (geteuid() == 0) {
        std::string why;
        if (!mountSmall("size=64k", why)) GTEST_SKIP() << why;
        write(stored);
        ASSERT_EQ(mount(nullptr, folder().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
            << std::strerror(errno);
    } else {
        write(stored);
        ASSERT_EQ(chmod(folder().c_str(), 0555), 0);
    }
    open();
    pressOk();
    expectErrorAndClose("save-read-only",
                        geteuid() == 0 ? "Read-only file system" : "Permission denied");
    cancel();
    EXPECT_EQ(dialog.wait(10.0), 1) << "Cancel after a failed save: " << dialog.errors();
    EXPECT_EQ(readWholeFile(settingsFile()), stored);
    chmod(folder().c_str(), 0700);
}

TEST_F(SaveFailureFixture, AFullFilesystemShowsTheReasonAndASecondOkAfterRoomIsMadeSaves) {
    if (geteuid() != 0) GTEST_SKIP() << "a full filesystem needs a small mount, which needs root";
    std::string why;
    if (!mountSmall("size=16k", why)) GTEST_SKIP() << why;
    const std::string stored = "[Emberspire]\nNumDragons=2\n";
    write(stored);
    const std::string filler = folder() + "/filler";
    FILE* fill = std::fopen(filler.c_str(), "w");
    ASSERT_NE(fill, nullptr);
    const std::string block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), fill) == block.size() &&
           std::fflush(fill) == 0) {
    }
    std::fclose(fill);

    open();
    pressOk();
    expectErrorAndClose("save-full-filesystem", "No space left on device");
    EXPECT_EQ(readWholeFile(settingsFile()), stored);
    unlink(filler.c_str());
    // The focus is back on OK.
    shell("xdotool windowfocus --sync " + hex(window) + " key space");
    EXPECT_EQ(dialog.wait(10.0), 0) << "the second OK saved: " << dialog.errors();
    EXPECT_NE(readWholeFile(settingsFile()).find("TrailLength=50"), std::string::npos);
}

TEST_F(SaveFailureFixture, AFileTooLargeToReadIsNeverReplaced) {
    const std::string stored =
        "# my notes\n[Emberspire]\nNumDragons=2\ndataPath=/srv/packs\n" + padding(70 * 1024);
    write(stored);
    open();
    pressOk();
    expectErrorAndClose(
        "save-too-large",
        "was not read (larger than 65536 bytes), and saving over it would lose what it holds");
    cancel();
    EXPECT_EQ(dialog.wait(10.0), 1) << dialog.errors();
    EXPECT_EQ(readWholeFile(settingsFile()), stored) << "all 70 KB kept";
}

// A file at the 64 KiB limit reads fine, but the four values OK adds would take it past the limit,
// and every later run would then ignore it.
TEST_F(SaveFailureFixture, AFileAtTheSizeLimitIsNotGrownPastIt) {
    const std::string group = "[Emberspire]\nNumDragons=2\n";
    const std::string stored = group + padding(64 * 1024 - group.size());
    write(stored);
    open();
    pressOk();
    expectErrorAndClose("save-past-the-limit",
                        "settings.ini was not replaced: with the values set it would be 65586 "
                        "bytes, and a settings file larger than 65536 bytes is not read.");
    cancel();
    EXPECT_EQ(dialog.wait(10.0), 1) << dialog.errors();
    EXPECT_EQ(readWholeFile(settingsFile()), stored);
}

TEST_F(SaveFailureFixture, ASymlinkedSettingsFileStaysALinkToTheSavedFile) {
    const std::string dotfile = config.path + "/dotfiles/emberspire.ini";
    g_mkdir_with_parents((config.path + "/dotfiles").c_str(), 0700);
    ASSERT_TRUE(g_file_set_contents(dotfile.c_str(), "[Emberspire]\nNumDragons=2\n", -1, nullptr));
    ASSERT_EQ(symlink("../dotfiles/emberspire.ini", settingsFile().c_str()), 0);
    open();
    pressOk();
    EXPECT_EQ(dialog.wait(10.0), 0) << dialog.errors();
    gchar* link = g_file_read_link(settingsFile().c_str(), nullptr);
    EXPECT_STREQ(link, "../dotfiles/emberspire.ini");
    g_free(link);
    const std::string saved = readWholeFile(dotfile);
    EXPECT_NE(saved.find("NumDragons=2"), std::string::npos) << saved;
    EXPECT_NE(saved.find("PrimaryOnly=1"), std::string::npos) << saved;
}

}  // namespace
}  // namespace desktop
}  // namespace es
