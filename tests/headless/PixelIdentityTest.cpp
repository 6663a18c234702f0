// Frames of a fixed run on the shipped data held to exact pixels (first those the drawing code gave
// before it was reordered and culled for speed; remade when the generated city and sky changed): a
// hash of every shot's pixels, with the sky and with fog, over a seed whose camera visits all five
// viewpoints. The hashes are those of Mesa's software renderer at this size; any change to what
// reaches the screen, however small, shows here.
#include <gtest/gtest.h>

#include <png.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "headless/RunTrace.h"

namespace es::test {
namespace {

constexpr int kFrames = 1950;
constexpr int kShotEvery = 50;
constexpr int kShots = kFrames / kShotEvery;

// FNV-1a over the shot's RGB rows, top row first.
bool hashPng(const std::string& path, uint64_t& hash) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
    hash = 14695981039346656037ull;
    for (unsigned char c : rgb) hash = (hash ^ c) * 1099511628211ull;
    return true;
}

struct Expected {
    const char* background;
    uint64_t hashes[kShots];  // shot k is frame (k + 1) * kShotEvery
};

const Expected kExpected[] = {
    {"sky",
     {
         0x805d575a1998adbdull, 0xab81d60851d72826ull, 0x1567d8ab08c73ceeull, 0x9f8c66d1d1485cdfull,
         0x3f5c448a68de0adbull, 0x202be8e7ff1a6f5aull, 0xb4d13a3493ee98d9ull, 0x2383b212c8c53778ull,
         0xff60f661bc7411ccull, 0x718157bb875f2604ull, 0x2a59b90fd6b0cb6aull, 0x85efe8732f746230ull,
         0x425d8beffe71d608ull, 0x5ef0e6016fc82fe4ull, 0x10e41e7855c029abull, 0x771e70d0f321fc45ull,
         0xf61984a947e4cd8cull, 0x732fb1cb420714cfull, 0x41225effd5004e11ull, 0x16731307a70c0e72ull,
         0xa3690c53c942eccaull, 0x36dfdb7dc9eab729ull, 0x78617662c2c4514cull, 0x3d7ca83d1562e70dull,
         0x8ada4ac28fc4a2f6ull, 0xeb1adee4ca25da3full, 0x8a653d12f8078c32ull, 0xdf560e95ab076c9dull,
         0x7fc3b0efe00daaf1ull, 0x4aa44d2af4c0d172ull, 0x0954663940c9ae24ull, 0x8138d080d225ee86ull,
         0x8983a542315fa4caull, 0xf6c11bea6d8f566eull, 0xfe025b860ce83084ull, 0x65d055e95c496119ull,
         0x35bee8ff4df5d4f2ull, 0x035cdfde111821f1ull, 0x7f17778cfddcb3c4ull,
     }},
    {"fog",
     {
         0x11ab488185ade0c0ull, 0xc761a406e3b7d7a9ull, 0x6f7c805eb68e9028ull, 0x50317ce32806e939ull,
         0xc07b9035c7d7e559ull, 0x52d2077892718024ull, 0xbcbdc0553a692925ull, 0x94b76462cd90d54dull,
         0x570d91fb9ff83112ull, 0xc0f1f84c69cc3c87ull, 0xb79eb41d1097fd5bull, 0x4925134bcb5ad49dull,
         0xa18844fca5a80dfaull, 0xee2c6cf5bcca7932ull, 0xa4932cf9de7639deull, 0x7e8222a2c18fa661ull,
         0x7812168a406bf08full, 0x4787354c6b642b25ull, 0xff59f70757fa4c51ull, 0x4e54f13776682fe1ull,
         0xa2ba8b1d4162162bull, 0x563253cdeec3e52eull, 0xb42661cba65f38e7ull, 0x6a3344b9c0e8a245ull,
         0x8c6bf6ffb1f44515ull, 0x6ec4bb6330a34ceaull, 0x17477f4e0cf573c0ull, 0x468e6b70623eec67ull,
         0x100b71ec7a87833bull, 0xfb54a2c6ecb9f478ull, 0xb791e29709caafcfull, 0x24ac8b981fd11cfdull,
         0xfc24cc1eaffef419ull, 0x08779118903f603eull, 0x15c5343407ba932aull, 0x004db54de0f56696ull,
         0x3c79f3b805890aeeull, 0xdac221e93e68cc3aull, 0x4140da12aaac3ab8ull,
     }},
};

TEST(PixelIdentityTest, EveryViewpointDrawsTheSamePixels) {
    HeadlessRun runs[2];
    std::vector<HeadlessRun*> all;
    for (int i = 0; i < 2; ++i) {
        runs[i].args = {"--seed",         "13",
                        "--fixed-dt",     "0.0311",
                        "--frames",       std::to_string(kFrames),
                        "--size",         "128x96",
                        "--data",         shippedData(),
                        "--dragons",      "6",
                        "--trails",       "on",
                        "--trail-length", "120",
                        "--background",   kExpected[i].background,
                        "--shot-every",   std::to_string(kShotEvery)};
        runs[i].shots = true;
        all.push_back(&runs[i]);
    }
    runAll(all);

    for (int i = 0; i < 2; ++i) {
        const HeadlessRun& run = runs[i];
        ASSERT_EQ(run.exitCode, 0) << "see " << run.folder << "/output.txt";
        ASSERT_EQ(run.frames.size(), static_cast<size_t>(kFrames + 1));
        std::set<int> modes;
        std::string actual;
        int differing = 0;
        for (int k = 0; k < kShots; ++k) {
            const int frame = (k + 1) * kShotEvery;
            modes.insert(run.frames[frame]["camera"]["mode"].asInt());
            uint64_t hash = 0;
            ASSERT_TRUE(hashPng(run.shotPath(frame), hash)) << run.shotPath(frame);
            char text[32];
            std::snprintf(text, sizeof text, "0x%016" PRIx64 "ull,\n", hash);
            actual += text;
            if (hash != kExpected[i].hashes[k]) {
                ++differing;
                ADD_FAILURE() << kExpected[i].background << " frame " << frame << " (camera mode "
                              << run.frames[frame]["camera"]["mode"].asInt() << ") differs";
            }
        }
        EXPECT_EQ(modes.size(), 5u) << "the shots no longer visit every viewpoint";
        if (differing > 0)
            std::printf("%s hashes now:\n%s", kExpected[i].background, actual.c_str());
        if (differing == 0) removeFolder(run);
    }
}

}  // namespace
}  // namespace es::test
