#include "city/PackFixtures.h"

#include <cstdio>
#include <cstring>

#include "packwriter/Ms3dWriter.h"
#include "packwriter/PackWriter.h"
#include "packwriter/TgaWriter.h"

namespace es::test {

Vec3 vec(float x, float y, float z) {
    Vec3 v;
    v.set(x, y, z);
    return v;
}

namespace {

void fillMaterials(Ms3dModel& model, uint16_t count) {
    model.numMaterials = count;
    model.materials = new Ms3dMaterial[count]();
    for (uint16_t m = 0; m < count; ++m) {
        std::snprintf(model.materials[m].name, sizeof model.materials[m].name, "material%u", m);
        model.materials[m].transparency = 1.0f;
    }
}

}  // namespace

void buildSceneryModel(Ms3dModel& model, const std::vector<GroupSpec>& groups, uint16_t materials) {
    size_t corners = 0;
    for (const GroupSpec& g : groups) corners += g.corners.size();
    model.numVertices = static_cast<uint16_t>(corners);
    model.vertices = new Ms3dVertex[corners]();
    model.numTriangles = static_cast<uint16_t>(corners / 3);
    model.triangles = new Ms3dTriangle[corners / 3]();
    model.numGroups = static_cast<uint16_t>(groups.size());
    model.groups = new Ms3dGroup[groups.size()]();
    uint16_t vertex = 0;
    uint16_t triangle = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        Ms3dGroup& group = model.groups[g];
        std::snprintf(group.name, sizeof group.name, "group%zu", g);
        group.materialIndex = groups[g].material;
        group.numTriangles = static_cast<uint16_t>(groups[g].corners.size() / 3);
        group.triangleIndices = new uint16_t[group.numTriangles];
        for (uint16_t t = 0; t < group.numTriangles; ++t) {
            group.triangleIndices[t] = triangle;
            Ms3dTriangle& tri = model.triangles[triangle++];
            tri.groupIndex = static_cast<uint8_t>(g);
            for (int k = 0; k < 3; ++k) {
                const Vec3 p = groups[g].corners[t * 3 + k];
                Ms3dVertex& v = model.vertices[vertex];
                v.boneId = -1;
                v.position[0] = p.x;
                v.position[1] = p.y;
                v.position[2] = p.z;
                tri.vertexIndices[k] = vertex++;
                tri.vertexNormals[k][1] = 1.0f;
            }
        }
    }
    fillMaterials(model, materials);
    model.animationFps = 30.0f;
}

std::vector<Vec3> boxCorners(Vec3 lo, Vec3 hi) {
    std::vector<Vec3> out;
    const float xs[2] = {lo.x, hi.x};
    const float ys[2] = {lo.y, hi.y};
    const float zs[2] = {lo.z, hi.z};
    // Two triangles for each of the six faces.
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            Vec3 quad[4];
            for (int c = 0; c < 4; ++c) {
                int bits[3];
                bits[axis] = side;
                bits[(axis + 1) % 3] = c == 1 || c == 2;
                bits[(axis + 2) % 3] = c >= 2;
                quad[c] = vec(xs[bits[0]], ys[bits[1]], zs[bits[2]]);
            }
            for (int c : {0, 1, 2, 0, 2, 3}) out.push_back(quad[c]);
        }
    }
    return out;
}

void buildDragonModel(Ms3dModel& model, uint16_t joints, float animationFps) {
    buildSceneryModel(model, {{0, {vec(0, 0, 0), vec(1, 0, 0), vec(0, 1, 0)}}}, 1);
    for (uint16_t i = 0; i < model.numVertices; ++i) model.vertices[i].boneId = 0;
    model.numJoints = joints;
    model.joints = new Ms3dJoint[joints]();
    for (uint16_t j = 0; j < joints; ++j) {
        Ms3dJoint& joint = model.joints[j];
        std::snprintf(joint.name, sizeof joint.name, "joint%u", j);
        if (j > 0) std::snprintf(joint.parentName, sizeof joint.parentName, "joint%u", j - 1);
        joint.position[1] = j > 0 ? 1.0f : 0.0f;
    }
    model.animationFps = animationFps;
    model.totalFrames = 3000;
}

bool writePack(const std::string& path, const Ms3dModel& model, int32_t textures) {
    PackWriter pack;
    std::vector<unsigned char> bytes;
    if (!writeMs3d(model, bytes)) return false;
    pack.add(0, 0, bytes);
    for (int32_t i = 0; i < textures; ++i) {
        const unsigned char grey = static_cast<unsigned char>(40 + 20 * i);
        std::vector<unsigned char> pixels(2 * 2 * 3, grey);
        std::vector<unsigned char> image;
        if (!writeTga(pixels.data(), 2, 2, 24, TgaEncoding::Uncompressed, image)) return false;
        pack.add(kEntryTga, 0, image);
    }
    return pack.writeFile(path);
}

void supplySmokeBitmap(RecordingPlatform& platform) {
    SuppliedImage& image = platform.bitmaps[106];
    image.width = 64;
    image.height = 16;
    image.pixels.assign(64 * 16 * 3, 0);
    for (size_t i = 0; i < image.pixels.size(); i += 3)
        image.pixels[i] = image.pixels[i + 1] = image.pixels[i + 2] = (i / 3) % 2 ? 200 : 0;
}

}  // namespace es::test
