// The top-level render object: owns the world, sets the render state that stays fixed for the
// whole run, and renders one frame at a time into the current OpenGL context. The show runner
// (shell/common/ShowRunner) drives its calls for every front end: init, reshape, advance, render,
// shutdown.
#pragma once

#include <cstdint>
#include <memory>

#include "base/Settings.h"

namespace es {

struct WorldShelf;
struct World;

// Optional CPU-time accounting of render, for the benchmark mode. Seconds, summed over frames.
struct SceneProfile {
    double worldUpdateSeconds = 0.0;  // World::update
    double drawSeconds = 0.0;         // World::draw with its state changes
};

struct Scene {
    double elapsed = 0.0;  // sum of every delta given to advance
    double delta = 0.0;    // the latest delta
    int32_t width = 0;
    int32_t height = 0;
    std::unique_ptr<World> world;
    float farPlane = 3000.0f;  // 600 with fog, so geometry fades out before it is clipped

    SceneProfile* profile = nullptr;  // when set, render adds its CPU times here

    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // GL_LIGHT0 at the eye; the shell also calls this while the modelview matrix is the identity.
    static void setupLight();
    // Linear grey fog from 50 to 500; does not switch fog on.
    static void setupFog();

    // False only when the world cannot be allocated. A world that fails to load asks the platform
    // to quit and stays allocated for shutdown.
    // Packs and the dragon model read ahead onto `shelf` are taken from there; settings' data path
    // is completed first as completeDataPath does.
    bool init(int32_t viewWidth, int32_t viewHeight, Settings& settings,
              WorldShelf* shelf = nullptr);
    // Ends the data path with its separator, as pack names are appended to it.
    static void completeDataPath(Settings& settings);
    // The paths of the packs init loads with these settings, in its order, their data path
    // completed as init completes it; gives how many (at most 3). For reading the packs ahead.
    static int32_t packPaths(const Settings& settings, char (*paths)[kPathBufferSize]);
    // The size of the target the front end draws into; the next render projects onto it.
    void reshape(int32_t viewWidth, int32_t viewHeight);
    void advance(double dt);
    // One frame into the current context; the caller flushes and swaps.
    void render();
    // Releases the world (the context must still be current) and resets the render state.
    void shutdown();

    // True when the world holds its city and its dragons, so it can be updated and drawn.
    bool worldComplete() const;
    // After init: why the world could not be built, in words for the front end to print; null
    // when nothing failed.
    const char* failure() const;
};

}  // namespace es
