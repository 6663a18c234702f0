// A model, its skeleton and prototype mesh built together, as the world builds its dragons.
#pragma once

#include "support/ModelFixture.h"
#include "anim/Skeleton.h"
#include "anim/SkinnedMesh.h"

namespace es::test {

struct BuiltMesh {
    Ms3dModel model;
    Skeleton skeleton;
    SkinnedMesh prototype;

    // Scales nothing; prepares, builds the skeleton and the prototype with texture `texture`.
    bool build(const ModelFixture& fixture, uint32_t texture = 0) {
        fixture.build(model);
        model.prepareSkeleton();
        return skeleton.build(model) && prototype.buildPrototype(skeleton, model, texture);
    }

    // Builds, then gives `mesh` its own copy of the prototype, as each dragon gets one.
    bool buildAndCopy(const ModelFixture& fixture, SkinnedMesh& mesh) {
        return build(fixture) && mesh.copyFromPrototype(prototype);
    }
};

}  // namespace es::test
