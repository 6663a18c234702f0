// The Debian package as a user meets it: installed on this machine with dpkg, then used from
// PATH, from XScreenSaver's hack folder and through man, then removed and purged. It changes the
// machine's /usr, so runs of it take turns through a lock, a copy left installed by an earlier
// run is purged first, and the package is purged at the end whatever happened.
#include <gtest/gtest.h>

#include "desktop/DesktopHarness.h"
#include "desktop/LockScreen.h"

#include <X11/Xlib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace es {
namespace desktop {
namespace {

const char* const kPackage = "emberspire";

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

// dpkg with the given arguments, waiting for a package manager that holds dpkg's lock (another
// install on the machine) for up to two minutes.
std::string dpkg(const std::string& arguments, int* status) {
    std::string output;
    for (int attempt = 0; attempt < 120; ++attempt) {
        output = run("DEBIAN_FRONTEND=noninteractive dpkg " + arguments + " 2>&1", status);
        if (*status == 0 || output.find("lock") == std::string::npos) break;
        sleepSeconds(1.0);
    }
    return output;
}

// "installed", "config-files" or "" (not known to dpkg).
std::string packageState() {
    std::string state =
        run(std::string("dpkg-query -W -f='${db:Status-Status}' ") + kPackage + " 2>/dev/null");
    return state == "not-installed" ? "" : state;
}

// Every path below the folders a package may write to, one per line.
std::set<std::string> machineFiles() {
    const std::vector<std::string> all = lines(run("find /usr /etc -xdev 2>/dev/null"));
    return std::set<std::string>(all.begin(), all.end());
}

class Package : public testing::Test {
protected:
    static int lockFd;
    static std::string skipReason;
    static std::string installOutput;
    static int installStatus;
    static std::set<std::string> before;
    static std::vector<std::string> packageFiles;  // dpkg -L while installed
    static TempFolder* home;                       // the user's home, with their own settings
    static std::string settingsPath;
    static std::string settingsText;

    static void SetUpTestSuite() {
        if (geteuid() != 0) {
            skipReason = "installing a package needs root";
            return;
        }
        int status = 0;
        run("command -v dpkg-deb >/dev/null", &status);
        if (status != 0 || access(EMBERSPIRE_DEB, R_OK) != 0) {
            skipReason = "no package was built (dpkg-deb missing?)";
            return;
        }
        lockFd = open("/run/lock/emberspire-package-test.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (lockFd >= 0) flock(lockFd, LOCK_EX);
        if (!packageState().empty()) {
            std::printf("%s was installed before the test: purging it first\n", kPackage);
            dpkg(std::string("-P ") + kPackage, &status);
        }

        home = new TempFolder();
        run("mkdir -p '" + home->path + "/.config/emberspire'");
        settingsPath = home->path + "/.config/emberspire/settings.ini";
        settingsText =
            "[Emberspire]\nNumDragons=2\nWantTrail=1\nTrailLength=120\nBGType=0\nPrimaryOnly=1\n";
        std::ofstream(settingsPath, std::ios::binary) << settingsText;

        before = machineFiles();
        installOutput = dpkg(std::string("-i '") + EMBERSPIRE_DEB + "'", &installStatus);
        packageFiles = lines(run(std::string("dpkg -L ") + kPackage + " 2>/dev/null"));
    }

    static void TearDownTestSuite() {
        int status = 0;
        if (!skipReason.empty()) return;
        if (!packageState().empty()) dpkg(std::string("-P ") + kPackage, &status);
        delete home;
        home = nullptr;
        if (lockFd >= 0) close(lockFd);
        lockFd = -1;
    }

    void SetUp() override {
        if (!skipReason.empty()) GTEST_SKIP() << skipReason;
        ASSERT_EQ(installStatus, 0) << installOutput;
    }

    // A command run as the user would, with a clean environment and their home.
    static std::string asUser(const std::string& command, int* status) {
        return run(
            "env -i PATH=/usr/bin:/bin HOME='" + home->path + "' LANG=C.UTF-8 " + command + " 2>&1",
            status);
    }
};

int Package::lockFd = -1;
std::string Package::skipReason;
std::string Package::installOutput;
int Package::installStatus = -1;
std::set<std::string> Package::before;
std::vector<std::string> Package::packageFiles;
TempFolder* Package::home = nullptr;
std::string Package::settingsPath;
std::string Package::settingsText;

TEST_F(Package, PutsEveryFileBelowUsrWhereItsReaderLooks) {
    for (const std::string& path : packageFiles) {
        if (path != "/." && path != "/usr") {
            EXPECT_EQ(path.rfind("/usr/", 0), 0u) << path;
        }
    }
    for (const char* path : {"/usr/bin/emberspire",
                             "/usr/bin/emberspire-config",
                             "/usr/bin/emberspire-headless",
                             "/usr/bin/kvrpack",
                             "/usr/libexec/xscreensaver/emberspire",
                             "/usr/libexec/xsecurelock/saver_emberspire",
                             "/usr/share/xscreensaver/config/emberspire.xml",
                             "/usr/share/applications/emberspire.desktop",
                             "/usr/share/applications/screensavers/emberspire.desktop",
                             "/usr/share/metainfo/org.tarnwick.Emberspire.metainfo.xml",
                             "/usr/share/icons/hicolor/32x32/apps/emberspire.png",
                             "/usr/share/icons/hicolor/64x64/apps/emberspire.png",
                             "/usr/share/icons/hicolor/128x128/apps/emberspire.png",
                             "/usr/share/icons/hicolor/256x256/apps/emberspire.png",
                             "/usr/share/emberspire/screenshots/sky.png",
                             "/usr/share/emberspire/screenshots/fog.png",
                             "/usr/share/man/man6/emberspire.6.gz",
                             "/usr/share/man/man6/emberspire-config.6.gz",
                             "/usr/share/man/man6/emberspire-headless.6.gz",
                             "/usr/share/man/man1/kvrpack.1.gz",
                             "/usr/share/doc/emberspire/copyright",
                             "/usr/share/doc/emberspire/changelog.gz",
                             "/usr/share/emberspire/c.kvr",
                             "/usr/share/emberspire/b1.kvr",
                             "/usr/share/emberspire/d.kvr",
                             "/usr/share/emberspire/readme.htm"})
        EXPECT_NE(std::find(packageFiles.begin(), packageFiles.end(), path), packageFiles.end())
            << path;
    // XScreenSaver's settings read the description from this folder only, beside its own hacks'.
    EXPECT_NE(readWholeFile("/usr/share/xscreensaver/config/emberspire.xml")
                  .find("<screensaver name=\"emberspire\""),
              std::string::npos);

    // Nothing runs at install or removal that could reach a user's files.
    const std::vector<std::string> control =
        lines(run(std::string("dpkg-deb --ctrl-tarfile '") + EMBERSPIRE_DEB + "' | tar -t"));
    EXPECT_EQ(control, (std::vector<std::string>{"./", "./control", "./md5sums"}));
    int status = 0;
    const std::string fields = run(
        std::string("dpkg-deb -f '") + EMBERSPIRE_DEB + "' Section Recommends Depends", &status);
    EXPECT_NE(fields.find("Section: x11"), std::string::npos) << fields;
    EXPECT_NE(fields.find("Recommends: xscreensaver | xsecurelock"), std::string::npos) << fields;
    EXPECT_NE(fields.find("libc6"), std::string::npos) << fields;
}

// Neither errors nor warnings, and none of the informational tags of a program built without
// Debian's hardening flags.
TEST_F(Package, LintianReportsNoErrorWarningOrHardeningTag) {
    if (toolPath("lintian").empty()) GTEST_SKIP() << "lintian is not installed";
    int status = 0;
    const std::string output =
        run(std::string("lintian --display-info '") + EMBERSPIRE_DEB + "' 2>&1", &status);
    for (const std::string& line : lines(output)) {
        EXPECT_NE(line.rfind("E:", 0), 0u) << line;
        EXPECT_NE(line.rfind("W:", 0), 0u) << line;
        EXPECT_EQ(line.find("hardening"), std::string::npos) << line;
    }
    EXPECT_EQ(status, 0) << output;
}

TEST_F(Package, HeadlessRunFromPathFindsTheInstalledDataAndDraws) {
    TempFolder shots;
    int status = 0;
    const std::string output = asUser(
        "emberspire --headless --seed 7 --fixed-dt 0.05 --frames 20 --size 160x120 --shots '" +
            shots.path + "' --shot-every 20",
        &status);
    ASSERT_EQ(status, 0) << output;
    const std::string colours =
        run("convert '" + shots.path + "/frame-000020.png' -format %k info: 2>&1");
    EXPECT_GT(std::atoi(colours.c_str()), 200) << colours;
}

// As XScreenSaver starts a hack: from its folder, the window named in XSCREENSAVER_WINDOW.
TEST_F(Package, HackFromXScreenSaversFolderDrawsIntoAWindow) {
    std::string missing;
    if (!toolsPresent(missing)) GTEST_SKIP() << missing << " is not installed";
    Xvfb server;
    ASSERT_TRUE(server.start(640, 480));
    const Window window = XCreateSimpleWindow(
        server.connection, DefaultRootWindow(server.connection), 0, 0, 320, 240, 0, 0, 0);
    XMapWindow(server.connection, window);
    XSync(server.connection, False);

    Child hack;
    ASSERT_TRUE(hack.start({"/usr/libexec/xscreensaver/emberspire", "-root"}, server.display,
                           {"XSCREENSAVER_WINDOW=" + hex(window), "HOME=" + home->path,
                            "XDG_CONFIG_HOME=" + home->path + "/.config"}));
    Image shown;
    bool drawn = false;
    for (int attempt = 0; attempt < 60 && !drawn; ++attempt) {
        sleepSeconds(0.25);
        drawn = screenshot(server, window, "package-hack", shown) && shown.distinctColours() > 200;
    }
    EXPECT_TRUE(drawn) << hack.errors();
    hack.signal(SIGTERM);
    EXPECT_EQ(hack.wait(10.0), 0) << hack.errors();
}

// Installed below /usr, xsecurelock finds the saver by its bare name in its own helper folder.
TEST_F(Package, XsecurelockFindsTheSaverByName) {
    std::string missing;
    if (!toolsPresent(missing)) GTEST_SKIP() << missing << " is not installed";
    if (toolPath("xsecurelock").empty()) GTEST_SKIP() << "xsecurelock is not installed";
    Xvfb server;
    ASSERT_TRUE(server.start(640, 480));
    const LockScreenRun lock =
        runLockScreen(server, "saver_emberspire", home->path + "/.config", "package-lock");
    EXPECT_TRUE(lock.drawn) << lock.errors;
    EXPECT_TRUE(lock.prompted) << lock.errors;
    EXPECT_TRUE(lock.ended && lock.saverGone) << lock.errors;
}

TEST_F(Package, ManualPagesRender) {
    for (const char* page : {"emberspire", "emberspire-headless", "kvrpack"}) {
        int status = 0;
        const std::string output = asUser(std::string("MANWIDTH=80 man -P cat ") + page, &status);
        EXPECT_EQ(status, 0) << output;
        EXPECT_NE(output.find(std::string(page) + " - "), std::string::npos) << output;
    }
}

// Runs last: removal takes back every file the package brought and nothing else, purging leaves
// no configuration, and the user's settings are as they were. Other installs may run on the
// machine meanwhile, so only the package's own paths (and any named after it) are compared.
TEST_F(Package, RemoveAndPurgeLeaveTheMachineAsBefore) {
    int status = 0;
    const std::string removeOutput = dpkg(std::string("-r ") + kPackage, &status);
    ASSERT_EQ(status, 0) << removeOutput;
    const std::set<std::string> after = machineFiles();
    const std::set<std::string> owned(packageFiles.begin(), packageFiles.end());
    for (const std::string& path : after)
        if (!before.count(path) &&
            (owned.count(path) || path.find("emberspire") != std::string::npos))
            ADD_FAILURE() << "left behind: " << path;
    for (const std::string& path : before)
        if (!after.count(path) && owned.count(path))
            ADD_FAILURE() << "removed what was there before: " << path;

    const std::string purgeOutput = dpkg(std::string("-P ") + kPackage, &status);
    ASSERT_EQ(status, 0) << purgeOutput;
    EXPECT_EQ(packageState(), "");
    EXPECT_EQ(run("ls /var/lib/dpkg/info/ | grep '^emberspire[.:]'"), "");
    EXPECT_EQ(readWholeFile(settingsPath), settingsText);
}

// A free TCP port on the loopback interface.
int freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0) close(fd);
    return port;
}

// What a software centre lists comes from AppStream's catalogue, which a distribution composes
// from its packages' files: appstream-compose turns the package's tree into an entry with the
// theme icons and the screenshots. The metainfo names the screenshots by their web addresses,
// where the project's site serves the files the package installs; a server on the loopback
// interface stands in for the site here, serving the package's own copies.
TEST(PackageFiles, ComposeMakesACatalogueEntryWithIconsAndScreenshots) {
    // Debian's own Python, whatever else is first on PATH.
    const std::string python = "/usr/bin/python3";
    if (toolPath("appstreamcli").empty() || access(python.c_str(), X_OK) != 0 ||
        run("appstreamcli compose --help >/dev/null 2>&1; echo $?") != "0\n")
        GTEST_SKIP() << "appstream-compose or python3 is not installed";
    TempFolder work;
    const std::string tree = work.path + "/tree";
    int status = 0;
    run(std::string("dpkg-deb -x '") + EMBERSPIRE_DEB + "' '" + tree + "'", &status);
    ASSERT_EQ(status, 0);
    const std::string metainfo = tree + "/usr/share/metainfo/org.tarnwick.Emberspire.metainfo.xml";
    const std::string site = "https://tarnwick.example/emberspire/screenshots/";
    std::string text = readWholeFile(metainfo);
    ASSERT_NE(text.find(site), std::string::npos) << "the screenshots are not on the site";
    const int port = freePort();
    ASSERT_GT(port, 0);
    const std::string local = "http://127.0.0.1:" + std::to_string(port) + "/";
    for (size_t at; (at = text.find(site)) != std::string::npos;)
        text.replace(at, site.size(), local);
    std::ofstream(metainfo, std::ios::binary) << text;

    Child server;
    ASSERT_TRUE(
        server.start({python, "-m", "http.server", std::to_string(port), "--bind", "127.0.0.1",
                      "--directory", tree + "/usr/share/emberspire/screenshots"},
                     ""));
    for (int attempt = 0; attempt < 50; ++attempt) {
        run(python + " -c 'import urllib.request; urllib.request.urlopen(\"" + local +
                "sky.png\")' >/dev/null 2>&1",
            &status);
        if (status == 0) break;
        sleepSeconds(0.1);
    }
    const std::string out = work.path + "/out";
    const std::string report =
        run("env no_proxy=127.0.0.1 http_proxy= https_proxy= appstreamcli compose "
            "--print-report=full --origin emberspire --result-root='" +
                out + "' --media-dir='" + out +
                "/media' --media-baseurl=https://tarnwick.example/media '" + tree + "' 2>&1",
            &status);
    server.signal(SIGTERM);
    server.wait(10.0);
    ASSERT_EQ(status, 0) << report;
    // Hints of the kinds "W" and "E" mean a missing or broken icon or screenshot; "I" only notes
    // the stand-in's plain http.
    EXPECT_EQ(report.find("W: "), std::string::npos) << report;
    EXPECT_EQ(report.find("E: "), std::string::npos) << report;
    const std::string catalogue =
        run("zcat '" + out + "/usr/share/swcatalog/xml/emberspire.xml.gz' 2>&1", &status);
    ASSERT_EQ(status, 0) << catalogue;
    for (const char* part :
         {"<id>org.tarnwick.Emberspire</id>", "<icon type=\"cached\" width=\"64\" height=\"64\">",
          "<icon type=\"cached\" width=\"128\" height=\"128\">", "<screenshot type=\"default\">",
          "<image type=\"source\" width=\"1248\" height=\"702\">", "<image type=\"thumbnail\""})
        EXPECT_NE(catalogue.find(part), std::string::npos) << part << " not in\n" << catalogue;
    EXPECT_EQ(lines(run("find '" + out + "/media' -path '*screenshots*' -name '*.png'")).size() > 2,
              true)
        << "no screenshot pictures in the media folder";
}

// The shipped programs hold neither the source folder's nor the build folder's path, so that
// builds in other folders give the same bytes.
TEST(ShippedPrograms, HoldNoSourceOrBuildFolderPath) {
    for (const char* program : {EMBERSPIRE_PROGRAM, EMBERSPIRE_HEADLESS, EMBERSPIRE_KVRPACK}) {
        for (const char* folder : {EMBERSPIRE_SOURCE_DIR, EMBERSPIRE_BUILD}) {
            int status = 0;
            run(std::string("grep -q -F '") + folder + "' '" + program + "'", &status);
            EXPECT_EQ(status, 1) << program << " holds " << folder;
        }
    }
}

}  // namespace
}  // namespace desktop
}  // namespace es
