// The packs read on the read-ahead thread make the same show as packs loaded in start: the same
// generator draws, the same texture names and the same pixels, frame after frame, with the sky and
// with fog; and a show whose packs were read for other settings reads its own.
#include "shell/linux/PackReadAhead.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/Random.h"
#include "base/Settings.h"
#include "base/gl.h"
#include "base/platform.h"
#include "city/City.h"
#include "scene/Scene.h"
#include "shell/common/ShowRunner.h"
#include "shell/linux/LinuxPlatform.h"
#include "shell/linux/OffscreenContext.h"
#include "support/ShippedData.h"
#include "world/World.h"

namespace es {
namespace {

constexpr int32_t kWidth = 96;
constexpr int32_t kHeight = 72;

struct ShowFrames {
    std::vector<unsigned char> pixels;
    std::vector<uint32_t> textures;  // the city's, then the first dragon's skin
    uint32_t generator = 0;
};

class PackReadAheadTest : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override {
        setPlatform(&linuxPlatform);
        std::snprintf(settings.dataPath, sizeof settings.dataPath, "%s",
                      test::shippedData().c_str());
        settings.NumDragons = 3;
        settings.WantTrail = true;
        settings.BGType = GetParam();
    }

    void TearDown() override { setPlatform(nullptr); }

    // Three frames of a show started with `shelf` (null: the packs are loaded in start).
    ShowFrames show(Settings started, WorldShelf* shelf) {
        OffscreenContext context;
        ShowFrames out;
        EXPECT_TRUE(context.create(kWidth, kHeight));
        ShowRunner runner;
        EXPECT_TRUE(runner.start(started, 42, kWidth, kHeight, shelf)) << runner.failure();
        if (!runner.scene || !runner.scene->worldComplete()) return out;
        const World& world = *runner.scene->world;
        for (int32_t i = 0; i < world.city->pieceCount; ++i)
            out.textures.push_back(
                world.city->cityTextures[world.city->pieces[i].material].textureId);
        out.textures.push_back(world.dragons[0].materials[0].textureId);
        out.pixels.resize(size_t{kWidth} * kHeight * 4);
        for (int frame = 0; frame < 3; ++frame) runner.frame(0.0311);
        context.readPixels(out.pixels.data());
        out.generator = rng().state;
        runner.stop();
        return out;
    }

    LinuxPlatform linuxPlatform;
    Settings settings;
};

TEST_P(PackReadAheadTest, SameShowAsPacksLoadedInStart) {
    const ShowFrames loaded = show(settings, nullptr);
    ASSERT_FALSE(loaded.pixels.empty());

    PackReadAhead readAhead;
    ASSERT_TRUE(readAhead.start(settings));
    WorldShelf* shelf = readAhead.finish();
    EXPECT_EQ(shelf->packs.packCount, settings.BGType == 0 ? 2 : 3);
    EXPECT_TRUE(shelf->holdsDragon()) << "the dragon model is shaped on the reader's thread";
    const ShowFrames ahead = show(settings, shelf);
    for (int32_t i = 0; i < shelf->packs.packCount; ++i)
        EXPECT_TRUE(shelf->packs.packs[i].taken) << i;
    EXPECT_FALSE(shelf->holdsDragon());
    EXPECT_EQ(ahead.textures, loaded.textures);
    EXPECT_EQ(ahead.generator, loaded.generator);
    EXPECT_TRUE(ahead.pixels == loaded.pixels) << "the frames differ";
    EXPECT_FALSE(linuxPlatform.quitRequested);
}

TEST_P(PackReadAheadTest, PacksReadForAnotherFolderAreLeftAlone) {
    Settings elsewhere = settings;
    std::snprintf(elsewhere.dataPath, sizeof elsewhere.dataPath, "%s", "/nonexistent-emberspire/");
    PackReadAhead readAhead;
    ASSERT_TRUE(readAhead.start(elsewhere));
    WorldShelf* shelf = readAhead.finish();
    ASSERT_EQ(shelf->packs.packCount, 1) << "reading stops at the missing city";
    EXPECT_FALSE(shelf->packs.packs[0].read);
    EXPECT_FALSE(shelf->holdsDragon());
    const ShowFrames ahead = show(settings, shelf);
    EXPECT_FALSE(ahead.pixels.empty());
    EXPECT_FALSE(shelf->packs.packs[0].taken);
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, PackReadAheadTest, ::testing::Values(0, 1));

}  // namespace
}  // namespace es
