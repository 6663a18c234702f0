#include <algorithm>
#include <cmath>
#include <string>

#include "assetgen/City.h"
#include "assetgen/MeshBuilder.h"
#include "assets/Ms3dModel.h"
#include "base/Random.h"

namespace es {

namespace {

// Facade textures repeat every kFacadeRepeat units: four window bays by four floors.
constexpr float kFacadeRepeat = 16.0f;
// The lit-window overlay covers two facade repeats each way, window for window.
constexpr float kGlowRepeat = 32.0f;
// A plain patch of wall in every facade texture, used for the roofs.
constexpr UvRect kRoofPatch{0.008f, 0.008f, 0.04f, 0.04f};
constexpr float kBlock = 80.0f;       // street grid pitch
constexpr float kStreetHalf = 10.0f;  // half width of a street (and of the river)
constexpr float kRiverDepth = 2.5f;

struct Generator {
    Random random;
    float unit() { return static_cast<float>(random.next()) / 32768.0f; }
    float range(float a, float b) { return a + (b - a) * unit(); }
};

// Each face of a box its own four vertices, facing out, the sides tiled with the facade.
void building(MeshBuilder& mb, Vec3 lo, Vec3 hi) {
    mb.box(lo, hi, kFacadeRepeat, kRoofPatch, false);
}

// A four-sided spire from a square base to a point.
void spire(MeshBuilder& mb, Vec3 centre, float half, float height) {
    Vec3 top = centre + vec3(0, height, 0);
    Vec3 c[4] = {centre + vec3(-half, 0, half), centre + vec3(half, 0, half),
                 centre + vec3(half, 0, -half), centre + vec3(-half, 0, -half)};
    for (int i = 0; i < 4; ++i) {
        uint16_t a = mb.vertex(c[i], -1), b = mb.vertex(c[(i + 1) % 4], -1), t = mb.vertex(top, -1);
        mb.triangle(a, b, t, kRoofPatch.at(0, 1), kRoofPatch.at(1, 1), kRoofPatch.at(0.5f, 0), 0);
    }
}

// Lit-window panes just off each wall of a box, from `y0` to `y1`.
void windowGlow(MeshBuilder& mb, Vec3 lo, Vec3 hi, float y0, float y1) {
    const float off = 0.15f;
    float u = 1.0f / kGlowRepeat;
    struct Side {
        Vec3 a, b;  // bottom edge, left to right seen from outside
        float along0;
    };
    Side sides[4] = {
        {vec3(lo.x, 0, hi.z + off), vec3(hi.x, 0, hi.z + off), lo.x},
        {vec3(hi.x, 0, lo.z - off), vec3(lo.x, 0, lo.z - off), -hi.x},
        {vec3(hi.x + off, 0, hi.z), vec3(hi.x + off, 0, lo.z), -hi.z},
        {vec3(lo.x - off, 0, lo.z), vec3(lo.x - off, 0, hi.z), lo.z},
    };
    for (const Side& s : sides) {
        float width = static_cast<float>(length(s.b - s.a));
        Vec3 a = s.a, b = s.b, c = s.b, d = s.a;
        a.y = b.y = y0;
        c.y = d.y = y1;
        uint16_t ia = mb.vertex(a, -1), ib = mb.vertex(b, -1), ic = mb.vertex(c, -1),
                 id = mb.vertex(d, -1);
        float s0 = s.along0 * u, s1 = (s.along0 + width) * u;
        mb.quad(ia, ib, ic, id, Uv{s0, -y0 * u}, Uv{s1, -y0 * u}, Uv{s1, -y1 * u}, Uv{s0, -y1 * u},
                0);
    }
}

struct Lot {
    float x0, z0, x1, z1;
};

// Tall clusters downtown, lower blocks round them, the lowest towards the edge.
float lotHeight(Generator& g, float x, float z) {
    const float centres[3][3] = {
        {120.0f, 130.0f, 150.0f}, {-200.0f, -150.0f, 130.0f}, {-180.0f, 230.0f, 80.0f}};
    float tall = 0.0f;
    for (const auto& c : centres) {
        float d2 = ((x - c[0]) * (x - c[0]) + (z - c[1]) * (z - c[1])) / (c[2] * c[2]);
        tall = std::max(tall, std::exp(-d2 * 2.0f));
    }
    float h = g.range(15.0f, 45.0f) + tall * g.range(70.0f, 160.0f);
    return std::min(175.0f, h);
}

int8_t lotMaterial(Generator& g, float height, float x, float z) {
    if (height > 110.0f) return g.unit() < 0.6f ? 2 : 4;
    if (std::max(std::fabs(x), std::fabs(z)) > 300.0f && g.unit() < 0.5f) return 6;
    const int8_t low[5] = {0, 1, 3, 5, 0};
    return low[static_cast<int>(g.unit() * 5.0f) % 5];
}

void addBuilding(MeshBuilder& mb, Generator& g, const Lot& lot, int32_t number,
                 std::vector<Vec3>& glowLo, std::vector<Vec3>& glowHi) {
    float cx = (lot.x0 + lot.x1) * 0.5f, cz = (lot.z0 + lot.z1) * 0.5f;
    float height = lotHeight(g, cx, cz);
    int8_t material = lotMaterial(g, height, cx, cz);
    mb.beginGroup("building" + std::to_string(number), material);
    Vec3 lo = vec3(lot.x0, 0, lot.z0), hi = vec3(lot.x1, height, lot.z1);
    float width = std::min(lot.x1 - lot.x0, lot.z1 - lot.z0);
    bool setback = height > 70.0f && width > 24.0f;
    float baseTop = setback ? std::floor(height * g.range(0.45f, 0.7f) / 4.0f) * 4.0f : height;
    building(mb, lo, vec3(hi.x, baseTop, hi.z));
    // A cornice round the top of the base.
    building(mb, vec3(lo.x - 0.6f, baseTop, lo.z - 0.6f),
             vec3(hi.x + 0.6f, baseTop + 1.2f, hi.z + 0.6f));
    Vec3 topLo = lo, topHi = vec3(hi.x, baseTop, hi.z);
    if (setback) {
        float inset = g.range(3.0f, width * 0.2f);
        topLo = vec3(lo.x + inset, baseTop + 1.2f, lo.z + inset);
        topHi = vec3(hi.x - inset, height, hi.z - inset);
        building(mb, topLo, topHi);
        building(mb, vec3(topLo.x - 0.5f, height, topLo.z - 0.5f),
                 vec3(topHi.x + 0.5f, height + 1.0f, topHi.z + 0.5f));
    }
    float roof = (setback ? height + 1.0f : baseTop + 1.2f);
    // Roof clutter: stair houses, water tanks, machinery.
    int clutter = 1 + static_cast<int>(g.unit() * 3.0f);
    float rw = topHi.x - topLo.x, rd = topHi.z - topLo.z;
    for (int i = 0; i < clutter; ++i) {
        float w = g.range(2.5f, std::max(3.0f, rw * 0.3f)),
              d = g.range(2.5f, std::max(3.0f, rd * 0.3f));
        float x = g.range(topLo.x + 1.0f, std::max(topLo.x + 1.5f, topHi.x - w - 1.0f));
        float z = g.range(topLo.z + 1.0f, std::max(topLo.z + 1.5f, topHi.z - d - 1.0f));
        building(mb, vec3(x, roof, z), vec3(x + w, roof + g.range(2.0f, 5.0f), z + d));
    }
    if (height > 140.0f && g.unit() < 0.7f) {
        spire(mb, vec3((topLo.x + topHi.x) * 0.5f, roof, (topLo.z + topHi.z) * 0.5f),
              std::min(rw, rd) * 0.18f, std::min(200.0f - roof, g.range(15.0f, 30.0f)));
    }
    if (g.unit() < 0.55f) {
        glowLo.push_back(lo);
        glowHi.push_back(vec3(hi.x, baseTop - 1.0f, hi.z));
        if (setback) {
            glowLo.push_back(topLo);
            glowHi.push_back(vec3(topHi.x, height - 1.0f, topHi.z));
        }
    }
}

// The ground: streets and pavements to far beyond the city, open along the river.
void addGround(MeshBuilder& mb) {
    mb.beginGroup("ground", kGroundMaterial);
    // Cells of one street block near the city, larger ones further out (so fog computed per
    // vertex still varies across the ground).
    std::vector<float> lines;
    for (float v = -kGroundHalfSize; v <= kGroundHalfSize + 0.5f; v += kBlock) lines.push_back(v);
    auto cell = [&](float x0, float z0, float x1, float z1) {
        uint16_t a = mb.vertex(vec3(x0, 0, z0), -1), b = mb.vertex(vec3(x0, 0, z1), -1);
        uint16_t c = mb.vertex(vec3(x1, 0, z1), -1), d = mb.vertex(vec3(x1, 0, z0), -1);
        auto uv = [](float x, float z) { return Uv{x / kBlock, z / kBlock}; };
        mb.quad(a, b, c, d, uv(x0, z0), uv(x0, z1), uv(x1, z1), uv(x1, z0), 1);
    };
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        for (size_t j = 0; j + 1 < lines.size(); ++j) {
            float z0 = lines[j], z1 = lines[j + 1];
            // The river runs along z = 0, a street wide: cells stop at its banks.
            if (z1 > -kStreetHalf && z1 <= kStreetHalf) z1 = -kStreetHalf;
            if (z0 >= -kStreetHalf && z0 < kStreetHalf) z0 = kStreetHalf;
            if (z0 < -kStreetHalf && z1 > kStreetHalf) {
                cell(lines[i], z0, lines[i + 1], -kStreetHalf);
                cell(lines[i], kStreetHalf, lines[i + 1], z1);
            } else {
                cell(lines[i], z0, lines[i + 1], z1);
            }
        }
    }
}

void addRiver(MeshBuilder& mb) {
    mb.beginGroup("river", kWaterMaterial);
    const float y = -kRiverDepth + 0.5f;
    for (float x = -kGroundHalfSize; x < kGroundHalfSize; x += kBlock) {
        uint16_t a = mb.vertex(vec3(x, y, -kStreetHalf), -1),
                 b = mb.vertex(vec3(x, y, kStreetHalf), -1);
        uint16_t c = mb.vertex(vec3(x + kBlock, y, kStreetHalf), -1),
                 d = mb.vertex(vec3(x + kBlock, y, -kStreetHalf), -1);
        auto uv = [](float px, float pz) { return Uv{px / 40.0f, pz / 40.0f + 0.5f}; };
        mb.quad(a, b, c, d, uv(x, -kStreetHalf), uv(x, kStreetHalf), uv(x + kBlock, kStreetHalf),
                uv(x + kBlock, -kStreetHalf), 1);
    }
    mb.beginGroup("embankments and bridges", kStoneworkMaterial);
    // The embankment walls face the water.
    for (float x = -kGroundHalfSize; x < kGroundHalfSize; x += kBlock) {
        for (float side : {-1.0f, 1.0f}) {
            float z = side * kStreetHalf;
            Vec3 p0 = vec3(x, -kRiverDepth, z), p1 = vec3(x + kBlock, -kRiverDepth, z);
            Vec3 p2 = vec3(x + kBlock, 0.0f, z), p3 = vec3(x, 0.0f, z);
            uint16_t a = mb.vertex(p0, -1), b = mb.vertex(p1, -1), c = mb.vertex(p2, -1),
                     d = mb.vertex(p3, -1);
            Uv ua{x / 8.0f, kRiverDepth / 8.0f}, ub{(x + kBlock) / 8.0f, kRiverDepth / 8.0f};
            Uv uc{(x + kBlock) / 8.0f, 0.0f}, ud{x / 8.0f, 0.0f};
            if (side < 0) {
                mb.quad(a, d, c, b, ua, ud, uc, ub, 2);  // the south wall faces +z
            } else {
                mb.quad(a, b, c, d, ua, ub, uc, ud, 3);
            }
        }
    }
    // Bridges where the avenues cross the river: a deck with low parapets.
    for (float x = -320.0f; x <= 320.0f; x += 160.0f) {
        mb.box(vec3(x - 7.0f, 0.0f, -kStreetHalf - 3.0f), vec3(x + 7.0f, 0.8f, kStreetHalf + 3.0f),
               8.0f, UvRect{0.0f, 0.0f, 1.0f, 3.0f}, true);
        for (float side : {-1.0f, 1.0f}) {
            float px = x + side * 6.5f;
            mb.box(vec3(px - 0.5f, 0.8f, -kStreetHalf - 3.0f),
                   vec3(px + 0.5f, 2.0f, kStreetHalf + 3.0f), 8.0f, UvRect{0.0f, 0.0f, 0.1f, 3.0f},
                   false);
        }
    }
}

}  // namespace

bool buildCityModel(Ms3dModel& model) {
    MeshBuilder mb;
    const char* names[kCityMaterialCount] = {"brick",       "concrete",  "glass tower", "stone",
                                             "office",      "sandstone", "metal",       "ground",
                                             "lit windows", "stonework", "river"};
    for (int32_t m = 0; m < kCityMaterialCount; ++m) {
        ModelMaterial material;
        material.name = names[m];
        material.ambient = Colour{0.4f, 0.4f, 0.4f};
        material.diffuse = Colour{0.85f, 0.85f, 0.85f};
        if (m == kWindowGlowMaterial) material.transparency = 0.8f;
        mb.materials.push_back(material);
    }
    Generator g;
    g.random.seed(0x45524D42u);
    std::vector<Vec3> glowLo, glowHi;
    int32_t number = 0;
    // Blocks between the streets (every 80 units, centred on multiples of 80 plus 40).
    for (float bz = -360.0f; bz <= 360.0f; bz += kBlock) {
        for (float bx = -360.0f; bx <= 360.0f; bx += kBlock) {
            float x0 = bx - kBlock * 0.5f + kStreetHalf + 3.0f,
                  x1 = bx + kBlock * 0.5f - kStreetHalf - 3.0f;
            float z0 = bz - kBlock * 0.5f + kStreetHalf + 3.0f,
                  z1 = bz + kBlock * 0.5f - kStreetHalf - 3.0f;
            float layout = g.unit();
            if (layout < 0.07f) continue;  // a square
            std::vector<Lot> lots;
            if (layout < 0.4f) {
                lots.push_back(Lot{x0, z0, x1, z1});
            } else if (layout < 0.7f) {
                float mid = (x0 + x1) * 0.5f + g.range(-6.0f, 6.0f);
                lots.push_back(Lot{x0, z0, mid - 2.0f, z1});
                lots.push_back(Lot{mid + 2.0f, z0, x1, z1});
            } else {
                float mx = (x0 + x1) * 0.5f, mz = (z0 + z1) * 0.5f;
                lots.push_back(Lot{x0, z0, mx - 2.0f, mz - 2.0f});
                lots.push_back(Lot{mx + 2.0f, z0, x1, mz - 2.0f});
                lots.push_back(Lot{x0, mz + 2.0f, mx - 2.0f, z1});
                lots.push_back(Lot{mx + 2.0f, mz + 2.0f, x1, z1});
            }
            for (Lot lot : lots) {
                // Not every building fills its lot.
                lot.x0 += g.range(0.0f, 3.0f);
                lot.x1 -= g.range(0.0f, 3.0f);
                lot.z0 += g.range(0.0f, 3.0f);
                lot.z1 -= g.range(0.0f, 3.0f);
                addBuilding(mb, g, lot, number++, glowLo, glowHi);
            }
        }
    }
    addGround(mb);
    mb.beginGroup("lit windows", kWindowGlowMaterial);
    for (size_t i = 0; i < glowLo.size(); ++i)
        windowGlow(mb, glowLo[i], glowHi[i], 4.0f + glowLo[i].y, glowHi[i].y);
    addRiver(mb);
    mb.computeNormals();
    return mb.toStillModel(model);
}

}  // namespace es
