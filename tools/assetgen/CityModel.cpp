#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "assetgen/City.h"
#include "assetgen/MeshBuilder.h"
#include "assetgen/Noise.h"
#include "assetgen/Sky.h"
#include "assets/Ms3dModel.h"
#include "base/Random.h"

namespace es {

namespace {

// Facade textures repeat every kFacadeRepeat units: four window bays by four floors.
constexpr float kFacadeRepeat = 16.0f;
// The lit-window overlay covers two facade repeats each way, window for window.
constexpr float kGlowRepeat = 32.0f;
// A plain patch of wall in every facade texture, for the spires and the caps of roof housings.
constexpr UvRect kWallPatch{0.008f, 0.008f, 0.04f, 0.04f};
// Roof textures repeat every kRoofRepeat units, the roof housings' walls every kHousingRepeat.
constexpr float kRoofRepeat = 16.0f;
constexpr float kHousingRepeat = 8.0f;
constexpr float kFloor = 4.0f;  // a storey: four of them to a facade repeat
// The outskirts' terraces: their texture is 16 units wide and 8 high, two storeys under the eaves.
constexpr float kTerraceRepeat = 16.0f;
// Where the terraces' texture has the bottom of its ground floor, below the eaves.
constexpr float kLowBlockGround = 6.0f;
// The outskirts' houses stand in three dimensions up to here from the centre (in either axis).
constexpr float kBuiltUp = 560.0f;
// The ground plane meets the sky dome's lowest band about here.
constexpr float kSkyRim = kSkyRadius * kSkyShownScale;
constexpr float kStreetHalf = 10.0f;  // half width of a street (and of the river)
constexpr float kRiverDepth = 2.5f;

struct Generator {
    Random random;
    float unit() { return static_cast<float>(random.next()) / 32768.0f; }
    float range(float a, float b) { return a + (b - a) * unit(); }
};

// The walls of a block, the facade's floors counted down from its top, so that the top storey's
// windows are whole under the roof line and the partial storey, if any, meets the street.
void building(MeshBuilder& mb, Vec3 lo, Vec3 hi) { mb.walls(lo, hi, kFacadeRepeat, hi.y); }

// A four-sided spire from a square base to a point.
void spire(MeshBuilder& mb, Vec3 centre, float half, float height) {
    Vec3 top = centre + vec3(0, height, 0);
    Vec3 c[4] = {centre + vec3(-half, 0, half), centre + vec3(half, 0, half),
                 centre + vec3(half, 0, -half), centre + vec3(-half, 0, -half)};
    for (int i = 0; i < 4; ++i) {
        uint16_t a = mb.vertex(c[i], -1), b = mb.vertex(c[(i + 1) % 4], -1), t = mb.vertex(top, -1);
        mb.triangle(a, b, t, kWallPatch.at(0, 1), kWallPatch.at(1, 1), kWallPatch.at(0.5f, 0), 0);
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

// What the buildings leave for the scenery groups drawn after them: their roofs, the housings on
// the roofs and the lit windows, in building order.
struct Rooftops {
    struct Lid {
        Vec3 lo, hi;
        int8_t material;
    };
    struct Glow {
        Vec3 lo, hi;  // the panes' box, just off the walls
        float top;    // the wall's top, where its storeys are counted from
    };
    std::vector<Lid> roofs;
    std::vector<Lid> housings;
    std::vector<Glow> glows;
};

// A storey line at least `above` over the street, counted down from the wall's top.
float lowestFloorLine(float top, float above) {
    return top - kFloor * std::floor((top - above) / kFloor);
}

void addBuilding(MeshBuilder& mb, Generator& g, const Lot& lot, int32_t number, Rooftops& out) {
    float cx = (lot.x0 + lot.x1) * 0.5f, cz = (lot.z0 + lot.z1) * 0.5f;
    float height = lotHeight(g, cx, cz);
    int8_t material = lotMaterial(g, height, cx, cz);
    mb.beginGroup("building" + std::to_string(number), material);
    // Tar on most roofs, gravel on some, whatever the walls.
    int8_t roofing = hashUnit(number, 0, 1301u) < 0.6f ? kTarRoofMaterial : kGravelRoofMaterial;
    Vec3 lo = vec3(lot.x0, 0, lot.z0), hi = vec3(lot.x1, height, lot.z1);
    float width = std::min(lot.x1 - lot.x0, lot.z1 - lot.z0);
    bool setback = height > 70.0f && width > 24.0f;
    float baseTop = setback ? std::floor(height * g.range(0.45f, 0.7f) / 4.0f) * 4.0f : height;
    building(mb, lo, vec3(hi.x, baseTop, hi.z));
    // A cornice round the top of the base.
    Vec3 corniceLo = vec3(lo.x - 0.6f, baseTop, lo.z - 0.6f),
         corniceHi = vec3(hi.x + 0.6f, baseTop + 1.2f, hi.z + 0.6f);
    building(mb, corniceLo, corniceHi);
    out.roofs.push_back(Rooftops::Lid{corniceLo, corniceHi, roofing});
    Vec3 topLo = lo, topHi = vec3(hi.x, baseTop, hi.z);
    if (setback) {
        float inset = g.range(3.0f, width * 0.2f);
        topLo = vec3(lo.x + inset, baseTop + 1.2f, lo.z + inset);
        topHi = vec3(hi.x - inset, height, hi.z - inset);
        building(mb, topLo, topHi);
        Vec3 capLo = vec3(topLo.x - 0.5f, height, topLo.z - 0.5f),
             capHi = vec3(topHi.x + 0.5f, height + 1.0f, topHi.z + 0.5f);
        building(mb, capLo, capHi);
        out.roofs.push_back(Rooftops::Lid{capLo, capHi, roofing});
    }
    float roof = (setback ? height + 1.0f : baseTop + 1.2f);
    // Roof clutter: stair houses, water tanks, machinery. Their walls are housings of their own;
    // the caps stay with the building, whose box reaches up to them.
    int clutter = 1 + static_cast<int>(g.unit() * 3.0f);
    float rw = topHi.x - topLo.x, rd = topHi.z - topLo.z;
    for (int i = 0; i < clutter; ++i) {
        float w = g.range(2.5f, std::max(3.0f, rw * 0.3f)),
              d = g.range(2.5f, std::max(3.0f, rd * 0.3f));
        float x = g.range(topLo.x + 1.0f, std::max(topLo.x + 1.5f, topHi.x - w - 1.0f));
        float z = g.range(topLo.z + 1.0f, std::max(topLo.z + 1.5f, topHi.z - d - 1.0f));
        Vec3 boxLo = vec3(x, roof, z), boxHi = vec3(x + w, roof + g.range(2.0f, 5.0f), z + d);
        mb.lid(boxLo, boxHi, boxHi.y, kWallPatch, true);
        out.housings.push_back(Rooftops::Lid{boxLo, boxHi, kHousingMaterial});
    }
    if (height > 140.0f && g.unit() < 0.7f) {
        spire(mb, vec3((topLo.x + topHi.x) * 0.5f, roof, (topLo.z + topHi.z) * 0.5f),
              std::min(rw, rd) * 0.18f, std::min(200.0f - roof, g.range(15.0f, 30.0f)));
    }
    if (g.unit() < 0.55f) {
        // The panes stop half a unit under the top, above the top storey's windows.
        const float off = 0.15f;
        Vec3 grow = vec3(off, 0, off);
        out.glows.push_back(Rooftops::Glow{vec3(lo.x, lowestFloorLine(baseTop, 3.0f), lo.z) - grow,
                                           vec3(hi.x, baseTop - 0.5f, hi.z) + grow, baseTop});
        if (setback) {
            out.glows.push_back(Rooftops::Glow{
                vec3(topLo.x, lowestFloorLine(height, topLo.y + 3.0f), topLo.z) - grow,
                vec3(topHi.x, height - 0.5f, topHi.z) + grow, height});
        }
    }
}

// The scenery the buildings left: their roofs by material, then the housings' walls.
void addRooftops(MeshBuilder& mb, const Rooftops& tops) {
    for (int8_t material : {kTarRoofMaterial, kGravelRoofMaterial}) {
        mb.beginGroup(material == kTarRoofMaterial ? "tar roofs" : "gravel roofs", material);
        for (const Rooftops::Lid& r : tops.roofs) {
            if (r.material != material) continue;
            // Mapped where the roof lies, so that neighbouring roofs do not repeat each other.
            float u = 1.0f / kRoofRepeat;
            mb.lid(r.lo, r.hi, r.hi.y, UvRect{r.lo.x * u, r.lo.z * u, r.hi.x * u, r.hi.z * u},
                   true);
        }
    }
    mb.beginGroup("roof housings", kHousingMaterial);
    for (const Rooftops::Lid& h : tops.housings) mb.walls(h.lo, h.hi, kHousingRepeat, h.hi.y);
}

// Whether a point of the ground plane lies inside the sky dome's rim, where it can be seen.
bool underTheSky(float x, float z) { return x * x + z * z < kSkyRim * kSkyRim; }

// The ground: streets and pavements in the city, the outskirts' gardens round it out to the sky's
// rim, open along the river.
void addGround(MeshBuilder& mb, const std::map<std::pair<int32_t, int32_t>, bool>& painted) {
    // Cells of one street block, so fog computed per vertex still varies across the ground.
    std::vector<float> lines;
    for (float v = -kGroundHalfSize; v <= kGroundHalfSize + 0.5f; v += kBlock) lines.push_back(v);
    // The painted blocks' rows of houses run along s: turned, their cell's texture is mirrored
    // across its diagonal.
    bool turned = false;
    auto cell = [&](float x0, float z0, float x1, float z1) {
        uint16_t a = mb.vertex(vec3(x0, 0, z0), -1), b = mb.vertex(vec3(x0, 0, z1), -1);
        uint16_t c = mb.vertex(vec3(x1, 0, z1), -1), d = mb.vertex(vec3(x1, 0, z0), -1);
        auto uv = [&](float x, float z) {
            return turned ? Uv{z / kBlock, x / kBlock} : Uv{x / kBlock, z / kBlock};
        };
        mb.quad(a, b, c, d, uv(x0, z0), uv(x0, z1), uv(x1, z1), uv(x1, z0), 1);
    };
    const struct {
        const char* name;
        int8_t material;
    } kinds[3] = {{"ground", kGroundMaterial},
                  {"outskirts", kOutskirtsMaterial},
                  {"painted suburbs", kSuburbMaterial}};
    for (int32_t kind = 0; kind < 3; ++kind) {
        mb.beginGroup(kinds[kind].name, kinds[kind].material);
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            float x0 = lines[i], x1 = lines[i + 1];
            for (size_t j = 0; j + 1 < lines.size(); ++j) {
                float z0 = lines[j], z1 = lines[j + 1];
                bool inside = std::max(std::max(std::fabs(x0), std::fabs(x1)),
                                       std::max(std::fabs(z0), std::fabs(z1))) <= kCityHalfSize;
                auto house = painted.find({static_cast<int32_t>(i), static_cast<int32_t>(j)});
                int32_t cellKind = inside ? 0 : house == painted.end() ? 1 : 2;
                float nearX = std::clamp(0.0f, x0, x1), nearZ = std::clamp(0.0f, z0, z1);
                if (cellKind != kind || !underTheSky(nearX, nearZ)) continue;
                turned = kind == 2 && !house->second;
                // The river runs along z = 0, a street wide: cells stop at its banks.
                if (z1 > -kStreetHalf && z1 <= kStreetHalf) z1 = -kStreetHalf;
                if (z0 >= -kStreetHalf && z0 < kStreetHalf) z0 = kStreetHalf;
                if (z0 < -kStreetHalf && z1 > kStreetHalf) {
                    cell(x0, z0, x1, -kStreetHalf);
                    cell(x0, kStreetHalf, x1, z1);
                } else {
                    cell(x0, z0, x1, z1);
                }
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

// The outskirts: rows of terraced houses with gardens behind, a few low flat-roofed blocks near
// the city, parks, and further out woods and open fields, all on the outskirts' ground.
struct Outskirts {
    struct Terrace {
        Vec3 lo, hi;  // the walls
        float ridge;  // height of the roof's ridge, which runs along x when alongX
        bool alongX;
    };
    struct Tree {
        Vec3 base;
        float radius, height;
    };
    std::vector<Terrace> terraces;
    std::vector<Rooftops::Lid> flats;  // the low blocks: walls and their flat roofs
    std::vector<Tree> trees;
    // The further blocks of houses are painted on their ground (cell by the index of its lines
    // from -kGroundHalfSize, and whether the rows run along x): so far off they are seen from
    // above, and drawn flat they cost the renderer no more than the ground itself.
    std::map<std::pair<int32_t, int32_t>, bool> painted;
};

// The ground cell's index pair of a point.
std::pair<int32_t, int32_t> cellOf(float x, float z) {
    return {static_cast<int32_t>(std::floor((x + kGroundHalfSize) / kBlock)),
            static_cast<int32_t>(std::floor((z + kGroundHalfSize) / kBlock))};
}

Outskirts planOutskirts() {
    Outskirts out;
    Generator g;
    g.random.seed(0x4F55544Bu);
    const float edge = kCityHalfSize;
    for (float bz = -kGroundHalfSize + kBlock * 0.5f; bz < kGroundHalfSize; bz += kBlock) {
        for (float bx = -kGroundHalfSize + kBlock * 0.5f; bx < kGroundHalfSize; bx += kBlock) {
            float ring = std::max(std::fabs(bx), std::fabs(bz));
            float reach = std::sqrt(bx * bx + bz * bz) + kBlock * 0.75f;
            if (ring < edge || reach > kSkyRim) continue;
            float x0 = bx - kBlock * 0.5f + kStreetHalf + 3.0f,
                  x1 = bx + kBlock * 0.5f - kStreetHalf - 3.0f;
            float z0 = bz - kBlock * 0.5f + kStreetHalf + 3.0f,
                  z1 = bz + kBlock * 0.5f - kStreetHalf - 3.0f;
            float kind = g.unit();
            bool near = ring < edge + 2.0f * kBlock;
            auto trees = [&](int32_t count, float tx0, float tz0, float tx1, float tz1) {
                for (int32_t i = 0; i < count; ++i) {
                    float x = g.range(tx0, tx1), z = g.range(tz0, tz1);
                    float radius = g.range(1.8f, 3.2f);
                    out.trees.push_back(
                        Outskirts::Tree{vec3(x, 0, z), radius, radius * g.range(2.0f, 2.8f)});
                }
            };
            if (ring >= kBuiltUp) {
                // Further out: painted houses, and woods and fields between them, the more
                // open the further.
                bool open = kind < 0.1f + 0.4f * (ring - kBuiltUp) / (kSkyRim - kBuiltUp);
                if (kind < 0.08f) trees(3 + static_cast<int32_t>(g.unit() * 2.5f), x0, z0, x1, z1);
                if (!open) {
                    out.painted[cellOf(bx, bz)] =
                        hashUnit(static_cast<int32_t>(bx), static_cast<int32_t>(bz), 1401u) < 0.5f;
                }
                continue;
            }
            if (kind < 0.2f) {  // a park
                trees(4 + static_cast<int32_t>(g.unit() * 2.0f), x0 + 2.0f, z0 + 2.0f, x1 - 2.0f,
                      z1 - 2.0f);
                continue;
            }
            if (near && kind < 0.45f) {  // low blocks of flats, two to a block
                float mid = (x0 + x1) * 0.5f;
                for (float side : {-1.0f, 1.0f}) {
                    float height = std::floor(g.range(2.0f, 3.0f) + 0.5f) * 3.0f + 0.5f;
                    float inner = mid + side * 3.0f, outer = side < 0 ? x0 : x1;
                    out.flats.push_back(Rooftops::Lid{
                        vec3(std::min(inner, outer), 0, z0 + 4.0f),
                        vec3(std::max(inner, outer), height, z1 - 4.0f), kTarRoofMaterial});
                }
                trees(2, x0, z0, x1, z1);
                continue;
            }
            // Terraces along the block's two long sides, gardens between them; in some blocks
            // one side is a row of detached houses instead.
            bool alongX =
                hashUnit(static_cast<int32_t>(bx), static_cast<int32_t>(bz), 1401u) < 0.5f;
            bool detached = kind > 0.7f;
            for (float side : {0.0f, 1.0f}) {
                float wall = g.range(5.5f, 6.5f), depth = 8.0f;
                float start = g.range(0.0f, 6.0f), stop = g.range(0.0f, 6.0f);
                float across =
                    alongX ? (side == 0.0f ? z0 : z1 - depth) : (side == 0.0f ? x0 : x1 - depth);
                float a0 = (alongX ? x0 : z0) + start, a1 = (alongX ? x1 : z1) - stop;
                int32_t houses = detached && side == 0.0f ? 3 : 1;
                const float gap = 4.0f;
                float length =
                    (a1 - a0 - gap * static_cast<float>(houses - 1)) / static_cast<float>(houses);
                for (int32_t h = 0; h < houses; ++h) {
                    float from = a0 + static_cast<float>(h) * (length + gap), to = from + length;
                    Vec3 lo = alongX ? vec3(from, 0, across) : vec3(across, 0, from);
                    Vec3 hi =
                        alongX ? vec3(to, wall, across + depth) : vec3(across + depth, wall, to);
                    out.terraces.push_back(Outskirts::Terrace{lo, hi, wall + 3.0f, alongX});
                }
            }
            float gx0 = alongX ? x0 : x0 + 10.0f, gx1 = alongX ? x1 : x1 - 10.0f;
            float gz0 = alongX ? z0 + 10.0f : z0, gz1 = alongX ? z1 - 10.0f : z1;
            trees(1 + static_cast<int32_t>(g.unit() * 1.2f), gx0, gz0, gx1, gz1);
        }
    }
    return out;
}

// A terrace's pitched roof over its walls, with the gable ends in the walls' group.
void terraceRoof(MeshBuilder& mb, const Outskirts::Terrace& t) {
    const float eave = 0.4f, u = 1.0f / 8.0f;
    // In the roof's own frame: `a` along the ridge, `b` across it.
    auto at = [&](float a, float b, float y) { return t.alongX ? vec3(a, y, b) : vec3(b, y, a); };
    float a0 = (t.alongX ? t.lo.x : t.lo.z) - eave, a1 = (t.alongX ? t.hi.x : t.hi.z) + eave;
    float b0 = (t.alongX ? t.lo.z : t.lo.x) - eave, b1 = (t.alongX ? t.hi.z : t.hi.x) + eave;
    float bm = (b0 + b1) * 0.5f, y = t.hi.y - 0.3f, slope = std::hypot(bm - b0, t.ridge - y) * u;
    uint16_t r0 = mb.vertex(at(a0, bm, t.ridge), -1), r1 = mb.vertex(at(a1, bm, t.ridge), -1);
    uint16_t e0 = mb.vertex(at(a0, b0, y), -1), e1 = mb.vertex(at(a1, b0, y), -1);
    uint16_t f0 = mb.vertex(at(a0, b1, y), -1), f1 = mb.vertex(at(a1, b1, y), -1);
    Uv ra{a0 * u, 0}, rb{a1 * u, 0}, ea{a0 * u, slope}, eb{a1 * u, slope};
    // Wound so that both slopes face up and out whichever way the frame is turned.
    if (t.alongX) {
        mb.quad(r0, r1, e1, e0, ra, rb, eb, ea, 1);
        mb.quad(r1, r0, f0, f1, rb, ra, ea, eb, 2);
    } else {
        mb.quad(r0, e0, e1, r1, ra, ea, eb, rb, 1);
        mb.quad(r1, f1, f0, r0, rb, eb, ea, ra, 2);
    }
}

void gables(MeshBuilder& mb, const Outskirts::Terrace& t) {
    const float u = 1.0f / kTerraceRepeat;
    for (int end = 0; end < 2; ++end) {
        float a = end == 0 ? (t.alongX ? t.lo.x : t.lo.z) : (t.alongX ? t.hi.x : t.hi.z);
        float b0 = t.alongX ? t.lo.z : t.lo.x, b1 = t.alongX ? t.hi.z : t.hi.x;
        auto at = [&](float b, float y) { return t.alongX ? vec3(a, y, b) : vec3(b, y, a); };
        uint16_t p = mb.vertex(at(b0, t.hi.y), -1), q = mb.vertex(at(b1, t.hi.y), -1),
                 r = mb.vertex(at((b0 + b1) * 0.5f, t.ridge), -1);
        // A plain stretch of the render above the top storey's windows.
        float plain0 = 0.45f * u, plain1 = 0.75f * u, across = (b1 - b0) * u;
        Uv up{0.0f, plain1}, uq{across, plain1}, ur{across * 0.5f, plain0};
        if ((end == 0) == t.alongX) {
            mb.triangle(p, q, r, up, uq, ur, 0);
        } else {
            mb.triangle(q, p, r, uq, up, ur, 0);
        }
    }
}

// A tree: a crown of ten faces round its middle, narrowing below to the foot of its trunk, where
// the texture turns to bark.
void tree(MeshBuilder& mb, const Outskirts::Tree& t) {
    const UvRect leaves{0.0f, 0.0f, 1.0f, 0.78f};
    const Uv bark{0.5f, 0.95f};
    float mid = t.height * 0.55f;
    uint16_t foot = mb.vertex(t.base, -1), top = mb.vertex(t.base + vec3(0, t.height, 0), -1),
             ring[5];
    for (int i = 0; i < 5; ++i) {
        float angle = 1.2566f * static_cast<float>(i) + t.base.x;
        float r = t.radius * (0.85f + 0.3f * hashUnit(i, static_cast<int32_t>(t.base.z), 1501u));
        ring[i] = mb.vertex(t.base + vec3(r * std::cos(angle), mid, r * std::sin(angle)), -1);
    }
    for (int i = 0; i < 5; ++i) {
        int k = (i + 1) % 5;
        float s0 = 0.2f * static_cast<float>(i), s1 = s0 + 0.2f;
        mb.triangle(ring[k], ring[i], top, leaves.at(s1, 0.5f), leaves.at(s0, 0.5f),
                    leaves.at(s0 + 0.1f, 0.0f), 2);
        mb.triangle(ring[i], ring[k], foot, leaves.at(s0, 0.5f), leaves.at(s1, 0.5f), bark, 2);
    }
}

// The whole city keeps under 32768 vertices and triangles, which other MS3D readers count in
// signed 16 bits: the outskirts' trees and houses are spent within that.
void addOutskirts(MeshBuilder& mb, const Outskirts& plan) {
    mb.beginGroup("terraces", kTerraceMaterial);
    for (const Outskirts::Terrace& t : plan.terraces) {
        mb.walls(t.lo, t.hi, kTerraceRepeat, t.hi.y);
        gables(mb, t);
    }
    mb.beginGroup("terrace roofs", kTiledRoofMaterial);
    for (const Outskirts::Terrace& t : plan.terraces) terraceRoof(mb, t);
    mb.beginGroup("low blocks", kTerraceMaterial);
    // Counted up from the street: the ground floor, then the upper storeys repeating above it.
    for (const Rooftops::Lid& f : plan.flats) mb.walls(f.lo, f.hi, kTerraceRepeat, kLowBlockGround);
    mb.beginGroup("low block roofs", kTarRoofMaterial);
    const float u = 1.0f / kRoofRepeat;
    for (const Rooftops::Lid& f : plan.flats)
        mb.lid(f.lo, f.hi, f.hi.y, UvRect{f.lo.x * u, f.lo.z * u, f.hi.x * u, f.hi.z * u}, true);
    mb.beginGroup("trees", kTreeMaterial);
    for (const Outskirts::Tree& t : plan.trees) tree(mb, t);
}

}  // namespace

bool buildCityModel(Ms3dModel& model) {
    MeshBuilder mb;
    mb.weld = true;
    const char* names[kCityMaterialCount] = {
        "brick",       "concrete",  "glass tower",  "stone",          "office",
        "sandstone",   "metal",     "ground",       "lit windows",    "stonework",
        "river",       "tar roofs", "gravel roofs", "roof housings",  "terraces",
        "tiled roofs", "trees",     "outskirts",    "painted suburbs"};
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
    Rooftops tops;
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
                addBuilding(mb, g, lot, number++, tops);
            }
        }
    }
    Outskirts outskirts = planOutskirts();
    addGround(mb, outskirts.painted);
    mb.beginGroup("lit windows", kWindowGlowMaterial);
    for (const Rooftops::Glow& glow : tops.glows) mb.walls(glow.lo, glow.hi, kGlowRepeat, glow.top);
    addRiver(mb);
    addRooftops(mb, tops);
    addOutskirts(mb, outskirts);
    mb.computeNormals();
    return mb.toStillModel(model);
}

}  // namespace es
