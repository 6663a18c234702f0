// Multisampling smooths the edges and nothing else: the same frame drawn with 4 samples per pixel
// and with none differs only where the single-sampled picture has an edge, and there the
// multisampled pixel is a blend, within the colours of the edge's own neighbourhood.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "headless/RunTrace.h"

namespace es::test {
namespace {

constexpr int kFrame = 120;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

bool readPng(const std::string& path, Picture& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

// Whether every channel of c lies within the 3x3 neighbourhood of (x, y) in p, give or take slack.
bool withinNeighbourhood(const Picture& p, int x, int y, const unsigned char* c, int slack) {
    for (int k = 0; k < 3; ++k) {
        int low = 255;
        int high = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int v = p.at(x + dx, y + dy)[k];
                low = std::min(low, v);
                high = std::max(high, v);
            }
        if (c[k] + slack < low || c[k] > high + slack) return false;
    }
    return true;
}

// The largest difference of any channel between (x, y) and its 3x3 neighbourhood.
int contrast(const Picture& p, int x, int y) {
    int most = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            for (int k = 0; k < 3; ++k)
                most = std::max(most, std::abs(p.at(x + dx, y + dy)[k] - p.at(x, y)[k]));
    return most;
}

TEST(Multisample, FourSamplesBlendTheEdgesAndLeaveTheRest) {
    HeadlessRun runs[2];
    const char* samples[2] = {"0", "4"};
    for (int i = 0; i < 2; ++i) {
        runs[i].args = {"--seed",       "42",
                        "--fixed-dt",   "0.0311",
                        "--frames",     std::to_string(kFrame),
                        "--size",       "320x240",
                        "--samples",    samples[i],
                        "--dragons",    "6",
                        "--shot-every", std::to_string(kFrame)};
        runs[i].shots = true;
    }
    runAll({&runs[0], &runs[1]});
    ASSERT_EQ(runs[0].exitCode, 0);
    ASSERT_EQ(runs[1].exitCode, 0);
    // The trace does not depend on how the frame is drawn.
    ASSERT_EQ(runs[0].frames.size(), runs[1].frames.size());
    EXPECT_EQ(runs[0].frames.back(), runs[1].frames.back());

    Picture plain;
    Picture smooth;
    ASSERT_TRUE(readPng(runs[0].shotPath(kFrame), plain));
    ASSERT_TRUE(readPng(runs[1].shotPath(kFrame), smooth));
    ASSERT_EQ(plain.width, smooth.width);
    int differing = 0;
    int onEdges = 0;
    int blends = 0;
    for (int y = 1; y + 1 < plain.height; ++y) {
        for (int x = 1; x + 1 < plain.width; ++x) {
            if (std::memcmp(plain.at(x, y), smooth.at(x, y), 3) == 0) continue;
            ++differing;
            if (contrast(plain, x, y) >= 24) ++onEdges;
            if (withinNeighbourhood(plain, x, y, smooth.at(x, y), 4)) ++blends;
        }
    }
    // Some hundreds of edge pixels in a 320x240 view of the city and six dragons.
    EXPECT_GT(differing, 200);
    EXPECT_LT(differing, plain.width * plain.height / 10) << "more than the edges changed";
    EXPECT_GT(onEdges, differing * 2 / 3) << "changed pixels away from any edge";
    EXPECT_GT(blends, differing * 3 / 4) << "changed pixels that are no blend of their edge";
    removeFolder(runs[0]);
    removeFolder(runs[1]);
}

}  // namespace
}  // namespace es::test
