#include "shell/common/ShowRunner.h"

#include <new>

#include "base/Random.h"
#include "base/gl.h"
#include "scene/Scene.h"

namespace es {

namespace {

// Smooth shading, the grey clear colour, depth test, colour-tracking material, the light (while
// the modelview matrix is still the identity) and perspective-correct texturing.
void setupGlState() {
    glShadeModel(GL_SMOOTH);
    glClearColor(0.1f, 0.1f, 0.1f, 0.0f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    Scene::setupLight();
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

// The viewport over the whole target and a first projection; the scene replaces the projection
// every frame.
void setupViewport(int32_t width, int32_t height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(width) / static_cast<double>(height), 1.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

}  // namespace

ShowRunner::ShowRunner() = default;

ShowRunner::~ShowRunner() = default;

bool ShowRunner::start(Settings& settings, uint32_t seed, int32_t width, int32_t height,
                       WorldShelf* shelf) {
    stop();
    rng().seed(seed);
    setupGlState();
    scene.reset(new (std::nothrow) Scene());
    const bool allocated = scene && scene->init(width, height, settings, shelf);
    setupViewport(width, height);
    return allocated && !scene->failure();
}

void ShowRunner::reshape(int32_t width, int32_t height) {
    setupViewport(width, height);
    if (scene) scene->reshape(width, height);
}

void ShowRunner::frame(double delta) {
    if (scene) {
        scene->advance(delta);
        scene->render();
    }
    glFlush();
}

void ShowRunner::stop() {
    if (!scene) return;
    scene->shutdown();
    scene.reset();
}

const char* ShowRunner::failure() const {
    if (!scene) return "not enough memory for the scene";
    return scene->failure();
}

}  // namespace es
