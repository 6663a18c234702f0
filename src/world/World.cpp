#include "world/World.h"

#include <memory>
#include <new>

#include "anim/Skeleton.h"
#include "assets/Pipeline.h"
#include "base/DataPath.h"
#include "base/Failure.h"
#include "base/Random.h"
#include "base/Settings.h"
#include "base/gl.h"
#include "city/City.h"
#include "world/Dragon.h"
#include "world/WorldShelf.h"

namespace es {

namespace {

constexpr int kSmokeBitmap = 106;
constexpr int32_t kSmokeAlphaMode = 2;  // alpha from the brightest colour channel
constexpr float kDragonScale = 0.25f;

}  // namespace

const char kDragonNoSkin[] = "the dragon pack \"d.kvr\" holds no texture";
const char kDragonTooFewJoints[] =
    "the dragon model needs at least 26 joints (the smoke leaves from joint 25)";
const char kDragonFrameRate[] = "the dragon model's animation frame rate is not positive";
const char kDragonMeshTooLarge[] =
    "the dragon mesh could not be built (too many vertices or triangles, or no memory)";

DragonModel::~DragonModel() {
    delete prototype;
    prototype = nullptr;
    delete skeleton;
    skeleton = nullptr;
}

bool DragonModel::build(Ms3dModel& model, const TextureEntry* textures, int32_t textureCount,
                        const char*& failure) {
    if (textureCount < 1) return fail(failure, kDragonNoSkin);
    if (!shape(model, failure)) return false;
    dress(textures, textureCount);
    return true;
}

bool DragonModel::shape(Ms3dModel& model, const char*& failure) {
    // The smoke leaves from the mouth joint, and frame numbers become milliseconds through the
    // model's frame rate.
    if (model.numJoints < kDragonMinJoints) return fail(failure, kDragonTooFewJoints);
    if (!(model.animationFps > 0.0f)) return fail(failure, kDragonFrameRate);
    model.scale(kDragonScale);
    model.prepareSkeleton();

    skeleton = new (std::nothrow) Skeleton;
    if (!skeleton) return fail(failure, "no memory for the dragon skeleton");
    if (!skeleton->build(model)) return fail(failure, "no memory for the dragon skeleton");
    prototype = new (std::nothrow) Dragon;
    if (!prototype) return fail(failure, "no memory for the dragon mesh");
    if (!prototype->buildPrototype(*skeleton, model, 0)) return fail(failure, kDragonMeshTooLarge);
    return true;
}

void DragonModel::dress(const TextureEntry* textures, int32_t textureCount) {
    // The skins are drawn as rand() % textureCount.
    const uint32_t skin = textures[rand() % textureCount].textureId;
    for (uint16_t m = 0; m < prototype->numMaterials; ++m) prototype->materials[m].textureId = skin;
}

int32_t World::packPaths(const Settings& settings, char (*paths)[kPathBufferSize]) {
    int32_t count = 0;
    for (const char* name :
         {kCityPack, settings.BGType == kBackgroundFog ? nullptr : kSkyPack, kDragonPack}) {
        if (!name) continue;
        if (!packPath(settings, name, paths[count])) break;
        ++count;
    }
    return count;
}

bool World::init(const Settings& userSettings, WorldShelf* shelf) {
    failure = nullptr;
    smokeTexture = textureFromBitmap(kSmokeBitmap, kSmokeAlphaMode);
    settings = &userSettings;
    particlePool.capacity = kParticleCapacity;
    // The camera picks its dragon as rand() % dragonCount.
    if (userSettings.NumDragons < 1) return fail(failure, "NumDragons must be at least 1");
    PackShelf* packs = shelf ? &shelf->packs : nullptr;

    city = new (std::nothrow) City;
    if (!city) return fail(failure, "no memory for the city");
    if (!city->build(userSettings, packs)) {
        return fail(failure, city->failure ? city->failure : "the city could not be built");
    }

    std::unique_ptr<Ms3dModel> model(new (std::nothrow) Ms3dModel);
    if (!model) return fail(failure, "no memory for the dragon model");
    char path[kPathBufferSize];
    if (!packPath(userSettings, kDragonPack, path)) {
        return fail(failure, "the data path is too long for the pack \"d.kvr\"");
    }
    if (!loadPack(path, model.get(), textures, textureCount, packs)) {
        return fail(failure, "the dragon pack \"d.kvr\" could not be loaded");
    }
    // Shaped on the read-ahead's thread when the pack was read there, or here.
    const char* shapeFailure = nullptr;
    dragonModel = shelf ? shelf->takeDragon(path, shapeFailure) : nullptr;
    const bool shapedAhead = dragonModel != nullptr;
    if (!shapedAhead) dragonModel = new (std::nothrow) DragonModel;
    if (!dragonModel) return fail(failure, "no memory for the dragon model");
    if (textureCount < 1) return fail(failure, kDragonNoSkin);
    if (!shapedAhead) dragonModel->shape(*model, shapeFailure);
    if (shapeFailure) return fail(failure, shapeFailure);
    dragonModel->dress(textures, textureCount);
    model->release();
    model.reset();

    // The array is handed to the world only once every dragon is set up: a world holding its city
    // and its dragons counts as complete and is advanced and drawn.
    const int32_t count = userSettings.NumDragons;
    std::unique_ptr<Dragon[]> flock(new (std::nothrow) Dragon[count]);
    if (!flock) return fail(failure, "no memory for the dragons");
    for (int32_t i = 0; i < count; ++i) {
        Dragon& dragon = flock[i];
        if (!dragon.copyFromPrototype(*dragonModel->prototype)) {
            return fail(failure, "no memory for a dragon's mesh");
        }
        if (!dragon.init(userSettings)) {
            return fail(failure,
                        "no room for a dragon's flight trail (TrailLength must be at least 1)");
        }
        // Each dragon gets its own skin; its other materials keep the prototype's.
        const int32_t skin = rand();
        if (dragon.numMaterials > 0)
            dragon.materials[0].textureId = textures[skin % textureCount].textureId;
    }
    dragons.adopt(flock.release(), static_cast<size_t>(count));
    dragonCount = count;
    if (!particlePool.init()) return fail(failure, "no memory for the smoke particles");
    return true;
}

void World::update(double dt, double) {
    if (!dragons) return;
    for (int32_t i = 0; i < dragonCount; ++i) dragons[i].update(dt, *this);
    // After the dragons, so this frame's puffs move at once.
    particlePool.update(dt);
}

void World::draw(double dt) {
    if (!city || !dragons) return;
    const int32_t background = settings->BGType;
    if (background == kBackgroundFog) glEnable(GL_FOG);
    city->draw(background);
    for (int32_t i = 0; i < dragonCount; ++i) dragons[i].draw();
    // Last, after every opaque body and the translucent trails.
    particlePool.draw(static_cast<float>(dt), camera.eye, camera.lookAt, smokeTexture);
    if (background == kBackgroundFog) glDisable(GL_FOG);
}

void World::release() {
    if (city) {
        city->release();
        delete city;
        city = nullptr;
    }
    dragons.release();
    dragonCount = 0;
    particlePool.release();
    delete dragonModel;
    dragonModel = nullptr;
    delete[] textures;
    textures = nullptr;
    textureCount = 0;
    // Cleared once deleted, so a later release cannot delete a name reused by someone else.
    if (smokeTexture != 0) glDeleteTextures(1, &smokeTexture);
    smokeTexture = 0;
}

}  // namespace es
