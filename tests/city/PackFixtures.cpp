#include "city/PackFixtures.h"

#include <string>

#include "packwriter/Ms3dWriter.h"
#include "packwriter/PackWriter.h"
#include "packwriter/TgaWriter.h"
#include "support/ModelFixture.h"

namespace es::test {

Vec3 vec(float x, float y, float z) {
    Vec3 v;
    v.set(x, y, z);
    return v;
}

namespace {

// A static model (no joints) with one unshared vertex per triangle corner, normals up.
ModelFixture sceneryFixture(const std::vector<GroupSpec>& groups, uint16_t materials) {
    ModelFixture f;
    for (size_t g = 0; g < groups.size(); ++g) {
        FixtureGroup group;
        group.material = groups[g].material;
        group.name = "group" + std::to_string(g);
        for (size_t c = 0; c + 2 < groups[g].corners.size(); c += 3) {
            uint16_t corners[3];
            for (int k = 0; k < 3; ++k) {
                const Vec3 p = groups[g].corners[c + k];
                corners[k] = f.vertex(p.x, p.y, p.z, -1);
            }
            const uint16_t t = f.triangle(corners[0], corners[1], corners[2], 0, 1, 0);
            Ms3dTriangle& triangle = f.triangles[t];
            triangle.groupIndex = static_cast<uint8_t>(g);
            for (int k = 0; k < 3; ++k) triangle.s[k] = triangle.t[k] = 0.0f;
            group.triangles.push_back(t);
        }
        f.groups.push_back(group);
    }
    for (uint16_t m = 0; m < materials; ++m) {
        Ms3dMaterial material{};
        ModelFixture::setName(material.name, "material" + std::to_string(m));
        material.transparency = 1.0f;
        f.materials.push_back(material);
    }
    return f;
}

}  // namespace

void buildSceneryModel(Ms3dModel& model, const std::vector<GroupSpec>& groups, uint16_t materials) {
    sceneryFixture(groups, materials).build(model);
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
    ModelFixture f = sceneryFixture({{0, {vec(0, 0, 0), vec(1, 0, 0), vec(0, 1, 0)}}}, 1);
    for (Ms3dVertex& v : f.vertices) v.boneId = 0;
    f.joints.resize(joints);
    for (uint16_t j = 0; j < joints; ++j) {
        f.joints[j].name = "joint" + std::to_string(j);
        if (j > 0) f.joints[j].parent = "joint" + std::to_string(j - 1);
        f.joints[j].position[1] = j > 0 ? 1.0f : 0.0f;
    }
    f.animationFps = animationFps;
    f.totalFrames = 3000;
    f.build(model);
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
