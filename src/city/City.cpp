#include "city/City.h"

#include <algorithm>
#include <memory>
#include <new>

#include "assets/Pipeline.h"
#include "base/DataPath.h"
#include "base/Failure.h"
#include "base/Settings.h"
#include "base/gl.h"
#include "city/ViewVolume.h"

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

// The ground and the large scenery groups are cut into runs of triangles, each culled on its own;
// the runs keep the group's order, so what is drawn is drawn as before.
constexpr uint32_t kRunTriangles = 100;

uint32_t runsIn(const Ms3dGroup& group) {
    return group.numTriangles == 0 ? 1 : (group.numTriangles + kRunTriangles - 1) / kRunTriangles;
}

void boundRun(const Ms3dModel& model, const Ms3dGroup& group, uint32_t run, CityPiece& piece) {
    piece.lo.set(1e30f, 1e30f, 1e30f);
    piece.hi.set(-1e30f, -1e30f, -1e30f);
    const uint32_t end = std::min<uint32_t>(group.numTriangles, (run + 1) * kRunTriangles);
    for (uint32_t t = run * kRunTriangles; t < end; ++t) {
        const Ms3dTriangle& triangle = model.triangles[group.triangleIndices[t]];
        for (int k = 0; k < 3; ++k) {
            growBox(piece.lo, piece.hi, toVec3(model.vertices[triangle.vertexIndices[k]].position));
        }
    }
}

// Pieces from first to end that are in view, binding each material's texture before its first.
void drawPieces(const CityPiece* first, const CityPiece* end, const TextureEntry* textures,
                const ViewVolume& view) {
    int32_t bound = -1;
    for (const CityPiece* piece = first; piece != end; ++piece) {
        if (!view.mayShow(piece->lo, piece->hi)) continue;
        if (piece->material != bound) {
            bound = piece->material;
            glBindTexture(GL_TEXTURE_2D, textures[bound].textureId);
        }
        glCallList(piece->list);
    }
}

}  // namespace

bool City::build(const Settings& settings, PackShelf* shelf) {
    failure = nullptr;
    char path[kPathBufferSize];
    if (!packPath(settings, kCityPack, path)) {
        return fail(failure, "the data path is too long for the pack \"c.kvr\"");
    }
    if (!buildCity(path, shelf)) return false;
    skyTextures = nullptr;
    skyList = 0;
    if (settings.BGType == kBackgroundFog) return true;
    if (!packPath(settings, kSkyPack, path)) {
        return fail(failure, "the data path is too long for the pack \"b1.kvr\"");
    }
    return buildSky(path, shelf);
}

bool City::buildCity(const char* path, PackShelf* shelf) {
    // Only the boxes, the pieces' bounds and the lists outlive the build; the model goes with it.
    std::unique_ptr<Ms3dModel> model(new (std::nothrow) Ms3dModel);
    if (!model) return fail(failure, "no memory for the city model");
    int32_t textureCount = 0;
    if (!loadPack(path, model.get(), cityTextures, textureCount, shelf)) {
        return fail(failure, "the city pack \"c.kvr\" could not be loaded");
    }
    // The list binds a texture for every material and for the translucent one in any case.
    if (textureCount < std::max<int32_t>(kTranslucentMaterial + 1, model->numMaterials)) {
        return fail(failure, kCityTooFewTextures);
    }

    int32_t count = 0;
    for (uint16_t g = 0; g < model->numGroups; ++g) count += isBuilding(model->groups[g]) ? 1 : 0;
    if (count > 0) {
        if (!buildings.allocate(count)) return fail(failure, "no memory for the building boxes");
    }
    buildingCount = count;
    int32_t next = 0;
    for (uint16_t g = 0; g < model->numGroups; ++g) {
        if (isBuilding(model->groups[g])) fillBox(*model, model->groups[g], buildings[next++]);
    }

    // Groups whose material has no texture are never drawn, as before the split into pieces.
    int32_t drawn = 0;
    for (uint16_t g = 0; g < model->numGroups; ++g) {
        const int32_t m = model->groups[g].materialIndex;
        if (m >= 0 && m < model->numMaterials) drawn += runsIn(model->groups[g]);
    }
    if (drawn > 0) {
        pieces = new (std::nothrow) CityPiece[drawn];
        if (!pieces) return fail(failure, "no memory for the city's pieces");
        firstList = glGenLists(drawn);
        if (firstList == 0) return fail(failure, "no display list for the city");
    }
    pieceCount = drawn;
    // Opaque materials in order, then the translucent scenery, each material's groups in order.
    int32_t filled = 0;
    for (int32_t pass = 0; pass < 2; ++pass) {
        for (int32_t m = 0; m < model->numMaterials; ++m) {
            if ((m == kTranslucentMaterial) != (pass == 1)) continue;
            for (uint16_t g = 0; g < model->numGroups; ++g) {
                const Ms3dGroup& group = model->groups[g];
                if (group.materialIndex != m) continue;
                for (uint32_t run = 0; run < runsIn(group); ++run) {
                    CityPiece& piece = pieces[filled];
                    piece.list = firstList + static_cast<uint32_t>(filled);
                    piece.material = m;
                    boundRun(*model, group, run, piece);
                    glNewList(piece.list, GL_COMPILE);
                    model->drawGroup(g, run * kRunTriangles, kRunTriangles);
                    glEndList();
                    ++filled;
                }
            }
        }
        if (pass == 0) opaqueCount = filled;
    }
    return true;
}

bool City::buildSky(const char* path, PackShelf* shelf) {
    std::unique_ptr<Ms3dModel> sky(new (std::nothrow) Ms3dModel);
    if (!sky) return fail(failure, "no memory for the sky model");
    int32_t skyTextureCount = 0;
    if (!loadPack(path, sky.get(), skyTextures, skyTextureCount, shelf)) {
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
    if (!cityTextures) return;
    ViewVolume view;
    view.fromCurrentMatrices();
    drawPieces(pieces, pieces + opaqueCount, cityTextures, view);
    if (bgType >= kBackgroundSky && skyList != 0) {
        glDepthFunc(GL_LESS);
        glCallList(skyList);
        glDepthFunc(GL_LEQUAL);  // the show's depth test everywhere else
    }
    // Blended over everything opaque without hiding what lies behind.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    drawPieces(pieces + opaqueCount, pieces + pieceCount, cityTextures, view);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void City::release() {
    delete[] cityTextures;
    cityTextures = nullptr;
    delete[] skyTextures;
    skyTextures = nullptr;
    buildings.release();
    buildingCount = 0;
    if (firstList != 0) glDeleteLists(firstList, pieceCount);
    firstList = 0;
    delete[] pieces;
    pieces = nullptr;
    pieceCount = 0;
    opaqueCount = 0;
    if (skyList != 0) glDeleteLists(skyList, 1);
    skyList = 0;
}

}  // namespace es
