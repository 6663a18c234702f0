#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "anim/MeshFixture.h"
#include "assets/TextureEntry.h"
#include "base/gl.h"
#include "shell/linux/OffscreenContext.h"

namespace es {
namespace {

using test::BuiltMesh;
using test::ModelFixture;

// One corner as feedback reports it: window position and texture coordinates.
struct Corner {
    float x, y, s, t;
};

// What a draw sends down the pipeline, captured in feedback mode (texture generation included).
std::vector<Corner> feedback(const std::function<void()>& draw) {
    std::vector<GLfloat> buffer(4096);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    std::vector<Corner> corners;
    for (GLint i = 0; i < used;) {
        EXPECT_EQ(buffer[i], GL_POLYGON_TOKEN);
        const int count = static_cast<int>(buffer[i + 1]);
        i += 2;
        for (int v = 0; v < count; ++v, i += 11) {
            corners.push_back({buffer[i], buffer[i + 1], buffer[i + 7], buffer[i + 8]});
        }
    }
    return corners;
}

GLint boundTexture() {
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

bool textureGenOff() { return !glIsEnabled(GL_TEXTURE_GEN_S) && !glIsEnabled(GL_TEXTURE_GEN_T); }

// Four groups, one triangle each except the last: material 0 asks for texture generation,
// material 1 does not, group 2 has no material, group 3 is empty.
ModelFixture drawable() {
    ModelFixture f;
    f.material(0x80);
    f.material(0);
    for (int g = 0; g < 3; ++g) {
        const float x = 0.25f * static_cast<float>(g);
        const uint16_t a = f.vertex(x - 0.5f, -0.5f, 0, -1);
        const uint16_t b = f.vertex(x, -0.5f, 0, -1);
        const uint16_t c = f.vertex(x - 0.25f, 0.5f, 0, -1);
        f.triangle(a, b, c);
    }
    f.groups = {{0, {0}}, {1, {1}}, {-1, {2}}, {1, {}}};
    return f;
}

// Texture coordinates as stored (s = 0.1 k) with t = 1 - 0.25.
void expectStoredCoordinates(const std::vector<Corner>& corners) {
    ASSERT_EQ(corners.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(corners[k].s, 0.1f * static_cast<float>(k));
        EXPECT_FLOAT_EQ(corners[k].t, 0.75f);
    }
}

// With the default eye-linear planes generated s and t are the eye x and y of the corner.
void expectGeneratedCoordinates(const std::vector<Corner>& corners) {
    ASSERT_EQ(corners.size(), 3u);
    EXPECT_FLOAT_EQ(corners[0].s, -0.5f);
    EXPECT_FLOAT_EQ(corners[0].t, -0.5f);
    EXPECT_FLOAT_EQ(corners[2].t, 0.5f);
}

struct DrawingTest : testing::Test {
    OffscreenContext context;
    GLuint textures[3] = {0, 0, 0};

    void SetUp() override {
        ASSERT_TRUE(context.create(32, 32));
        glEnable(GL_TEXTURE_2D);
        glGenTextures(3, textures);
        // Complete textures, since texture generation only runs for a usable texture unit.
        const unsigned char white[4] = {255, 255, 255, 255};
        for (GLuint name : textures) {
            glBindTexture(GL_TEXTURE_2D, name);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        }
    }
};

TEST_F(DrawingTest, ModelGroupOutsideTheRangeDrawsNothing) {
    Ms3dModel model;
    drawable().build(model);
    EXPECT_TRUE(feedback([&] { model.drawGroup(-1); }).empty());
    EXPECT_TRUE(feedback([&] { model.drawGroup(model.numGroups); }).empty());
    EXPECT_TRUE(feedback([&] { model.drawGroup(3); }).empty());  // empty group
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DrawingTest, ModelGroupSendsFlippedCoordinatesWithoutStateChanges) {
    Ms3dModel model;
    drawable().build(model);
    model.triangles[0].vertexNormals[2][0] = 0.6f;
    model.triangles[0].vertexNormals[2][2] = 0.8f;
    glBindTexture(GL_TEXTURE_2D, textures[2]);
    // Group 0's material asks for generation, but a single group draws without any state change.
    const std::vector<Corner> corners = feedback([&] { model.drawGroup(0); });
    expectStoredCoordinates(corners);
    EXPECT_FLOAT_EQ(corners[0].x, 8.0f);  // x = -0.5 in a 32-pixel viewport
    EXPECT_EQ(boundTexture(), static_cast<GLint>(textures[2]));
    GLfloat normal[3];
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    EXPECT_FLOAT_EQ(normal[0], 0.6f);  // the last corner's own normal
    EXPECT_FLOAT_EQ(normal[2], 0.8f);
}

TEST_F(DrawingTest, UntexturedModelGeneratesCoordinatesOnlyForItsMarkedMaterial) {
    Ms3dModel model;
    drawable().build(model);
    glBindTexture(GL_TEXTURE_2D, textures[2]);
    const std::vector<Corner> corners = feedback([&] { model.drawUntextured(); });
    ASSERT_EQ(corners.size(), 9u);
    expectGeneratedCoordinates({corners.begin(), corners.begin() + 3});
    expectStoredCoordinates({corners.begin() + 3, corners.begin() + 6});
    expectStoredCoordinates({corners.begin() + 6, corners.end()});
    EXPECT_TRUE(textureGenOff());
    EXPECT_EQ(boundTexture(), static_cast<GLint>(textures[2]));
    // Without a texture list the textured drawing is the untextured one.
    const std::vector<Corner> same = feedback([&] { model.drawTextured(nullptr); });
    ASSERT_EQ(same.size(), corners.size());
    for (size_t i = 0; i < same.size(); ++i) {
        EXPECT_EQ(same[i].s, corners[i].s);
        EXPECT_EQ(same[i].t, corners[i].t);
    }
    EXPECT_TRUE(textureGenOff());
}

TEST_F(DrawingTest, TexturedModelBindsEachGroupsTexture) {
    ModelFixture f = drawable();
    f.groups = {{1, {1}}, {0, {0}}, {-1, {2}}};
    Ms3dModel model;
    f.build(model);
    TextureEntry entries[2];
    entries[0].textureId = textures[0];
    entries[1].textureId = textures[1];
    glBindTexture(GL_TEXTURE_2D, textures[2]);
    // Texture generation belongs to the untextured path only.
    const std::vector<Corner> corners = feedback([&] { model.drawTextured(entries); });
    ASSERT_EQ(corners.size(), 9u);
    expectStoredCoordinates({corners.begin() + 3, corners.begin() + 6});
    // The group without a material kept the texture of the group before it.
    EXPECT_EQ(boundTexture(), static_cast<GLint>(textures[0]));
    EXPECT_TRUE(textureGenOff());
    entries[0].textureId = entries[1].textureId = 0;
}

struct MeshDrawingTest : DrawingTest {
    BuiltMesh built;

    void SetUp() override {
        DrawingTest::SetUp();
        ASSERT_TRUE(built.build(drawable(), textures[0]));
        built.prototype.materials[1].textureId = textures[1];
        const SkinnedMesh& mesh = built.prototype;
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        const char* base = reinterpret_cast<const char*>(mesh.vertices.items);
        glVertexPointer(3, GL_FLOAT, 36, base);
        glNormalPointer(GL_FLOAT, 36, base + 12);
        glTexCoordPointer(2, GL_FLOAT, 36, base + 24);
    }
    void TearDown() override {
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
};

TEST_F(MeshDrawingTest, GroupOutsideTheRangeDrawsNothing) {
    const SkinnedMesh& mesh = built.prototype;
    glBindTexture(GL_TEXTURE_2D, textures[2]);
    EXPECT_TRUE(feedback([&] { mesh.drawGroup(-1); }).empty());
    EXPECT_TRUE(feedback([&] { mesh.drawGroup(mesh.numGroups); }).empty());
    EXPECT_EQ(boundTexture(), static_cast<GLint>(textures[2]));
    // The empty group draws zero indices but still binds its material's texture.
    EXPECT_TRUE(feedback([&] { mesh.drawGroup(3); }).empty());
    EXPECT_EQ(boundTexture(), static_cast<GLint>(textures[1]));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(MeshDrawingTest, GroupsDrawWithTheirMaterials) {
    const SkinnedMesh& mesh = built.prototype;
    const std::vector<Corner> generated = feedback([&] { mesh.drawGroup(0); });
    expectGeneratedCoordinates(generated);
    EXPECT_EQ(boundTexture(), static_cast<GLint>(textures[0]));
    EXPECT_TRUE(textureGenOff());

    const std::vector<Corner> plain = feedback([&] { mesh.drawGroup(1); });
    expectStoredCoordinates(plain);
    EXPECT_FLOAT_EQ(plain[0].x, 12.0f);  // x = -0.25
    EXPECT_EQ(boundTexture(), static_cast<GLint>(textures[1]));

    // No material: no binding, no generation.
    glBindTexture(GL_TEXTURE_2D, textures[2]);
    expectStoredCoordinates(feedback([&] { mesh.drawGroup(2); }));
    EXPECT_EQ(boundTexture(), static_cast<GLint>(textures[2]));
    EXPECT_TRUE(textureGenOff());
}

TEST_F(MeshDrawingTest, ReleaseDeletesTheMaterialsTextures) {
    ASSERT_TRUE(glIsTexture(textures[1]));
    built.prototype.release();
    EXPECT_FALSE(glIsTexture(textures[0]));
    EXPECT_FALSE(glIsTexture(textures[1]));
    EXPECT_TRUE(glIsTexture(textures[2]));
    built.prototype.release();
}

}  // namespace
}  // namespace es
