// Frames of a fixed run held to the exact pixels the drawing code gave before it was reordered and
// culled for speed: a hash of every shot's pixels, with the sky and with fog, over a seed whose
// camera visits all five viewpoints. The hashes are those of Mesa's software renderer at this
// size; any change to what reaches the screen, however small, shows here.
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
         0x050c20ab5b8e6977ull, 0x94a49de1fccbc5ffull, 0x0d38090f1a40b480ull, 0xad5dd33b0b045684ull,
         0xaaa2db833fdc237bull, 0x7118fe2ef7b181e4ull, 0x4188364c2773d4d6ull, 0x55e9fd0f027bc465ull,
         0x6f7598ca79c5da80ull, 0x2d2adfe37b92c12dull, 0xb730634de889be9bull, 0xd31a49cf3f1778b1ull,
         0x2cfae7bf1a315d83ull, 0xd07f97b72d53b879ull, 0xd01c39da167188b5ull, 0x981ffbf2a0e9d2a0ull,
         0x16203c979c6d4ea3ull, 0xa7469792ca37ef98ull, 0xd87b2d6d30c0f1efull, 0x26c361bfc5a4aafeull,
         0xf720fb82d15bd7d4ull, 0xd532248fcc591531ull, 0x75e043187f8b427aull, 0x2cfc3d679f6caf9bull,
         0x58fbfad5401227ccull, 0x40879da184de38aeull, 0xfe59b2419216b198ull, 0xfade81def8cc61c7ull,
         0xdd54b59f16ea9888ull, 0x76b31f364098f46bull, 0x5ad697d14fbca892ull, 0x99d7d7fe009b26c1ull,
         0xcd95bc89bfed8366ull, 0xd7476a926cc2875eull, 0x0006ea8cc602a0edull, 0xebce096bf10661acull,
         0x7ff3d945e70a026cull, 0x74d84d000a8199ffull, 0xa5b35de0cca5d870ull,
     }},
    {"fog",
     {
         0x895e876ed3e60695ull, 0xe8a564128da03176ull, 0x2e787647cb1ad5efull, 0x4eb5952e78646099ull,
         0x2d1fa5c604c93ed3ull, 0x78b2aa540671e879ull, 0x3cf4892900522836ull, 0x976e09a35dc05abdull,
         0x570d91fb9ff83112ull, 0xc0f1f84c69cc3c87ull, 0xb79eb41d1097fd5bull, 0x4925134bcb5ad49dull,
         0xa18844fca5a80dfaull, 0xee2c6cf5bcca7932ull, 0xa4932cf9de7639deull, 0xfa1d4a0762f5790eull,
         0xf745f85cd50c1ab0ull, 0x79917632b2d1c0b6ull, 0xc8967e04936cc989ull, 0x22248a222dbe2510ull,
         0x988790cc3bf59fffull, 0xd8451fc75d6f850aull, 0x479029e3f57031cdull, 0x8a14e45580a77794ull,
         0x90271342bb49c9f4ull, 0x4a74172770854dacull, 0x6a2484551e837ef6ull, 0x8bdae6bd86ac3239ull,
         0x1afc48c60f084180ull, 0x746bb04f53ef7c96ull, 0x324cb9a215d1c8efull, 0x406cb636fb1fff92ull,
         0x61ebdc324ff7a9a4ull, 0x9c0ad51662fa805eull, 0x71548be70859f7b0ull, 0x33244a31ce0da74dull,
         0x6ea55530f75103a2ull, 0xaf8159386a6655eeull, 0x4140da12aaac3ab8ull,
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
