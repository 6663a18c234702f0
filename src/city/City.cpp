#include "city/City.h"

#include <algorithm>
#include <memory>
#include <new>

#include "assets/Pipeline.h"
#include "base/Settings.h"
#include "base/gl.h"
#include "city/Failure.h"
#include "city/PackPath.h"

namespace es {

const char kCityTooFewTextures[] =
    "the city pack \"c.kvr\" has fewer textures than its materials (at least nine) need";
const char kSkyTooFewTextures[] = "the sky pack \"b1.kvr\" has fewer textures than materials";

namespace {

constexpr float kSkyScale = 500.0f;

bool isBuilding(const Ms3dGroup& group) { return group.materialIndex < kFirstSceneryMaterial; }

void fillBox(const Ms3dModel& model, const Ms3dGroup& group, BuildingBox& box) {
    box.max.set(-9999.0f, 0.0f, -9999.0f);
    box.min.set(9999.0f, 0.0f, 9999.0f);
    for (uint16_t t = 0; t < group.numTriangles; ++t) {
        const Ms3dTriangle& triangle = model.triangles[group.triangleIndices[t]];
        for (int k = 0; k < 3; ++k) {
            const float* p = model.vertices[triangle.vertexIndices[k]].position;
            float* lo[3] = {&box.min.x, &box.min.y, &box.min.z};
            float* hi[3] = {&box.max.x, &box.max.y, &box.max.z};
            for (int c = 0; c < 3; ++c) {
                if (p[c] < *lo[c]) *lo[c] = p[c];
                if (p[c] > *hi[c]) *hi[c] = p[c];
            }
        }
    }
    box.centre.set((box.max.x + box.min.x) * 0.5f, (box.max.y + box.min.y) * 0.5f,
                   (box.max.z + box.min.z) * 0.5f);
}

void drawGroupsOfMaterial(const Ms3dModel& model, int32_t material) {
    for (uint16_t g = 0; g < model.numGroups; ++g) {
        if (model.groups[g].materialIndex == material) model.drawGroup(g);
    }
}

}  // namespace

bool City::build(const Settings& settings) {
    failure = nullptr;
    char path[kPathBufferSize];
    if (!packPath(settings, "c.kvr", path)) {
        return fail(failure, "the data path is too long for the pack \"c.kvr\"");
    }
    if (!buildCity(path)) return false;
    skyTextures = nullptr;
    skyList = 0;
    if (settings.BGType == 0) return true;
    if (!packPath(settings, "b1.kvr", path)) {
        return fail(failure, "the data path is too long for the pack \"b1.kvr\"");
    }
    return buildSky(path);
}

bool City::buildCity(const char* path) {
    model = new (std::nothrow) Ms3dModel;
    if (!model) return fail(failure, "no memory for the city model");
    int32_t textureCount = 0;
    if (!loadPack(path, model, cityTextures, textureCount)) {
        return fail(failure, "the city pack \"c.kvr\" could not be loaded");
    }
    // The list binds a texture for every material and for the translucent one in any case.
    if (textureCount < std::max<int32_t>(kTranslucentMaterial + 1, model->numMaterials)) {
        return fail(failure, kCityTooFewTextures);
    }

    int32_t count = 0;
    for (uint16_t g = 0; g < model->numGroups; ++g) count += isBuilding(model->groups[g]) ? 1 : 0;
    if (count > 0) {
        buildings = new (std::nothrow) BuildingBox[count];
        if (!buildings) return fail(failure, "no memory for the building boxes");
    }
    buildingCount = count;
    int32_t next = 0;
    for (uint16_t g = 0; g < model->numGroups; ++g) {
        if (isBuilding(model->groups[g])) fillBox(*model, model->groups[g], buildings[next++]);
    }

    cityList = glGenLists(1);
    if (cityList == 0) return fail(failure, "no display list for the city");
    glNewList(cityList, GL_COMPILE);
    for (int32_t m = 0; m < model->numMaterials; ++m) {
        if (m == kTranslucentMaterial) continue;
        glBindTexture(GL_TEXTURE_2D, cityTextures[m].textureId);
        drawGroupsOfMaterial(*model, m);
    }
    // Translucent scenery last, blended over everything opaque without hiding what lies behind.
    glBindTexture(GL_TEXTURE_2D, cityTextures[kTranslucentMaterial].textureId);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    drawGroupsOfMaterial(*model, kTranslucentMaterial);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEndList();
    return true;
}

bool City::buildSky(const char* path) {
    std::unique_ptr<Ms3dModel> sky(new (std::nothrow) Ms3dModel);
    if (!sky) return fail(failure, "no memory for the sky model");
    int32_t skyTextureCount = 0;
    if (!loadPack(path, sky.get(), skyTextures, skyTextureCount)) {
        return fail(failure, "the sky pack \"b1.kvr\" could not be loaded");
    }
    if (skyTextureCount < sky->numMaterials) return fail(failure, kSkyTooFewTextures);
    sky->scale(kSkyScale);
    skyList = glGenLists(1);
    if (skyList == 0) return fail(failure, "no display list for the sky");
    glNewList(skyList, GL_COMPILE);
    glDisable(GL_LIGHTING);
    sky->drawTextured(skyTextures);
    glEnable(GL_LIGHTING);
    glEndList();
    // The list keeps referring to skyTextures; only the model goes.
    sky->release();
    return true;
}

void City::draw(int32_t bgType) const {
    if (!model || !cityTextures) return;
    if (bgType > 0 && skyList != 0) glCallList(skyList);
    glCallList(cityList);
}

void City::release() {
    if (model) {
        model->release();
        delete model;
        model = nullptr;
    }
    delete[] cityTextures;
    cityTextures = nullptr;
    delete[] skyTextures;
    skyTextures = nullptr;
    delete[] buildings;
    buildings = nullptr;
    buildingCount = 0;
    if (cityList != 0) glDeleteLists(cityList, 1);
    cityList = 0;
    if (skyList != 0) glDeleteLists(skyList, 1);
    skyList = 0;
}

}  // namespace es
