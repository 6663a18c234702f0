// The Windows build's trace of a seeded run with a fixed delta against the Linux build's headless
// trace of the same run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "windows/WineHarness.h"

namespace es {
namespace {

using wine::Outcome;

constexpr const char* kKey = "HKCU\\Software\\Tarnwick\\Emberspire";

// One trace line taken apart: its text with every number replaced by '#', and the numbers with
// the key they belong to.
struct TraceLine {
    std::string shape;
    std::vector<std::string> keys;
    std::vector<double> numbers;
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
            const double value = std::strtod(start, &end);
            parsed.numbers.push_back(value);
            parsed.keys.push_back(key);
            parsed.shape += '#';
            i += static_cast<size_t>(end - start);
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

// Counts, states, the generator and the delta decide the show and must agree exactly.
bool isDiscrete(const std::string& key) {
    return key == "frame" || key == "dt" || key == "rng" || key == "mode" || key == "dragon" ||
           key == "state" || key == "particles" || key == "blending" || key == "clipEnd";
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
    const std::string saver = std::string(ES_WINDOWS_BUILD_DIR) + "/bin/Emberspire.scr";
    if (!wine::fileExists(saver)) GTEST_SKIP() << "no Windows build at " << saver;
    const std::string linuxSaver = ES_LINUX_SAVER;
    if (linuxSaver.empty() || !wine::fileExists(linuxSaver)) GTEST_SKIP() << "no Linux build of emberspire";
    const std::string data = ES_DATA_DIR;
    if (!wine::fileExists(data + "/d.kvr")) GTEST_SKIP() << "no shipped data in " << data;
    wine::Session& s = wine::session();
    ASSERT_TRUE(s.start()) << s.failure;

    const int frames = 300;
    const std::string folder = wine::freshFolder(std::string("trace-") + c.name);
    std::vector<std::string> linuxArgv = {linuxSaver, "--headless", "--data", data, "--seed", "42",
                                          "--fixed-dt", "0.0311", "--frames", std::to_string(frames),
                                          "--size", "1024x768", "--trace", folder + "/linux.jsonl"};
    linuxArgv.insert(linuxArgv.end(), c.linuxSettings.begin(), c.linuxSettings.end());
    const Outcome linuxRun = s.run(linuxArgv, 300, {"XDG_CONFIG_HOME=" + folder + "/config"});
    ASSERT_TRUE(linuxRun.finished && linuxRun.exitCode == 0) << "the Linux headless run failed";

    s.run({"wine", "reg", "delete", kKey, "/f"}, 60);
    const std::vector<std::pair<std::string, int>> values = {{"NumDragons", c.numDragons},
                                                             {"WantTrail", c.wantTrail},
                                                             {"TrailLength", c.trailLength},
                                                             {"BGType", c.bgType},
                                                             {"PrimaryOnly", 1}};
    for (const auto& [name, value] : values) {
        s.run({"wine", "reg", "add", kKey, "/v", name, "/t", "REG_DWORD", "/d", std::to_string(value), "/f"}, 60);
    }
    s.run({"wine", "reg", "add", kKey, "/v", "dataPath", "/d", wine::windowsPath(data) + "\\", "/f"}, 60);
    const Outcome windowsRun =
        s.run({"wine", saver, "/s"}, 300,
              {"EMBERSPIRE_SEED=42", "EMBERSPIRE_FIXED_DT=0.0311", "EMBERSPIRE_FRAMES=" + std::to_string(frames),
               "EMBERSPIRE_TRACE=" + wine::windowsPath(folder + "/windows.jsonl")});
    s.run({"wine", "reg", "delete", kKey, "/f"}, 60);
    ASSERT_TRUE(windowsRun.finished) << "the saver did not end after its frames";
    EXPECT_EQ(windowsRun.exitCode, 0);

    const std::vector<std::string> expected = linesOf(wine::readFile(folder + "/linux.jsonl"));
    const std::vector<std::string> actual = linesOf(wine::readFile(folder + "/windows.jsonl"));
    ASSERT_EQ(expected.size(), static_cast<size_t>(frames + 1));
    ASSERT_EQ(actual.size(), expected.size());

    size_t identical = 0;
    double worst = 0.0;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (actual[i] == expected[i]) {
            ++identical;
            continue;
        }
        const TraceLine e = parseLine(expected[i]);
        const TraceLine a = parseLine(actual[i]);
        ASSERT_EQ(a.shape, e.shape) << "line " << i;
        for (size_t n = 0; n < e.numbers.size(); ++n) {
            if (isDiscrete(e.keys[n])) {
                ASSERT_EQ(a.numbers[n], e.numbers[n]) << "line " << i << " \"" << e.keys[n] << '"';
                continue;
            }
            const double difference = std::fabs(a.numbers[n] - e.numbers[n]);
            const double relative = difference / std::fmax(1.0, std::fabs(e.numbers[n]));
            worst = std::fmax(worst, relative);
            EXPECT_LE(relative, 1e-4) << "line " << i << " \"" << e.keys[n] << "\": " << a.numbers[n] << " vs "
                                      << e.numbers[n];
        }
    }
    // The C libraries' sine, cosine and arc cosine differ in their last bit now and then, so
    // bit-identical lines are reported rather than required.
    std::printf("%zu of %zu lines bit-identical; largest relative difference %.3g\n", identical,
                expected.size(), worst);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, WineTrace,
    ::testing::Values(TraceCase{"SkySixDragonsTrails",
                                {"--dragons", "6", "--trails", "on", "--trail-length", "80", "--background", "sky"},
                                6, 1, 80, 1},
                      TraceCase{"FogTwoDragons",
                                {"--dragons", "2", "--trails", "off", "--trail-length", "50", "--background", "fog"},
                                2, 0, 50, 0}),
    [](const ::testing::TestParamInfo<TraceCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace es
