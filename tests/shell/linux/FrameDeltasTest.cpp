// The frame-delta record gives back the very doubles it was given, its reader refuses what no
// record holds, and the renderer's kind decides what automatic multisampling means.
#include "shell/linux/FrameDeltas.h"
#include "shell/linux/RendererKind.h"
#include "shell/linux/RunOptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace es {
namespace {

TEST(FrameDeltas, ARecordReadsBackBitForBit) {
    TempFolder folder;
    const std::string path = folder.path + "/deltas.txt";
    // Clock differences have every bit of a double in use; the clamp's 0.1 and 0 too.
    const std::vector<double> written = {0.0,    0.1,  0.016666666666666666, 1.0 / 3.0 * 0.1,
                                         5e-324, 1e-9, 0.099999999999999992, 0.033400000000000006};
    FrameDeltaRecord record;
    ASSERT_TRUE(record.open(path.c_str()));
    for (double delta : written) record.write(delta);
    ASSERT_TRUE(record.close());
    EXPECT_TRUE(record.close()) << "a second close";
    std::vector<double> read;
    std::string error;
    ASSERT_TRUE(readFrameDeltas(path.c_str(), read, error)) << error;
    ASSERT_EQ(read.size(), written.size());
    for (size_t i = 0; i < written.size(); ++i)
        EXPECT_EQ(std::memcmp(&read[i], &written[i], sizeof(double)), 0) << i;
}

TEST(FrameDeltas, TheReaderRefusesWhatNoRecordHolds) {
    TempFolder folder;
    const std::string path = folder.path + "/deltas.txt";
    struct Case {
        const char* name;
        std::string text;
        int line;  // the line named, 0 for a file that reads
        size_t count;
    } cases[] = {
        {"empty: no frames", "", 0, 0},
        {"no newline at the end", "0.03\n0.04", 0, 2},
        {"a word", "0.03\nsoon\n", 2, 0},
        {"an empty line", "0.03\n\n0.04\n", 2, 0},
        {"a negative step", "-0.01\n", 1, 0},
        {"more than the clamp lets through", "0.03\n0.03\n0.5\n", 3, 0},
        {"not a number", "nan\n", 1, 0},
        {"infinity", "inf\n", 1, 0},
        {"trailing text", "0.03 s\n", 1, 0},
        {"a line longer than any number", "0.0" + std::string(100, '1') + "\n", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(path, std::ios::binary) << c.text;
        std::vector<double> read;
        std::string error;
        const bool good = readFrameDeltas(path.c_str(), read, error);
        if (c.line == 0) {
            EXPECT_TRUE(good) << error;
            EXPECT_EQ(read.size(), c.count);
        } else {
            EXPECT_FALSE(good);
            EXPECT_EQ(error, path + " line " + std::to_string(c.line) +
                                 ": not a frame delta (a number of seconds from 0 to 0.1)");
        }
    }
    std::vector<double> read;
    std::string error;
    EXPECT_FALSE(readFrameDeltas((folder.path + "/missing").c_str(), read, error));
    EXPECT_NE(error.find("cannot read the frame deltas"), std::string::npos) << error;
}

TEST(RendererKind, SoftwareRenderersByName) {
    struct Case {
        const char* renderer;
        RendererKind kind;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", RendererKind::Software},
        {"softpipe", RendererKind::Software},
        {"Mesa X11 Software Rasterizer", RendererKind::Software},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)",
         RendererKind::Hardware},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", RendererKind::Hardware},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", RendererKind::Hardware},
        {nullptr, RendererKind::Hardware},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renderer ? c.renderer : "null");
        EXPECT_EQ(rendererKind(c.renderer), c.kind);
    }
    EXPECT_EQ(samplesFor(kSamplesAutomatic, RendererKind::Hardware), kHardwareSamples);
    EXPECT_EQ(samplesFor(kSamplesAutomatic, RendererKind::Software), 0);
    EXPECT_EQ(samplesFor(8, RendererKind::Software), 8) << "asked for, whatever the renderer";
    EXPECT_EQ(samplesFor(0, RendererKind::Hardware), 0);
}

}  // namespace
}  // namespace es
