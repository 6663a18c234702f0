// The simulation container: the city, the shared dragon model, the dragon pack's skins, the
// dragons, the smoke pool and the camera. It decides the order in which they are built, advanced,
// drawn and released.
#pragma once

#include <cstdint>

#include "base/OwnedArray.h"
#include "base/Settings.h"
#include "city/ParticlePool.h"
#include "scene/CameraDirector.h"
#include "world/Dragon.h"

namespace es {

struct City;
struct Dragon;
struct Ms3dModel;
struct Settings;
struct Skeleton;
struct TextureEntry;
struct WorldShelf;

constexpr int32_t kParticleCapacity = 4000;
constexpr const char* kDragonPack = "d.kvr";

// Why a dragon pack that loaded is refused, as DragonModel::build reports it, so that the pack tool
// can add the value at fault.
extern const char kDragonNoSkin[];
extern const char kDragonTooFewJoints[];
extern const char kDragonFrameRate[];
extern const char kDragonMeshTooLarge[];

// The skeleton all dragons share and the prototype mesh every dragon's mesh is copied from.
struct DragonModel {
    Dragon* prototype = nullptr;  // never advanced, never drawn
    Skeleton* skeleton = nullptr;

    DragonModel() = default;
    DragonModel(const DragonModel&) = delete;
    DragonModel& operator=(const DragonModel&) = delete;
    ~DragonModel();

    // Checks what the show needs of a loaded dragon pack (a skin, the mouth joint, a positive frame
    // rate), then shapes the model and dresses it in its skins. False with `failure` set; what was
    // built stays for the destructor.
    bool build(Ms3dModel& model, const TextureEntry* textures, int32_t textureCount,
               const char*& failure);
    // build's checks of the joints and the frame rate, then scales and prepares `model` and builds
    // the skeleton and an unskinned prototype from it. Needs no OpenGL context, so the packs'
    // read-ahead may do it. False with `failure` set; what was built stays for the destructor.
    bool shape(Ms3dModel& model, const char*& failure);
    // Gives the prototype's materials one of the skins (at least one), drawing one random number.
    void dress(const TextureEntry* textures, int32_t textureCount);
};

struct World {
    const Settings* settings = nullptr;  // not owned; read every frame
    CameraDirector camera;
    City* city = nullptr;
    DragonModel* dragonModel = nullptr;
    TextureEntry* textures = nullptr;  // the dragon pack's textures, in pack order
    int32_t textureCount = 0;
    OwnedArray<Dragon> dragons;
    int32_t dragonCount = 0;
    ParticlePool particlePool;
    uint32_t smokeTexture = 0;

    // Why the last init failed, for the shells to print (the readers show their own messages
    // besides); null while nothing has failed.
    const char* failure = nullptr;

    World() = default;
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World() { release(); }

    // Builds everything from the settings, which must outlive the world, taking the packs and the
    // dragon model read ahead onto `shelf`. Needs a current OpenGL context. False when any step
    // fails; what was built stays for release.
    bool init(const Settings& settings, WorldShelf* shelf = nullptr);
    // The paths of the packs init loads, in its order, for reading them ahead; gives how many
    // (at most 3; they end before a path too long, which init reports).
    static int32_t packPaths(const Settings& settings, char (*paths)[kPathBufferSize]);
    // elapsed is accepted for the scene's sake; nothing in the world needs it.
    void update(double dt, double elapsed);
    // Draws into the modelview matrix the camera has set.
    void draw(double dt);
    // Frees what init built; safe to call twice.
    void release();
};

}  // namespace es
