// The Windows downloads depend on nothing but the sources: two clones of the last commit in two
// differently named folders, cross-built from the same host data, give byte-identical
// Emberspire.scr, zip and installer. The saver's header has no link time and every file in the
// zip carries the commit's time.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/WholeFile.h"

namespace es {
namespace {

struct Command {
    int status = -1;
    std::string output;
};

Command run(const std::string& command) {
    Command result;
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class WindowsDownloads : public ::testing::Test {
protected:
    std::string root;

    void SetUp() override {
        for (const char* tool : {"git", "i686-w64-mingw32-g++", "makensis", "zip", "zipinfo"}) {
            if (run(std::string("command -v ") + tool).status != 0)
                GTEST_SKIP() << tool << " is not installed";
        }
        if (readWholeFile(std::string(ES_HOST_BUILD_DIR) + "/data/d.kvr").empty())
            GTEST_SKIP() << "no host data in " << ES_HOST_BUILD_DIR;
        char pattern[] = "/tmp/emberspire-reproducible-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }

    void TearDown() override {
        if (!root.empty()) run("rm -rf '" + root + "'");
    }

    // Clones the source's last commit into folder and cross-builds the downloads there.
    void build(const std::string& folder) {
        const std::string source = root + "/" + folder;
        Command c = run("git clone -q '" + std::string(ES_SOURCE_DIR) + "' '" + source + "'");
        ASSERT_EQ(c.status, 0) << c.output;
        c = run("cmake -S '" + source + "' -B '" + source + "/build-win' -DCMAKE_TOOLCHAIN_FILE='" +
                source + "/cmake/i686-w64-mingw32.cmake' -DCMAKE_BUILD_TYPE=Release " +
                "-DEMBERSPIRE_TESTS=OFF -DEMBERSPIRE_HOST_BUILD_DIR='" + ES_HOST_BUILD_DIR +
                "' && cmake --build '" + source +
                "/build-win' -j2 --target windows_package windows_installer");
        ASSERT_EQ(c.status, 0) << c.output;
    }
};

TEST_F(WindowsDownloads, AreByteIdenticalFromTwoClonesInTwoFolders) {
    build("one");
    build("another/folder/deeper");
    const std::string version = ES_VERSION;
    const std::string files[] = {"bin/Emberspire.scr",
                                 "dist/Emberspire-" + version + "-windows.zip",
                                 "dist/Emberspire-" + version + "-setup.exe"};
    for (const std::string& file : files) {
        const std::string one = readWholeFile(root + "/one/build-win/" + file);
        ASSERT_FALSE(one.empty()) << file;
        EXPECT_TRUE(one == readWholeFile(root + "/another/folder/deeper/build-win/" + file))
            << file << " differs between the two builds";
    }

    const std::string saver = root + "/one/build-win/bin/Emberspire.scr";
    const Command header = run("i686-w64-mingw32-objdump -p '" + saver + "' | grep '^Time/Date'");
    EXPECT_NE(header.output.find("Thu Jan  1 00:00:00 1970"), std::string::npos) << header.output;

    // zipinfo -T lists each entry's time as yyyymmdd.hhmmss.
    const Command commit = run("git -C '" + root + "/one' log -1 --format=%ct");
    // A zip keeps times to two seconds: an odd second is stored as the next one.
    const long seconds = std::strtol(commit.output.c_str(), nullptr, 10);
    const Command stamp =
        run("date -u -d @" + std::to_string(seconds + seconds % 2) + " +%Y%m%d.%H%M%S");
    ASSERT_EQ(stamp.status, 0) << stamp.output;
    const Command entries = run("TZ=UTC zipinfo -T '" + root + "/one/build-win/" + files[1] + "'");
    std::istringstream lines(entries.output);
    int listed = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" data/") == std::string::npos &&
            line.find(" Emberspire.scr") == std::string::npos &&
            line.find(" readme.htm") == std::string::npos)
            continue;
        ++listed;
        EXPECT_NE(line.find(stamp.output.substr(0, 15)), std::string::npos)
            << line << " does not carry the commit's time " << stamp.output;
    }
    EXPECT_EQ(listed, 6) << entries.output;
}

}  // namespace
}  // namespace es
