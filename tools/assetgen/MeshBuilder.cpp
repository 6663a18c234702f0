#include "assetgen/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <new>

#include "assets/Ms3dModel.h"

namespace es {

Vec3 vec3(float x, float y, float z) {
    Vec3 v;
    v.set(x, y, z);
    return v;
}

Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return vec3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

namespace {

double dot(Vec3 a, Vec3 b) {
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
           static_cast<double>(a.z) * b.z;
}

void copyName(char* out, size_t size, const std::string& name) {
    std::memset(out, 0, size);
    std::memcpy(out, name.data(), std::min(size - 1, name.size()));
}

void copyColour(float* out, Colour c, float alpha) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = alpha;
}

}  // namespace

void MeshBuilder::beginGroup(const std::string& name, int8_t material) {
    groups.push_back(Group{name, material, {}});
}

uint16_t MeshBuilder::vertex(Vec3 position, int8_t bone) {
    auto index = static_cast<uint16_t>(vertices.size());
    if (weld) {
        auto found =
            welded.emplace(std::make_tuple(position.x, position.y, position.z, bone), index);
        if (!found.second) return found.first->second;
    }
    vertices.push_back(Vertex{position, bone});
    return index;
}

void MeshBuilder::triangle(uint16_t a, uint16_t b, uint16_t c, Uv ua, Uv ub, Uv uc,
                           uint8_t smoothing) {
    if (a == b || b == c || a == c) return;
    if (mirrored) {
        std::swap(b, c);
        std::swap(ub, uc);
    }
    Triangle tri;
    tri.v[0] = a;
    tri.v[1] = b;
    tri.v[2] = c;
    tri.uv[0] = ua;
    tri.uv[1] = ub;
    tri.uv[2] = uc;
    tri.smoothing = smoothing;
    tri.group = static_cast<uint8_t>(groups.size() - 1);
    groups.back().triangles.push_back(static_cast<uint16_t>(triangles.size()));
    triangles.push_back(tri);
}

void MeshBuilder::quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d, Uv ua, Uv ub, Uv uc, Uv ud,
                       uint8_t smoothing) {
    triangle(a, b, c, ua, ub, uc, smoothing);
    triangle(a, c, d, ua, uc, ud, smoothing);
}

void MeshBuilder::twoSidedQuad(uint16_t a, uint16_t b, uint16_t c, uint16_t d, Uv ua, Uv ub, Uv uc,
                               Uv ud, uint8_t front, uint8_t back) {
    quad(a, b, c, d, ua, ub, uc, ud, front);
    quad(a, d, c, b, ua, ud, uc, ub, back);
}

void MeshBuilder::loft(const std::vector<Ring>& rings, int32_t segments, const UvRect& rect,
                       uint8_t smoothing, const Vec3* startTip, int8_t startBone,
                       const Vec3* endTip, int8_t endBone) {
    std::vector<uint16_t> index;
    for (const Ring& ring : rings) {
        for (int32_t k = 0; k < segments; ++k) {
            double theta = 2.0 * M_PI * k / segments;
            float sx = static_cast<float>(std::sin(theta));
            float cy = static_cast<float>(std::cos(theta));
            if (cy < 0.0f) cy *= 1.0f - ring.flatten;
            Vec3 p = ring.centre + ring.axisX * (ring.rx * sx) + ring.axisY * (ring.ry * cy);
            index.push_back(vertex(p, ring.bone));
        }
    }
    auto uvAt = [&](size_t r, int32_t k) {
        return rect.at(static_cast<float>(k) / segments, rings[r].v);
    };
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        for (int32_t k = 0; k < segments; ++k) {
            int32_t k1 = (k + 1) % segments;
            uint16_t a = index[r * segments + k], b = index[r * segments + k1];
            uint16_t c = index[(r + 1) * segments + k1], d = index[(r + 1) * segments + k];
            quad(a, d, c, b, uvAt(r, k), uvAt(r + 1, k), uvAt(r + 1, k + 1), uvAt(r, k + 1),
                 smoothing);
        }
    }
    if (startTip) {
        uint16_t tip = vertex(*startTip, startBone);
        for (int32_t k = 0; k < segments; ++k) {
            int32_t k1 = (k + 1) % segments;
            Uv tipUv = rect.at((k + 0.5f) / segments, std::max(0.0f, rings.front().v - 0.02f));
            triangle(tip, index[k], index[k1], tipUv, uvAt(0, k), uvAt(0, k + 1), smoothing);
        }
    }
    if (endTip) {
        size_t last = rings.size() - 1;
        uint16_t tip = vertex(*endTip, endBone);
        for (int32_t k = 0; k < segments; ++k) {
            int32_t k1 = (k + 1) % segments;
            Uv tipUv = rect.at((k + 0.5f) / segments, std::min(1.0f, rings.back().v + 0.02f));
            triangle(tip, index[last * segments + k1], index[last * segments + k], tipUv,
                     uvAt(last, k + 1), uvAt(last, k), smoothing);
        }
    }
}

void MeshBuilder::walls(Vec3 lo, Vec3 hi, float unitsPerRepeat, float tReference) {
    float u = 1.0f / unitsPerRepeat;
    auto corner = [&](int i) {
        return vec3((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    };
    // One vertex set per face keeps every face's corners to itself.
    auto face = [&](int a, int b, int c, int d, float width, uint8_t smoothing, float along0) {
        uint16_t ia = vertex(corner(a), -1), ib = vertex(corner(b), -1), ic = vertex(corner(c), -1),
                 id = vertex(corner(d), -1);
        float s0 = along0 * u, s1 = (along0 + width) * u;
        // t runs down the picture, so the top of a wall takes the smaller t.
        float tLo = (tReference - lo.y) * u, tHi = (tReference - hi.y) * u;
        quad(ia, ib, ic, id, Uv{s0, tLo}, Uv{s1, tLo}, Uv{s1, tHi}, Uv{s0, tHi}, smoothing);
    };
    float dx = hi.x - lo.x, dz = hi.z - lo.z;
    face(4, 5, 7, 6, dx, 1, lo.x);   // +z
    face(1, 0, 2, 3, dx, 2, -hi.x);  // -z
    face(5, 1, 3, 7, dz, 3, -hi.z);  // +x
    face(0, 4, 6, 2, dz, 4, lo.z);   // -x
}

void MeshBuilder::lid(Vec3 lo, Vec3 hi, float y, const UvRect& rect, bool up) {
    uint16_t a = vertex(vec3(lo.x, y, lo.z), -1), b = vertex(vec3(lo.x, y, hi.z), -1),
             c = vertex(vec3(hi.x, y, hi.z), -1), d = vertex(vec3(hi.x, y, lo.z), -1);
    if (up) {
        quad(a, b, c, d, rect.at(0, 0), rect.at(0, 1), rect.at(1, 1), rect.at(1, 0), 5);
    } else {
        quad(a, d, c, b, rect.at(0, 0), rect.at(1, 0), rect.at(1, 1), rect.at(0, 1), 6);
    }
}

void MeshBuilder::box(Vec3 lo, Vec3 hi, float unitsPerRepeat, const UvRect& roof, bool bottom) {
    walls(lo, hi, unitsPerRepeat, 0.0f);
    lid(lo, hi, hi.y, roof, true);
    if (bottom) lid(lo, hi, lo.y, roof, false);
}

void MeshBuilder::computeNormals() {
    // Sum of angle-weighted face normals per (vertex, smoothing group).
    std::map<uint32_t, Vec3> sums;
    std::vector<Vec3> faceNormals(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i) {
        Triangle& tri = triangles[i];
        Vec3 p[3] = {vertices[tri.v[0]].position, vertices[tri.v[1]].position,
                     vertices[tri.v[2]].position};
        Vec3 n = cross(p[1] - p[0], p[2] - p[0]);
        double len = length(n);
        faceNormals[i] = len > 0.0 ? n * (1.0 / len) : vec3(0, 1, 0);
        if (tri.smoothing == 0) continue;
        for (int k = 0; k < 3; ++k) {
            Vec3 e1 = p[(k + 1) % 3] - p[k], e2 = p[(k + 2) % 3] - p[k];
            double l1 = length(e1), l2 = length(e2);
            if (l1 <= 0.0 || l2 <= 0.0) continue;
            double cosine = std::max(-1.0, std::min(1.0, dot(e1, e2) / (l1 * l2)));
            uint32_t key = static_cast<uint32_t>(tri.v[k]) << 8 | tri.smoothing;
            sums[key] += faceNormals[i] * std::acos(cosine);
        }
    }
    for (size_t i = 0; i < triangles.size(); ++i) {
        Triangle& tri = triangles[i];
        for (int k = 0; k < 3; ++k) {
            Vec3 n = faceNormals[i];
            if (tri.smoothing != 0) {
                Vec3 sum = sums[static_cast<uint32_t>(tri.v[k]) << 8 | tri.smoothing];
                if (length(sum) > 1e-9) n = normalize(sum);
            }
            tri.normal[k] = n;
        }
    }
}

bool MeshBuilder::toModel(Ms3dModel& model) const {
    if (vertices.size() > 65535 || triangles.size() > 65535 || groups.size() > 65535) return false;
    model.numVertices = static_cast<uint16_t>(vertices.size());
    model.vertices = new (std::nothrow) Ms3dVertex[vertices.size()]();
    model.numTriangles = static_cast<uint16_t>(triangles.size());
    model.triangles = new (std::nothrow) Ms3dTriangle[triangles.size()]();
    model.numGroups = static_cast<uint16_t>(groups.size());
    model.groups = new (std::nothrow) Ms3dGroup[groups.size()]();
    model.numMaterials = static_cast<uint16_t>(materials.size());
    model.materials = new (std::nothrow) Ms3dMaterial[materials.size()]();
    if (!model.vertices || !model.triangles || !model.groups || !model.materials) return false;

    for (size_t i = 0; i < vertices.size(); ++i) {
        Ms3dVertex& v = model.vertices[i];
        v.boneId = vertices[i].bone;
        v.position[0] = vertices[i].position.x;
        v.position[1] = vertices[i].position.y;
        v.position[2] = vertices[i].position.z;
    }
    std::vector<uint8_t> references(vertices.size(), 0);
    for (size_t i = 0; i < triangles.size(); ++i) {
        const Triangle& src = triangles[i];
        Ms3dTriangle& dst = model.triangles[i];
        for (int k = 0; k < 3; ++k) {
            dst.vertexIndices[k] = src.v[k];
            dst.vertexNormals[k][0] = src.normal[k].x;
            dst.vertexNormals[k][1] = src.normal[k].y;
            dst.vertexNormals[k][2] = src.normal[k].z;
            dst.s[k] = src.uv[k].s;
            dst.t[k] = src.uv[k].t;
            if (references[src.v[k]] < 255) ++references[src.v[k]];
        }
        dst.smoothingGroup = src.smoothing;
        dst.groupIndex = src.group;
    }
    for (size_t i = 0; i < vertices.size(); ++i) model.vertices[i].referenceCount = references[i];
    for (size_t g = 0; g < groups.size(); ++g) {
        Ms3dGroup& dst = model.groups[g];
        copyName(dst.name, sizeof dst.name, groups[g].name);
        dst.materialIndex = groups[g].material;
        dst.numTriangles = static_cast<uint16_t>(groups[g].triangles.size());
        dst.triangleIndices = new (std::nothrow) uint16_t[groups[g].triangles.size() + 1]();
        if (!dst.triangleIndices) return false;
        std::copy(groups[g].triangles.begin(), groups[g].triangles.end(), dst.triangleIndices);
    }
    for (size_t m = 0; m < materials.size(); ++m) {
        const ModelMaterial& src = materials[m];
        Ms3dMaterial& dst = model.materials[m];
        copyName(dst.name, sizeof dst.name, src.name);
        copyColour(dst.ambient, src.ambient, 1.0f);
        copyColour(dst.diffuse, src.diffuse, 1.0f);
        copyColour(dst.specular, src.specular, 1.0f);
        copyColour(dst.emissive, Colour{}, 1.0f);
        dst.shininess = src.shininess;
        dst.transparency = src.transparency;
        dst.mode = 0;
    }
    return true;
}

bool MeshBuilder::toStillModel(Ms3dModel& model) const {
    if (!toModel(model)) return false;
    model.animationFps = 30.0f;
    model.totalFrames = 1;
    model.totalTime = static_cast<float>(1000.0 / 30.0);
    return true;
}

}  // namespace es
