// The installed layout: the program in bin/, the hack's link in libexec/xscreensaver/, the
// XScreenSaver description, the desktop entries and the manual page; and an installed program
// that finds the installed data without being told where it is.
#include <gtest/gtest.h>

#include "desktop/DesktopHarness.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace es {
namespace desktop {
namespace {

bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

TEST(Install, LaysOutTheProgramAndFindsTheDataBesideIt) {
    TempFolder prefix;
    int status = 0;
    const std::string output =
        run("'" EMBERSPIRE_CMAKE "' --install '" EMBERSPIRE_BUILD "' --prefix '" + prefix.path + "' 2>&1", &status);
    ASSERT_EQ(status, 0) << output;
    for (const char* file : {"bin/emberspire", "libexec/xscreensaver/emberspire",
                             "share/xscreensaver/config/emberspire.xml", "share/applications/emberspire.desktop",
                             "share/applications/emberspire-settings.desktop",
                             "share/applications/screensavers/emberspire.desktop", "share/man/man6/emberspire.6",
                             "share/emberspire/c.kvr", "share/emberspire/readme.htm"})
        EXPECT_TRUE(exists(prefix.path + "/" + file)) << file;
    char link[256] = {};
    ASSERT_GT(readlink((prefix.path + "/libexec/xscreensaver/emberspire").c_str(), link, sizeof link - 1), 0);
    EXPECT_STREQ(link, "../../bin/emberspire");

    // Run through the hack's link, as XScreenSaver does, with no data folder named anywhere.
    TempFolder config;
    const std::string run_output =
        run("env -u DISPLAY XDG_CONFIG_HOME='" + config.path + "' '" + prefix.path +
                "/libexec/xscreensaver/emberspire' --headless --frames 3 --fixed-dt 0.05 --size 64x48 2>&1",
            &status);
    EXPECT_EQ(status, 0) << run_output;
}

}  // namespace
}  // namespace desktop
}  // namespace es
