#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "assets/PackFile.h"
#include "assets/Pipeline.h"
#include "shell/linux/LinuxPlatform.h"
#include "shell/linux/OffscreenContext.h"
#include "support/RecordingPlatform.h"
#include "support/ShippedData.h"

namespace {

struct ShippedPacks : testing::TestWithParam<const char*> {};

// Each shipped pack loads whole: the model, and a texture for every image entry.
TEST_P(ShippedPacks, LoadThroughThePipeline) {
    const std::string path = es::test::shippedData() + "/" + GetParam();
    es::OffscreenContext context;
    ASSERT_TRUE(context.create(4, 4));
    es::LinuxPlatform decoder;
    es::test::RecordingPlatform platform;
    platform.pictureDecoder = &decoder;

    es::Ms3dModel model;
    es::TextureEntry* textures = nullptr;
    int32_t count = 0;
    ASSERT_TRUE(es::loadPack(path.c_str(), &model, textures, count))
        << testing::PrintToString(platform.messageLines());
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_GT(model.numTriangles, 0);
    EXPECT_EQ(count, model.numMaterials);

    es::PackFile pack;
    ASSERT_TRUE(pack.open(path.c_str()));
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t type = pack.directory[i + 1].type;
        if (type != es::kEntryTga && type != es::kEntryCompressed) continue;
        EXPECT_NE(textures[i].textureId, 0u) << "material " << i;
        // OpenGL 1.1 textures: both sides powers of two.
        EXPECT_EQ(textures[i].width & (textures[i].width - 1), 0u) << "material " << i;
        EXPECT_EQ(textures[i].height & (textures[i].height - 1), 0u) << "material " << i;
        EXPECT_EQ(textures[i].pixels, nullptr);
    }
    delete[] textures;
}

INSTANTIATE_TEST_SUITE_P(Data, ShippedPacks, testing::Values("c.kvr", "b1.kvr", "d.kvr"));

}  // namespace
