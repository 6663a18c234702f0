// The installed layout: the program in bin/, the hack's links in the helper folders of
// XScreenSaver and xsecurelock, the XScreenSaver description, the desktop, AppStream and icon
// files and the manual pages; the files as the desktops' own checkers read them; an installed
// program that finds the installed data without being told where it is; and xsecurelock running
// the saver through its link.
#include <gtest/gtest.h>

#include "desktop/DesktopHarness.h"
#include "desktop/LockScreen.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace es {
namespace desktop {
namespace {

bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

std::string linkTarget(const std::string& path) {
    char target[256] = {};
    return readlink(path.c_str(), target, sizeof target - 1) > 0 ? target : "";
}

class Install : public testing::Test {
protected:
    static TempFolder* prefix;
    static std::string installOutput;
    static int installStatus;

    static void SetUpTestSuite() {
        prefix = new TempFolder();
        installOutput = run("'" EMBERSPIRE_CMAKE "' --install '" EMBERSPIRE_BUILD "' --prefix '" +
                                prefix->path + "' 2>&1",
                            &installStatus);
    }
    static void TearDownTestSuite() {
        delete prefix;
        prefix = nullptr;
    }
    void SetUp() override { ASSERT_EQ(installStatus, 0) << installOutput; }

    static std::string at(const std::string& file) { return prefix->path + "/" + file; }
};

TempFolder* Install::prefix = nullptr;
std::string Install::installOutput;
int Install::installStatus = -1;

const char* const kDesktopEntries[] = {"share/applications/emberspire.desktop",
                                       "share/applications/emberspire-settings.desktop",
                                       "share/applications/screensavers/emberspire.desktop"};
const char* const kManPages[] = {
    "share/man/man6/emberspire.6", "share/man/man6/emberspire-config.6",
    "share/man/man6/emberspire-headless.6", "share/man/man1/kvrpack.1"};

TEST_F(Install, LaysOutTheProgramAndFindsTheDataBesideIt) {
    for (const char* file :
         {"bin/emberspire", "bin/emberspire-config", "bin/emberspire-headless", "bin/kvrpack",
          "libexec/xscreensaver/emberspire", "libexec/xsecurelock/saver_emberspire",
          "share/xscreensaver/config/emberspire.xml",
          "share/metainfo/org.tarnwick.Emberspire.metainfo.xml",
          "share/icons/hicolor/16x16/apps/emberspire.png",
          "share/icons/hicolor/32x32/apps/emberspire.png", "share/emberspire/c.kvr",
          "share/emberspire/readme.htm"})
        EXPECT_TRUE(exists(at(file))) << file;
    for (const char* file : kDesktopEntries) EXPECT_TRUE(exists(at(file))) << file;
    for (const char* file : kManPages) EXPECT_TRUE(exists(at(file))) << file;
    EXPECT_EQ(linkTarget(at("libexec/xscreensaver/emberspire")), "../../bin/emberspire");
    EXPECT_EQ(linkTarget(at("libexec/xsecurelock/saver_emberspire")), "../../bin/emberspire");

    // Run through the hack's link, as XScreenSaver does, with no data folder named anywhere.
    TempFolder config;
    int status = 0;
    const std::string run_output =
        run("env -u DISPLAY XDG_CONFIG_HOME='" + config.path + "' '" +
                at("libexec/xscreensaver/emberspire") +
                "' --headless --frames 3 --fixed-dt 0.05 --size 64x48 2>&1",
            &status);
    EXPECT_EQ(status, 0) << run_output;
}

// Each checker must accept the installed file without an error or a warning (hints and style
// remarks allowed).
TEST_F(Install, DesktopEntriesManPagesAndAppStreamFilePassTheirCheckers) {
    struct Checker {
        const char* tool;
        std::string command;  // the file's path follows
        std::vector<std::string> files;
    };
    const Checker checkers[] = {
        {"desktop-file-validate",
         "desktop-file-validate",
         {std::begin(kDesktopEntries), std::end(kDesktopEntries)}},
        {"mandoc", "mandoc -T lint -W warning", {std::begin(kManPages), std::end(kManPages)}},
        {"appstreamcli",
         "appstreamcli validate --no-net",
         {"share/metainfo/org.tarnwick.Emberspire.metainfo.xml"}},
    };
    for (const Checker& checker : checkers) {
        if (toolPath(checker.tool).empty()) {
            std::printf("%s is not installed: its check is left out\n", checker.tool);
            continue;
        }
        for (const std::string& file : checker.files) {
            int status = 0;
            const std::string output = run(checker.command + " '" + at(file) + "' 2>&1", &status);
            EXPECT_EQ(status, 0) << checker.tool << " " << file << ":\n" << output;
            EXPECT_EQ(output.find("error"), std::string::npos) << file << ":\n" << output;
            EXPECT_EQ(output.find("warning"), std::string::npos) << file << ":\n" << output;
        }
    }
}

// xsecurelock takes a saver by the full path of its link when installed elsewhere than /usr.
TEST_F(Install, XsecurelockShowsTheSaverAndItsPromptOnAKey) {
    std::string missing;
    if (!toolsPresent(missing)) GTEST_SKIP() << missing << " is not installed";
    if (toolPath("xsecurelock").empty()) GTEST_SKIP() << "xsecurelock is not installed";

    Xvfb server;
    ASSERT_TRUE(server.start(640, 480));
    TempFolder config;
    const LockScreenRun lock = runLockScreen(server, at("libexec/xsecurelock/saver_emberspire"),
                                             config.path, "xsecurelock");
    EXPECT_TRUE(lock.drawn) << lock.errors;
    EXPECT_TRUE(lock.prompted) << lock.errors;
    EXPECT_TRUE(lock.ended) << "xsecurelock did not end on SIGTERM";
    EXPECT_TRUE(lock.saverGone) << "the saver outlived the lock";
}

}  // namespace
}  // namespace desktop
}  // namespace es
