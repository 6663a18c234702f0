#include "scene/Scene.h"

#include <ctime>
#include <new>

#include "base/DataPath.h"
#include "base/Settings.h"
#include "base/gl.h"
#include "base/platform.h"
#include "city/City.h"
#include "scene/CameraDirector.h"
#include "world/World.h"

namespace es {

namespace {

constexpr float kFogFarPlane = 600.0f;
constexpr float kSkyFarPlane = 3000.0f;

double cpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

}  // namespace

Scene::Scene() = default;

Scene::~Scene() = default;

void Scene::setupLight() {
    const GLfloat ambient[] = {0.0f, 0.0f, 0.0f, 0.0f};
    const GLfloat diffuse[] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat specular[] = {0.3f, 0.3f, 0.3f, 1.0f};
    const GLfloat position[] = {0.0f, 0.0f, 0.0f, 1.0f};  // at the eye, moving with the camera
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
}

void Scene::setupFog() {
    const GLfloat colour[] = {0.1f, 0.1f, 0.1f,
                              1.0f};  // the clear colour, so the city fades into it
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogfv(GL_FOG_COLOR, colour);
    glHint(GL_FOG_HINT, GL_DONT_CARE);
    glFogf(GL_FOG_START, 50.0f);
    glFogf(GL_FOG_END, 500.0f);
}

void Scene::completeDataPath(Settings& settings) {
    settings.dataPath[kPathBufferSize - 1] = '\0';
    endWithSeparator(settings.dataPath, sizeof settings.dataPath);
}

int32_t Scene::packPaths(const Settings& settings, char (*paths)[kPathBufferSize]) {
    Settings completed = settings;
    completeDataPath(completed);
    return World::packPaths(completed, paths);
}

bool Scene::init(int32_t viewWidth, int32_t viewHeight, Settings& settings, WorldShelf* shelf) {
    glCullFace(GL_BACK);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    completeDataPath(settings);
    farPlane = settings.BGType == kBackgroundFog ? kFogFarPlane : kSkyFarPlane;

    if (world) {
        world->release();
        world.reset();
    }
    world.reset(new (std::nothrow) World());
    if (!world) return false;

    reshape(viewWidth, viewHeight);

    setupLight();
    setupFog();

    if (!world->init(settings, shelf)) platform().requestQuit();
    return true;
}

void Scene::advance(double dt) {
    delta = dt;
    elapsed += dt;
}

void Scene::reshape(int32_t viewWidth, int32_t viewHeight) {
    width = viewWidth;
    height = viewHeight;
}

bool Scene::worldComplete() const { return world && world->city && world->dragons; }

const char* Scene::failure() const {
    if (!world) return "not enough memory for the world";
    if (world->failure) return world->failure;
    return world->city ? world->city->failure : nullptr;
}

void Scene::render() {
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(width) / static_cast<double>(height), 1.0, farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    if (worldComplete()) {
        // The camera goes first, so a frame's view follows the dragons of the previous frame.
        world->camera.update(delta, *world);
        const double updateStart = profile ? cpuSeconds() : 0.0;
        world->update(delta, elapsed);
        const double drawStart = profile ? cpuSeconds() : 0.0;

        glEnable(GL_CULL_FACE);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glPushMatrix();
        world->draw(delta);
        glPopMatrix();
        glDisable(GL_CULL_FACE);

        if (profile) {
            const double drawEnd = cpuSeconds();
            profile->worldUpdateSeconds += drawStart - updateStart;
            profile->drawSeconds += drawEnd - drawStart;
        }
    }

    glDisable(GL_TEXTURE_2D);
}

void Scene::shutdown() {
    if (world) {
        world->release();
        world.reset();
    }
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glDisable(GL_CULL_FACE);
}

}  // namespace es
