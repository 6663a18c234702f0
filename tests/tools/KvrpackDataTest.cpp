// The shipped packs, through the pack tool: each loads as the saver loads it, and every texture
// it holds can be drawn by the groups that use it.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "support/ShippedData.h"
#include "support/TempFolder.h"
#include "tools/KvrpackRun.h"

namespace es {
namespace {

bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

TEST(ShippedPacks, LoadAsTheSaverLoadsThemWithDrawableTextures) {
    TempFolder scratch;
    for (const char* name : {"c.kvr", "b1.kvr", "d.kvr"}) {
        SCOPED_TRACE(name);
        const std::string pack = test::shippedData() + "/" + name;
        const ToolRun check = runKvrpack(scratch, {"check", pack});
        EXPECT_EQ(0, check.status) << check.err;
        EXPECT_EQ("ok\n", check.out);

        const ToolRun info = runKvrpack(scratch, {"info", pack, "--json"});
        ASSERT_EQ(0, info.status) << info.err;
        Json::Value root;
        std::string errors;
        std::istringstream text(info.out);
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &root, &errors))
            << errors;
        const Json::Value& textures = root["textures"];
        ASSERT_EQ(root["entries"].asUInt() - 1, textures.size());
        EXPECT_GT(root["model"]["triangles"].asInt(), 0);
        for (const Json::Value& texture : textures) {
            SCOPED_TRACE(texture["index"].asInt());
            // OpenGL 1.1 takes only power-of-two textures.
            EXPECT_TRUE(powerOfTwo(texture["width"].asInt()));
            EXPECT_TRUE(powerOfTwo(texture["height"].asInt()));
        }
        for (const Json::Value& group : root["model"]["groupList"]) {
            SCOPED_TRACE(group["name"].asString());
            const int material = group["material"].asInt();
            EXPECT_TRUE(material == -1 || material < static_cast<int>(textures.size()));
        }
    }
}

}  // namespace
}  // namespace es
