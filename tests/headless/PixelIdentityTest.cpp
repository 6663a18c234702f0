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
         0xcf823f6c3473ced1ull, 0x6b14d45348546e8eull, 0x0bfe318ff73192d2ull, 0xe080e8e34a9ae602ull,
         0x4cd9a83e517afe00ull, 0xfaf84df3cdbb666full, 0x5fa27c8c7a6e8852ull, 0x4fec3f226365f4d5ull,
         0xe2f2792f0d1f1736ull, 0xeb430603bf693feeull, 0xcd0e6585ebe418e6ull, 0xc71573147d56899cull,
         0x310596f36c8187ecull, 0x79df9fad2068f6ddull, 0x9765a6d9e185ea11ull, 0xc3889f98072ae862ull,
         0x1c823b18db77ceb0ull, 0xc81c7d82b479f3a7ull, 0x41468153262c5f6bull, 0x041cc94a4de97dedull,
         0x772115c386e3b2e8ull, 0xcd77ebb2ec787d33ull, 0xafc3247fea1ddd50ull, 0x91cdb384a7850a67ull,
         0xd4558b0e7111e827ull, 0x470387c2e5c5ea21ull, 0x9c3e7cd914831d59ull, 0x9b8cd5e68481577aull,
         0x8b22921e92ee9940ull, 0xb58e11c44b91b747ull, 0x72044aed497905bcull, 0x0ebbf558a1e82a36ull,
         0xe03c63c1fbca59c6ull, 0x98b222accad239bbull, 0x3bfb052f1201fbb4ull, 0xd189335f4a2cd7a0ull,
         0xe65a2091d78c5699ull, 0xa59d0f1a74ddaf9cull, 0x7f17778cfddcb3c4ull,
     }},
    {"fog",
     {
         0xdafd06aa75c38190ull, 0x43f6c59b2a22bc01ull, 0x221048ce704f637aull, 0xfaf4cf14756685eaull,
         0x0afb6c817969b847ull, 0x85a156624d18ec79ull, 0x78675d15bcc99a72ull, 0x2b601be308948fa6ull,
         0x570d91fb9ff83112ull, 0xc0f1f84c69cc3c87ull, 0xb79eb41d1097fd5bull, 0x4925134bcb5ad49dull,
         0xa18844fca5a80dfaull, 0xee2c6cf5bcca7932ull, 0xa4932cf9de7639deull, 0x7e8222a2c18fa661ull,
         0x1ccce74452597239ull, 0x75fd976973f655efull, 0x53780cef02f5742full, 0xc9627a1f5997362eull,
         0xb1255666eccdca7bull, 0xeaddaa78bbc044e0ull, 0x33a0295755d1f664ull, 0x2e159a82593f4d29ull,
         0x8d822a4d68a931c4ull, 0x83075dac8283bcd5ull, 0x500b57e271186cf3ull, 0x436f9b590d1e87aeull,
         0xbf345f0b337de839ull, 0xd0aa7149fa9ec63cull, 0x0086888086b7e0f1ull, 0x52f706869715c574ull,
         0x1dcd2b2283b2aa04ull, 0x55df4cc0945751e9ull, 0x5ae0e2b968759c17ull, 0x30ee5f4c80386d99ull,
         0xdc8d0663cd3a84ccull, 0x4aac52d729dea997ull, 0x4140da12aaac3ab8ull,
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
