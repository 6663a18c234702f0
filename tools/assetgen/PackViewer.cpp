#include "assetgen/PackViewer.h"

#include <cstdio>

#include "assetgen/DragonRig.h"
#include "world/DragonClip.h"
#include "assets/Pipeline.h"
#include "base/gl.h"

namespace es {

namespace {

void destroyTextures(TextureEntry*& textures, int32_t& count) {
    delete[] textures;
    textures = nullptr;
    count = 0;
}

}  // namespace

bool PackViewer::open(const std::string& dataDir, int32_t width, int32_t height) {
    if (!context.create(width, height)) return false;
    std::string cityPath = dataDir + "/c.kvr", skyPath = dataDir + "/b1.kvr",
                dragonPath = dataDir + "/d.kvr";
    if (!loadPack(cityPath.c_str(), &city, cityTextures, cityTextureCount) ||
        !loadPack(skyPath.c_str(), &sky, skyTextures, skyTextureCount)) {
        std::fprintf(stderr, "assetgen: cannot load the city or sky pack from %s\n",
                     dataDir.c_str());
        return false;
    }
    sky.scale(500.0f);
    Ms3dModel model;
    if (!loadPack(dragonPath.c_str(), &model, dragonTextures, dragonTextureCount) ||
        dragonTextureCount < 1) {
        std::fprintf(stderr, "assetgen: cannot load the dragon pack from %s\n", dataDir.c_str());
        return false;
    }
    model.scale(0.25f);
    model.prepareSkeleton();
    if (!skeleton.build(model) ||
        !dragon.buildPrototype(skeleton, model, dragonTextures[0].textureId))
        return false;

    glCullFace(GL_BACK);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const GLfloat black[] = {0.0f, 0.0f, 0.0f, 0.0f}, white[] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat specular[] = {0.3f, 0.3f, 0.3f, 1.0f}, atEye[] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT0, GL_POSITION, atEye);
    glEnable(GL_LIGHT0);
    const GLfloat fogColour[] = {0.1f, 0.1f, 0.1f, 1.0f};
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogfv(GL_FOG_COLOR, fogColour);
    glFogf(GL_FOG_START, 50.0f);
    glFogf(GL_FOG_END, 500.0f);
    return true;
}

void PackViewer::begin(Vec3 eye, Vec3 target, bool fog) {
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(context.width) / context.height, 1.0,
                   fog ? 600.0 : 3000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, 0.0, 1.0, 0.0);
    if (fog) {
        glEnable(GL_FOG);
    } else {
        glDisable(GL_FOG);
        glDisable(GL_LIGHTING);
        sky.drawTextured(skyTextures);
    }
    glEnable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
}

void PackViewer::drawCity() {
    // As the city's display list: materials in order, the translucent material 8 last.
    for (int32_t m = 0; m < city.numMaterials && m < cityTextureCount; ++m) {
        if (m == 8) continue;
        glBindTexture(GL_TEXTURE_2D, cityTextures[m].textureId);
        for (int32_t g = 0; g < city.numGroups; ++g) {
            if (city.groups[g].materialIndex == m) city.drawGroup(g);
        }
    }
    if (cityTextureCount > 8) {
        glBindTexture(GL_TEXTURE_2D, cityTextures[8].textureId);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        for (int32_t g = 0; g < city.numGroups; ++g) {
            if (city.groups[g].materialIndex == 8) city.drawGroup(g);
        }
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

void PackViewer::drawDragon(Vec3 position, float yaw, int32_t skin, int32_t clip, int32_t frame) {
    const DragonClip& range = dragonClips[clip];
    dragon.startClip(range.firstFrame, range.lastFrame, 1000.0, false);
    dragon.advance(static_cast<double>(frame - range.firstFrame) / skeleton.animationFps);
    dragon.composeJointMatrices();
    dragon.skin();
    dragon.materials[0].textureId = dragonTextures[skin % dragonTextureCount].textureId;
    Vec3 root = transformPoint(dragon.poses[0].absolute, Vec3());
    glPushMatrix();
    glTranslatef(position.x, position.y, position.z);
    glRotatef(yaw, 0.0f, 1.0f, 0.0f);
    glTranslatef(-root.x, -root.y, -root.z);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    const unsigned char* base = reinterpret_cast<const unsigned char*>(dragon.vertices.items);
    glVertexPointer(3, GL_FLOAT, 36, base);
    glNormalPointer(GL_FLOAT, 36, base + 12);
    glTexCoordPointer(2, GL_FLOAT, 36, base + 24);
    for (int32_t g = 0; g < dragon.numGroups; ++g) dragon.drawGroup(g);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glPopMatrix();
    dragon.unskin();
}

Image PackViewer::snapshot() const {
    std::vector<unsigned char> rgba(static_cast<size_t>(context.width) * context.height * 4);
    context.readPixels(rgba.data());
    Image image(context.width, context.height, 3);
    for (int32_t y = 0; y < context.height; ++y) {
        const unsigned char* row =
            &rgba[static_cast<size_t>(context.height - 1 - y) * context.width * 4];
        for (int32_t x = 0; x < context.width; ++x) {
            unsigned char* p = image.at(x, y);
            p[0] = row[x * 4];
            p[1] = row[x * 4 + 1];
            p[2] = row[x * 4 + 2];
        }
    }
    return image;
}

void PackViewer::release() {
    if (context.context) context.makeCurrent();
    dragon.release();
    skeleton.release();
    destroyTextures(dragonTextures, dragonTextureCount);
    destroyTextures(cityTextures, cityTextureCount);
    destroyTextures(skyTextures, skyTextureCount);
    city.release();
    sky.release();
    context.release();
}

}  // namespace es
