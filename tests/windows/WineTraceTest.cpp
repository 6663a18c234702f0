// The Windows build's trace of a seeded run with a fixed delta against the Linux build's headless
// trace of the same run. The frame size only shapes the projection, never the trace, so both run
// small: the Windows saver in a preview pane (152 x 112), the Linux one at the same size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "windows/WineHarness.h"

namespace es {
namespace {

using wine::Outcome;

constexpr const char* kKey = "HKCU\\Software\\Tarnwick\\Emberspire";

// One trace line taken apart: its text with every number replaced by '#', and the numbers as
// written with the key they belong to.
struct TraceLine {
    std::string shape;
    std::vector<std::string> keys;
    std::vector<std::string> numbers;
};

TraceLine parseLine(const std::string& line) {
    TraceLine parsed;
    std::string key;
    for (size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (c == '"') {
            const size_t end = line.find('"', i + 1);
            key = line.substr(i + 1, end - i - 1);
            parsed.shape += line.substr(i, end - i + 1);
            i = end + 1;
        } else if (c == '-' || (c >= '0' && c <= '9') || c == 'N' || c == 'I') {
            const char* start = line.c_str() + i;
            char* end = nullptr;
            std::strtod(start, &end);
            const size_t length = static_cast<size_t>(end - start);
            parsed.numbers.push_back(line.substr(i, length));
            parsed.keys.push_back(key);
            parsed.shape += '#';
            i += length;
        } else {
            parsed.shape += c;
            ++i;
        }
    }
    return parsed;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// Where two trace lines part: the first number that differs with its key, or the line itself
// when the two differ in more than their numbers.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    const TraceLine e = parseLine(expected);
    const TraceLine a = parseLine(actual);
    if (a.shape != e.shape) return actual + "\n  instead of " + expected;
    for (size_t n = 0; n < e.numbers.size(); ++n) {
        if (a.numbers[n] != e.numbers[n])
            return '"' + e.keys[n] + "\": " + a.numbers[n] + " instead of " + e.numbers[n];
    }
    return actual;
}

struct TraceCase {
    const char* name;
    std::vector<std::string> linuxSettings;
    int numDragons;
    int wantTrail;
    int trailLength;
    int bgType;
};

class WineTrace : public ::testing::TestWithParam<TraceCase> {};

TEST_P(WineTrace, MatchesTheLinuxHeadlessTrace) {
    const TraceCase& c = GetParam();
    const std::string saver = wine::testSaver();
    if (!wine::fileExists(saver)) GTEST_SKIP() << "no Windows build at " << saver;
    const std::string linuxSaver = ES_LINUX_SAVER;
    if (!wine::fileExists(linuxSaver)) GTEST_SKIP() << "no Linux build of emberspire";
    const std::string data = ES_DATA_DIR;
    if (!wine::fileExists(data + "/d.kvr")) GTEST_SKIP() << "no shipped data in " << data;
    wine::Session& s = wine::session();
    ASSERT_TRUE(s.start()) << s.failure;

    const int frames = 3000;
    const std::string folder = wine::freshFolder(std::string("trace-") + c.name);
    std::vector<std::string> linuxArgv = {linuxSaver,   "--headless",
                                          "--data",     data,
                                          "--seed",     "42",
                                          "--fixed-dt", "0.0311",
                                          "--frames",   std::to_string(frames),
                                          "--size",     "152x112",
                                          "--trace",    folder + "/linux.jsonl"};
    linuxArgv.insert(linuxArgv.end(), c.linuxSettings.begin(), c.linuxSettings.end());
    // The Linux run goes on beside the Windows one.
    const pid_t linuxPid = s.spawn(linuxArgv, {"XDG_CONFIG_HOME=" + folder + "/config"});
    ASSERT_GT(linuxPid, 0);

    s.run({"wine", "reg", "delete", kKey, "/f"}, 60);
    const std::vector<std::pair<std::string, int>> values = {{"NumDragons", c.numDragons},
                                                             {"WantTrail", c.wantTrail},
                                                             {"TrailLength", c.trailLength},
                                                             {"BGType", c.bgType},
                                                             {"PrimaryOnly", 1}};
    for (const auto& [name, value] : values) {
        s.run({"wine", "reg", "add", kKey, "/v", name, "/t", "REG_DWORD", "/d",
               std::to_string(value), "/f"},
              60);
    }
    s.run(
        {"wine", "reg", "add", kKey, "/v", "dataPath", "/d", wine::windowsPath(data) + "\\", "/f"},
        60);
    const Outcome windowsRun =
        s.run({"wine", s.bin("preview_host.exe"), saver, "-", "300"}, 330,
              {"EMBERSPIRE_SEED=42", "EMBERSPIRE_FIXED_DT=0.0311",
               "EMBERSPIRE_FRAMES=" + std::to_string(frames),
               "EMBERSPIRE_TRACE=" + wine::windowsPath(folder + "/windows.jsonl")});
    s.run({"wine", "reg", "delete", kKey, "/f"}, 60);
    const Outcome linuxRun = s.wait(linuxPid, 300);
    ASSERT_TRUE(linuxRun.finished && linuxRun.exitCode == 0) << "the Linux headless run failed";
    ASSERT_TRUE(windowsRun.finished) << "the saver did not end after its frames";
    EXPECT_EQ(windowsRun.exitCode, 0) << windowsRun.output;

    const std::vector<std::string> expected = linesOf(readWholeFile(folder + "/linux.jsonl"));
    const std::vector<std::string> actual = linesOf(readWholeFile(folder + "/windows.jsonl"));
    ASSERT_EQ(expected.size(), static_cast<size_t>(frames + 1));
    ASSERT_EQ(actual.size(), expected.size());

    // Both builds use the show's own trigonometry and IEEE arithmetic throughout, so every line,
    // floats to the last digit, must be the same.
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(actual[i], expected[i])
            << "line " << i << " parts at " << firstDifference(expected[i], actual[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, WineTrace,
    ::testing::Values(TraceCase{"SkySixDragonsTrails",
                                {"--dragons", "6", "--trails", "on", "--trail-length", "80",
                                 "--background", "sky"},
                                6,
                                1,
                                80,
                                1},
                      TraceCase{"FogOneDragon",
                                {"--dragons", "1", "--trails", "off", "--trail-length", "50",
                                 "--background", "fog"},
                                1,
                                0,
                                50,
                                0},
                      TraceCase{"SkyOneDragonTrail",
                                {"--dragons", "1", "--trails", "on", "--trail-length", "30",
                                 "--background", "sky"},
                                1,
                                1,
                                30,
                                1},
                      TraceCase{"FogSixDragons",
                                {"--dragons", "6", "--trails", "off", "--trail-length", "50",
                                 "--background", "fog"},
                                6,
                                0,
                                50,
                                0}),
    [](const ::testing::TestParamInfo<TraceCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace es
