// Collects generated geometry (vertices bound to joints, triangles with per-corner texture
// coordinates, groups, materials) and turns it into an Ms3dModel for the MS3D writer. Normals are
// computed once the shape is complete: a corner's normal is the angle-weighted mean of the faces
// round its vertex that share its smoothing group, so different groups meet at a hard edge and
// group 0 means a flat face.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "base/math/Vec3.h"
#include "assetgen/Image.h"

namespace es {

struct Ms3dModel;

struct Uv {
    float s = 0.0f;
    float t = 0.0f;  // down the picture
};

// A rectangle of a texture atlas that a part of a model is mapped into.
struct UvRect {
    float s0 = 0.0f, t0 = 0.0f, s1 = 1.0f, t1 = 1.0f;
    Uv at(float u, float v) const { return Uv{s0 + (s1 - s0) * u, t0 + (t1 - t0) * v}; }
};

struct ModelMaterial {
    std::string name;
    Colour ambient{0.3f, 0.3f, 0.3f};
    Colour diffuse{0.8f, 0.8f, 0.8f};
    Colour specular{0.1f, 0.1f, 0.1f};
    float shininess = 8.0f;
    float transparency = 1.0f;
};

// One ring of a lofted tube: a centre, two axes spanning its plane (axisY is "up" round the
// ring, the seam of the texture lies at -axisY), the radii along them, the joint its vertices
// follow and its position along the texture's t (0..1 of the tube's rectangle).
struct Ring {
    Vec3 centre;
    Vec3 axisX{1.0f, 0.0f, 0.0f};
    Vec3 axisY{0.0f, 1.0f, 0.0f};
    float rx = 1.0f;
    float ry = 1.0f;
    int8_t bone = -1;
    float v = 0.0f;
    float flatten = 0.0f;  // 0 an ellipse; towards 1 the lower half is flattened (a belly)
};

struct MeshBuilder {
    struct Vertex {
        Vec3 position;
        int8_t bone = -1;
    };
    struct Triangle {
        uint16_t v[3] = {0, 0, 0};
        Uv uv[3];
        Vec3 normal[3];
        uint8_t smoothing = 0;
        uint8_t group = 0;
    };
    struct Group {
        std::string name;
        int8_t material = -1;
        std::vector<uint16_t> triangles;
    };

    std::vector<Vertex> vertices;
    std::vector<Triangle> triangles;
    std::vector<Group> groups;
    std::vector<ModelMaterial> materials;
    // Set while building the mirror image of a part: every triangle is wound the other way so
    // that it still faces outwards.
    bool mirrored = false;
    // Set for scenery: a vertex at the position (and joint) of an earlier one is that one, so that
    // faces meeting at a corner share it. Their normals stay apart by smoothing group.
    bool weld = false;
    std::map<std::tuple<float, float, float, int8_t>, uint16_t> welded;

    void beginGroup(const std::string& name, int8_t material);
    uint16_t vertex(Vec3 position, int8_t bone);
    // Corners counter-clockwise as seen from the front.
    void triangle(uint16_t a, uint16_t b, uint16_t c, Uv ua, Uv ub, Uv uc, uint8_t smoothing);
    void quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d, Uv ua, Uv ub, Uv uc, Uv ud,
              uint8_t smoothing);
    // Both faces of a thin sheet: the front with `front` smoothing, the back with `back`.
    void twoSidedQuad(uint16_t a, uint16_t b, uint16_t c, uint16_t d, Uv ua, Uv ub, Uv uc, Uv ud,
                      uint8_t front, uint8_t back);

    // A closed tube through the rings (at least two), `segments` vertices round each ring, mapped
    // round the ring onto s and along it onto t of `rect`. A tip point closes an end to a cone.
    void loft(const std::vector<Ring>& rings, int32_t segments, const UvRect& rect,
              uint8_t smoothing, const Vec3* startTip, int8_t startBone, const Vec3* endTip,
              int8_t endBone);
    // An axis-aligned box from `lo` to `hi` (all six faces), each face its own smoothing group.
    // Side faces map `unitsPerRepeat` world units onto one texture repeat; the top maps into
    // `roof`.
    void box(Vec3 lo, Vec3 hi, float unitsPerRepeat, const UvRect& roof, bool bottom);
    // The four side faces of that box alone, t counted from the height `tReference` (a wall's
    // texture can start at its top).
    void walls(Vec3 lo, Vec3 hi, float unitsPerRepeat, float tReference);
    // A horizontal rectangle at height y over lo..hi in x and z, facing up or down, mapped onto
    // `rect` (s along x, t along z).
    void lid(Vec3 lo, Vec3 hi, float y, const UvRect& rect, bool up);

    void computeNormals();
    // Fills an empty model with the geometry and materials; joints and animation are the caller's.
    bool toModel(Ms3dModel& model) const;
    // toModel for scenery: one frame at 30 frames a second, no joints.
    bool toStillModel(Ms3dModel& model) const;
};

// Points and directions for building shapes.
Vec3 vec3(float x, float y, float z);
Vec3 lerp(Vec3 a, Vec3 b, float t);

}  // namespace es
