// A dragon built from a model written in memory, with a world around it whose city holds the
// boxes a test gives it.
#pragma once

#include <functional>
#include <initializer_list>

#include "anim/Skeleton.h"
#include "base/Random.h"
#include "base/Settings.h"
#include "city/City.h"
#include "city/PackFixtures.h"
#include "world/Dragon.h"
#include "world/World.h"

namespace es::test {

struct DragonRig {
    Ms3dModel model;
    Skeleton skeleton;
    Dragon prototype;
    World world;

    explicit DragonRig(uint16_t joints = kDragonMinJoints, float fps = 30.0f) {
        buildDragonModel(model, joints, fps);
        model.prepareSkeleton();
        skeleton.build(model);
        prototype.buildPrototype(skeleton, model, 0);
        world.city = new City;
        world.particlePool.capacity = 200;
        world.particlePool.init();
    }

    // A dragon copied from the prototype and initialised, trails off unless asked.
    void make(Dragon& dragon, const Settings& settings = Settings()) {
        dragon.copyFromPrototype(prototype);
        dragon.init(settings);
    }

    // A dragon made at `position`, flying for `goal` as both its waypoint and its target.
    void makeFlying(Dragon& dragon, Vec3 position, Vec3 goal) {
        make(dragon);
        dragon.position = position;
        dragon.waypoint = dragon.target = goal;
    }

    void setBuildings(std::initializer_list<BuildingBox> boxes) {
        City& city = *world.city;
        city.buildingCount = static_cast<int32_t>(boxes.size());
        city.buildings.allocate(boxes.size());
        int32_t i = 0;
        for (const BuildingBox& box : boxes) city.buildings[i++] = box;
    }

    int32_t liveParticles() const {
        int32_t live = 0;
        for (int32_t i = 0; i < world.particlePool.capacity; ++i)
            live += world.particlePool.particles[i].life >= 0.0f;
        return live;
    }
};

inline BuildingBox box(Vec3 min, Vec3 max) {
    BuildingBox b;
    b.min = min;
    b.max = max;
    return b;
}

// The first seed from 1 up whose draws satisfy `wanted`, so a test can pick the numbers it needs.
inline uint32_t seedWhere(const std::function<bool(Random&)>& wanted) {
    for (uint32_t seed = 1;; ++seed) {
        Random r;
        r.seed(seed);
        if (wanted(r)) return seed;
    }
}

}  // namespace es::test
