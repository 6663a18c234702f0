#include <algorithm>
#include <cmath>

#include "assetgen/City.h"
#include "assetgen/Noise.h"
#include "packwriter/PackWriter.h"

namespace es {

namespace {

// Facade tiles: 16 units, four window bays by four floors. Their patterns are laid out in the
// pixels of a 256 pixel tile (64 to a bay), each kFacadeScale texels of the tile made. At 2 close
// brick is sharper, but on a software renderer the frame costs about a tenth more, so the tiles
// stay at 256. The first 12 of those rows and columns of each bay are plain wall (spires and roof
// housings' caps are mapped there).
constexpr int32_t kFacadeBay = 64;
constexpr int32_t kFacadeScale = 1;
constexpr float kTwoPi = 6.2831853f;
// Night: the lamp at the eye lights every wall facing it alike, so the walls themselves are dark.
constexpr float kNightWall = 0.62f;

float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

enum class Wall { Brick, Panels, Curtain, Ashlar, Pillars, Bands, Ribs };

struct FacadeStyle {
    const char* name;
    Wall wall;
    Colour wallColour;
    Colour glass;
    Colour frame;
    int32_t windowWidth;  // in a quarter bay's pixels, centred in the bay
    int32_t windowTop;    // from the top of the floor
    int32_t windowBottom;
    uint32_t seed;
};

// Soot and rain: broad stains over the whole tile and streaks running down it.
float weathering(float u, float v, uint32_t seed) {
    float stains = fractalNoise(u * 4.0f, v * 4.0f, 4, 4, 4, seed + 11u);
    float streaks = fractalNoise(u * 48.0f, v * 3.0f, 48, 3, 3, seed + 12u);
    return 0.72f + 0.4f * stains - 0.22f * smoothStep((streaks - 0.45f) * 3.0f);
}

Colour wallAt(const FacadeStyle& s, int32_t x, int32_t y) {
    const int32_t q = kFacadeScale;
    const int32_t bay = kFacadeBay * q;
    const float size = static_cast<float>(4 * bay);
    float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
    float grime = fractalNoise(u * 8.0f, v * 8.0f, 8, 8, 4, s.seed);
    Colour c = scaled(s.wallColour, (0.8f + 0.35f * grime) * kNightWall * weathering(u, v, s.seed));
    switch (s.wall) {
        case Wall::Brick: {
            // Courses and bricks divide the tile, so the pattern runs on across its edges.
            int32_t course = y / (8 * q);
            int32_t offset = (course % 2) * 8 * q;
            bool mortar = y % (8 * q) < q || (x + offset) % (16 * q) < q;
            float brick = hashUnit(((x + offset) / (16 * q)) % 16, course % 32, s.seed + 1u);
            float grain = hashUnit(x, y, s.seed + 4u);
            c = mortar ? scaled(rgb(120, 112, 100), kNightWall * (0.85f + 0.15f * grime))
                       : scaled(c, 0.75f + 0.4f * brick + 0.08f * grain);
            break;
        }
        case Wall::Panels:
            if (x % (32 * q) < q || y % (32 * q) < q) c = scaled(c, 0.65f);
            c = scaled(c, 0.92f + 0.16f * hashUnit(x / (32 * q), y / (32 * q), s.seed + 2u));
            break;
        case Wall::Curtain:
            c = scaled(c, 0.9f + 0.1f * std::sin(static_cast<float>(x) * kTwoPi / (16.0f * q)));
            break;
        case Wall::Ashlar: {
            int32_t row = y / (16 * q);
            int32_t offset = (row % 2) * 16 * q;
            bool joint = y % (16 * q) < q || (x + offset) % (32 * q) < q;
            c = joint ? scaled(c, 0.7f)
                      : scaled(c, 0.88f + 0.24f * hashUnit(((x + offset) / (32 * q)) % 8, row % 16,
                                                           s.seed + 2u));
            break;
        }
        case Wall::Pillars:
            if (x % bay < 10 * q || x % bay > 54 * q) c = scaled(c, 1.25f);
            break;
        case Wall::Bands:
            if (y % bay < 8 * q) c = scaled(c, 1.2f);
            break;
        case Wall::Ribs:
            c = scaled(c, 0.8f + 0.25f * std::fabs(std::sin(static_cast<float>(x) * kTwoPi /
                                                            (16.0f * q))));
            c = mix(
                c, rgb(90, 52, 30),
                0.45f * clamp01(fractalNoise(u * 16.0f, v * 16.0f, 16, 16, 3, s.seed + 3u) * 2.0f -
                                1.0f));
            break;
    }
    return c;
}

// A square RGB picture `size` pixels wide, each pixel the colour `at` gives for its column, its row
// and the texture coordinates of its centre.
template <typename Paint>
Image painted(int32_t size, Paint at) {
    Image img(size, size, 3);
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x)
            img.set(x, y,
                    at(x, y, (x + 0.5f) / static_cast<float>(size),
                       (y + 0.5f) / static_cast<float>(size)));
    }
    return img;
}

Image facade(const FacadeStyle& s) {
    const int32_t q = kFacadeScale;
    const int32_t bay = kFacadeBay * q, size = 4 * bay;
    Image img(size, size, 3);
    const int32_t width = s.windowWidth * q, top = s.windowTop * q, bottom = s.windowBottom * q;
    const int32_t left = (bay - width) / 2, right = left + width;
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            int32_t bx = x % bay, by = y % bay;
            bool window = bx >= left && bx < right && by >= top && by < bottom;
            bool frame = bx >= left - 2 * q && bx < right + 2 * q && by >= top - 2 * q &&
                         by < bottom + 3 * q;
            if (window) {
                float fy = static_cast<float>(by - top) / static_cast<float>(bottom - top);
                float reflection = fractalNoise((x + 0.5f) / (32.0f * q), (y + 0.5f) / (32.0f * q),
                                                8, 8, 3, s.seed + 9u);
                // Dark rooms behind the glass, the sky's glow caught in its upper part.
                Colour c = scaled(s.glass, 0.55f + 0.45f * reflection + 0.3f * (1.0f - fy));
                // Mullions split the wide windows, a transom the tall ones.
                bool mullion = width > 40 * q && std::abs((bx - left) - width / 2) < q;
                bool transom = bottom - top > 30 * q && std::abs(by - top - (bottom - top) / 3) < q;
                if (mullion || transom) c = scaled(s.frame, kNightWall);
                img.set(x, y, c);
            } else if (frame) {
                img.set(x, y, scaled(s.frame, kNightWall));
            } else {
                Colour c = wallAt(s, x, y);
                // Rain off the sills stains the wall under each window.
                int32_t under = by - (bottom + 3 * q);
                if (bx >= left && bx < right && under >= 0) {
                    float drip = hashUnit(x * 2 / (3 * q), 0, s.seed + 13u);
                    c = scaled(c, 1.0f - 0.25f * drip * (1.0f - clamp01(under / (20.0f * q))));
                }
                img.set(x, y, c);
            }
        }
    }
    return img;
}

// Lit rooms in some windows, transparent everywhere else. 512 pixels for 32 units: the same
// window grid as the facades, two repeats each way. A room is brighter under its ceiling light,
// and shows what stands in it against the light: curtains drawn to the sides or blinds, and the
// dark shapes of furniture along the sill.
Image windowGlow() {
    const int32_t size = 512, bay = 64;
    Image img(size, size, 4);
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            int32_t cx = x / bay, cy = y / bay;
            int32_t bx = x % bay, by = y % bay;
            float lit = hashUnit(cx, cy, 801u);
            bool inside = bx >= 15 && bx < 49 && by >= 14 && by < 49;
            if (!inside || lit > 0.38f) {
                img.set(x, y, Colour{0, 0, 0}, 0.0f);
                continue;
            }
            float tone = hashUnit(cx, cy, 802u);
            Colour c = tone < 0.8f ? mix(rgb(255, 186, 90), rgb(255, 226, 160), tone / 0.8f)
                                   : rgb(150, 190, 255);
            float fx = (bx - 15 + 0.5f) / 34.0f, fy = (by - 14 + 0.5f) / 35.0f;
            float lamp = hashUnit(cx, cy, 803u);
            float dx = fx - (0.25f + 0.5f * lamp), dy = fy + 0.15f;
            c = scaled(c, 0.55f + 0.55f * std::exp(-(dx * dx + dy * dy) * 4.0f));
            float dressing = hashUnit(cx, cy, 804u);
            if (dressing < 0.4f) {
                float drawn = 0.12f + 0.14f * hashUnit(cy, cx, 805u);
                if (fx < drawn || fx > 1.0f - drawn)
                    c = scaled(mix(c, rgb(150, 60, 40), 0.5f), 0.6f);
            } else if (dressing < 0.6f && by % 4 == 0) {
                c = scaled(c, 0.55f);
            }
            // Furniture: a few dark blocks of its own height standing on the sill.
            int32_t piece = (bx - 15) / 7;
            float rise = hashUnit(piece, cx * 31 + cy, 806u);
            if (fy > 1.0f - 0.35f * rise * rise) c = scaled(c, 0.25f);
            // Softer towards the window's edges, as through the glass at an angle.
            float ex = std::min(bx - 15, 48 - bx) / 6.0f, ey = std::min(by - 14, 48 - by) / 6.0f;
            img.set(x, y, c, 0.92f * clamp01(std::min(ex, ey) + 0.4f));
        }
    }
    return img;
}

// The streets round the edge of a block's ground tile (80 units, 512 pixels) with their centre
// lines, and the pavements inside them; false inside the pavements.
bool streetAt(float u, float v, float grit, Colour& c) {
    float du = std::min(u, 1.0f - u), dv = std::min(v, 1.0f - v);
    float edge = std::min(du, dv);
    if (edge < 0.125f) {
        c = scaled(rgb(52, 55, 66), 0.8f + 0.4f * grit);
        // Dashed centre lines, none in the crossings.
        bool alongV = du < 0.004f && dv > 0.125f && std::fmod(v * 10.0f, 1.0f) < 0.5f;
        bool alongU = dv < 0.004f && du > 0.125f && std::fmod(u * 10.0f, 1.0f) < 0.5f;
        if (alongU || alongV) c = rgb(200, 190, 120);
        return true;
    }
    if (edge < 0.165f) {
        c = scaled(rgb(140, 138, 130), 0.85f + 0.25f * grit);
        if (edge < 0.13f) c = rgb(170, 168, 160);  // kerb
        if (static_cast<int32_t>(std::max(u, v) * 160.0f) % 4 == 0) c = scaled(c, 0.85f);
        return true;
    }
    return false;
}

// Streets and pavements round the tile, paved squares inside.
Image ground() {
    const int32_t size = 512;
    return painted(size, [&](int32_t, int32_t, float u, float v) {
        float grit = fractalNoise(u * 32.0f, v * 32.0f, 32, 32, 3, 901u);
        Colour c;
        if (!streetAt(u, v, grit, c)) {
            CellDistance cell = cellNoise(u * 48.0f, v * 48.0f, 48, 48, 902u);
            float joint = std::min(1.0f, (cell.second - cell.nearest) * 8.0f);
            Colour stone =
                scaled(rgb(118, 112, 102), 0.85f + 0.3f * hashUnit(cell.cellX, cell.cellY, 903u));
            c = scaled(stone, 0.6f + 0.4f * joint);
        }
        return c;
    });
}

// Gardens and lawns divided by hedges and paths into plots eight units wide, on a block's tile.
Colour gardenAt(int32_t x, int32_t y, float u, float v, float grit) {
    float patch = fractalNoise(u * 8.0f, v * 8.0f, 8, 8, 4, 1602u);
    float blades = hashUnit(x, y, 1603u);
    Colour c = mix(rgb(40, 58, 34), rgb(70, 66, 44), smoothStep((patch - 0.55f) * 4.0f));
    c = scaled(c, 0.85f + 0.25f * blades);
    // Hedges between the plots (every 8 units), a path down the middle of the block.
    float plot = std::fmod(u * 10.0f, 1.0f);
    if (plot < 0.04f || plot > 0.96f) c = scaled(rgb(30, 48, 26), 0.8f + 0.5f * blades);
    if (std::fabs(v - 0.5f) < 0.008f) c = scaled(rgb(110, 102, 88), 0.8f + 0.3f * grit);
    return c;
}

// The outskirts' blocks: the same streets as the city's, gardens inside them.
Image outskirts() {
    const int32_t size = 512;
    return painted(size, [&](int32_t x, int32_t y, float u, float v) {
        float grit = fractalNoise(u * 32.0f, v * 32.0f, 32, 32, 3, 1601u);
        Colour c;
        return streetAt(u, v, grit, c) ? c : gardenAt(x, y, u, v, grit);
    });
}

// The further blocks of houses as they look from far above: four rows of terraced roofs along s,
// back to back in pairs with gardens between, the slope towards the street darker than the one
// away from it, a shadow on the ground on the far side, and trees in the gardens.
Image suburbs() {
    const int32_t size = 512;
    const float unit = 1.0f / kBlock;
    const float rows[4] = {14.0f, 27.0f, 45.0f, 58.0f}, depth = 8.0f;
    return painted(size, [&](int32_t x, int32_t y, float u, float v) {
        float grit = fractalNoise(u * 32.0f, v * 32.0f, 32, 32, 3, 1601u);
        Colour c;
        if (streetAt(u, v, grit, c)) return c;
        c = gardenAt(x, y, u, v, grit);
        CellDistance crown = cellNoise(u * 20.0f, v * 20.0f, 20, 20, 2201u);
        if (crown.nearest < 0.35f && hashUnit(crown.cellX, crown.cellY, 2202u) < 0.3f)
            c = scaled(rgb(44, 66, 34), 0.6f + crown.nearest * 1.5f);
        float along = u / unit;
        for (int32_t r = 0; r < 4; ++r) {
            float across = (v / unit - rows[r]) / depth;  // 0 to 1 over the row's depth
            if (along < 14.0f || along > 66.0f) break;
            int32_t house = static_cast<int32_t>(along / 4.0f);
            if (hashUnit(house, r, 2203u) < 0.06f) continue;             // a gap in the row
            if (across >= 1.0f && across < 1.25f) c = scaled(c, 0.55f);  // its shadow
            if (across < 0.0f || across >= 1.0f) continue;
            bool streetSide = (across < 0.5f) == (r % 2 == 0);
            float shade = 0.8f + 0.3f * hashUnit(house, r, 2204u);
            c = scaled(rgb(150, 76, 52), shade * (streetSide ? 0.7f : 1.0f));
            if (std::fabs(across - 0.5f) < 0.03f) c = scaled(c, 1.2f);  // the ridge
            if (std::fmod(along, 4.0f) < 0.2f) c = scaled(c, 0.6f);     // party walls
        }
        return c;
    });
}

// Flat roofs, 512 pixels for 16 units: tar sheets laid in strips with lapped seams, patched here
// and there, or gravel; both stained by standing water.
Image flatRoof(bool gravel) {
    const int32_t size = 512;
    const uint32_t seed = gravel ? 1701u : 1711u;
    return painted(size, [&](int32_t x, int32_t y, float u, float v) {
        float broad = fractalNoise(u * 4.0f, v * 4.0f, 4, 4, 4, seed);
        float fine = hashUnit(x, y, seed + 1u);
        float puddle =
            smoothStep((fractalNoise(u * 6.0f, v * 6.0f, 6, 6, 3, seed + 2u) - 0.6f) * 5.0f);
        Colour c;
        if (gravel) {
            float stone = hashUnit(x / 2, y / 2, seed + 3u);
            c = scaled(rgb(112, 106, 96),
                       (0.55f + 0.35f * broad + 0.35f * stone + 0.1f * fine) * 0.72f);
        } else {
            c = scaled(rgb(64, 56, 48), 0.7f + 0.45f * broad + 0.1f * fine);
            // Sheets a metre wide: a raised, lighter lap at each seam.
            int32_t sheet = x / 64;
            if (x % 64 < 3) c = scaled(c, 1.35f);
            CellDistance repair = cellNoise(u * 6.0f, v * 6.0f, 6, 6, seed + 4u);
            if (hashUnit(repair.cellX, repair.cellY, seed + 5u) < 0.2f) c = scaled(c, 0.8f);
            c = scaled(c, 0.94f + 0.12f * hashUnit(sheet, 0, seed + 6u));
        }
        return scaled(c, 1.0f - 0.3f * puddle);
    });
}

// The walls of the housings on the roofs, 512 pixels for 8 units, counted from their top: a
// flashing, then ribbed sheet metal over louvres, a door here and there.
Image housing() {
    const int32_t size = 512;
    return painted(size, [&](int32_t x, int32_t y, float u, float v) {
        float broad = fractalNoise(u * 4.0f, v * 4.0f, 4, 4, 4, 1801u);
        Colour c = scaled(rgb(104, 102, 96), 0.6f + 0.35f * broad);
        if (y < 12) {
            c = scaled(rgb(140, 140, 136), 0.7f + 0.2f * broad);  // flashing
        } else {
            c = scaled(c,
                       0.85f + 0.2f * std::fabs(std::sin(static_cast<float>(x) * kTwoPi / 32.0f)));
            bool louvre = x % 256 >= 24 && x % 256 < 104 && y >= 40 && y < 104;
            if (louvre && y % 8 < 3) c = scaled(c, 0.45f);
            bool door = x % 256 >= 160 && x % 256 < 216 && y >= 40 && y < 200;
            if (door) c = scaled(rgb(70, 66, 60), 0.7f + 0.3f * broad);
            if (door && (x % 256 == 160 || x % 256 == 215 || y == 40)) c = rgb(30, 30, 30);
            // Rust running down from the flashing.
            c = mix(c, rgb(92, 56, 34),
                    0.5f * smoothStep(fractalNoise(u * 32.0f, v * 2.0f, 32, 2, 3, 1802u) * 2.0f -
                                      1.1f));
        }
        return c;
    });
}

// The terraces' walls, 512 pixels for 16 units, counted down from the eaves: four houses to a
// repeat, each rendered its own colour, an upper storey of windows, then the ground floor with a
// door and a window, then a plinth; lower still (for the taller blocks, whose walls are counted
// up from the street) upper storeys again.
Image terraces() {
    const int32_t size = 512, house = 128, storey = 96;
    const Colour renders[4] = {rgb(120, 104, 86), rgb(98, 92, 84), rgb(130, 96, 76),
                               rgb(92, 98, 96)};
    return painted(size, [&](int32_t x, int32_t y, float u, float v) {
        int32_t h = x / house, hx = x % house;
        Colour wall = renders[static_cast<int32_t>(hashUnit(h, 0, 1901u) * 4.0f) % 4];
        float render = fractalNoise(u * 16.0f, v * 16.0f, 16, 16, 4, 1902u);
        Colour c = scaled(wall, (0.75f + 0.3f * render) * kNightWall * weathering(u, v, 1903u));
        // Which storey: 0 the upper, 1 the ground floor, 2 the plinth (rows 192 to 224), 3
        // upper storeys counted up from the bottom of the tile.
        int32_t kind = y < storey ? 0 : y < 2 * storey ? 1 : y < 224 ? 2 : 3;
        int32_t sy = kind == 3 ? (y - size % storey) % storey : y % storey;
        if (y < 12) c = scaled(rgb(50, 46, 44), 0.9f);  // fascia under the eaves
        if (kind == 2) {
            c = scaled(rgb(70, 66, 62), (0.7f + 0.3f * render) * kNightWall * 1.2f);
        } else if (kind == 1 && hx >= 16 && hx < 44 && sy >= 18) {
            c = scaled(rgb(60, 40 + 20 * (h % 2), 36), 0.8f + 0.2f * render);  // the door
            if (hx == 16 || hx == 43 || sy == 18) c = rgb(24, 22, 20);
        } else if (y >= 12) {
            int32_t left = kind == 1 ? 64 : 28, right = kind == 1 ? 112 : 100;
            bool window = hx >= left && hx < right && sy >= 26 && sy < 78;
            bool frame = hx >= left - 3 && hx < right + 3 && sy >= 23 && sy < 82;
            if (window) {
                float glow = hashUnit(h, kind * 7 + y / storey, 1904u);
                Colour glass = glow < 0.3f ? rgb(200, 150, 80) : rgb(34, 40, 48);
                c = scaled(glass, 0.7f + 0.3f * (1.0f - (sy - 26) / 52.0f));
                if (std::abs(hx - (left + right) / 2) < 2 || std::abs(sy - 46) < 2)
                    c = rgb(150, 146, 138);
            } else if (frame) {
                c = scaled(rgb(170, 166, 156), kNightWall);
            }
        }
        return c;
    });
}

// Clay tiles, 512 pixels for 8 units, a quarter unit square: courses down the slope (t runs from
// the ridge), each tile its own shade, moss and soot over them.
Image tiledRoof() {
    const int32_t size = 512;
    return painted(size, [&](int32_t x, int32_t y, float u, float v) {
        int32_t course = y / 16, offset = (course % 2) * 16;
        int32_t tile = ((x + offset) / 32) % 16;
        float shade = hashUnit(tile, course, 2001u);
        float broad = fractalNoise(u * 4.0f, v * 4.0f, 4, 4, 4, 2002u);
        Colour c = scaled(rgb(118, 58, 40), (0.6f + 0.3f * shade + 0.3f * broad) * 0.8f);
        int32_t ty = y % 16;
        if (ty >= 13) c = scaled(c, 0.45f);  // the shadow under the course above
        if ((x + offset) % 32 < 2) c = scaled(c, 0.6f);
        float moss = smoothStep((fractalNoise(u * 8.0f, v * 8.0f, 8, 8, 3, 2003u) - 0.6f) * 4.0f);
        return mix(c, rgb(52, 60, 34), 0.6f * moss);
    });
}

// Trees: clumps of leaves over the upper four fifths, bark below.
Image trees() {
    const int32_t size = 256;
    return painted(size, [&](int32_t x, int32_t y, float u, float v) {
        Colour c;
        if (v < 0.79f) {
            CellDistance clump = cellNoise(u * 16.0f, v * 16.0f, 16, 16, 2101u);
            float leaf = hashUnit(x, y, 2102u);
            float depth = clamp01(clump.nearest * 1.4f);
            c = scaled(mix(rgb(58, 84, 40), rgb(20, 34, 18), depth),
                       0.75f + 0.4f * leaf * (1.0f - depth) +
                           0.2f * hashUnit(clump.cellX, clump.cellY, 2103u));
        } else {
            float grain = fractalNoise(u * 32.0f, v * 4.0f, 32, 4, 3, 2104u);
            c = scaled(rgb(64, 50, 38), 0.6f + 0.5f * grain);
        }
        return c;
    });
}

Image water() {
    const int32_t size = 256;
    return painted(size, [&](int32_t, int32_t, float u, float v) {
        float ripple = fractalNoise(u * 8.0f, v * 24.0f, 8, 24, 4, 1001u);
        float glint = std::pow(clamp01(ripple * 1.6f - 0.6f), 3.0f);
        return mix(scaled(rgb(28, 48, 54), 0.8f + 0.4f * ripple), rgb(150, 170, 160), glint);
    });
}

Image stonework() {
    FacadeStyle s{"stonework", Wall::Ashlar, rgb(128, 122, 110), Colour{}, Colour{}, 0, 0,
                  0,           1101u};
    return painted(4 * kFacadeBay * kFacadeScale,
                   [&](int32_t x, int32_t y, float, float) { return wallAt(s, x, y); });
}

}  // namespace

std::vector<CityTexture> makeCityTextures() {
    const FacadeStyle styles[7] = {
        {"brick", Wall::Brick, rgb(138, 62, 42), rgb(34, 40, 52), rgb(200, 190, 170), 28, 14, 50,
         101u},
        {"concrete", Wall::Panels, rgb(150, 150, 144), rgb(40, 52, 66), rgb(90, 92, 96), 56, 18, 46,
         201u},
        {"glass tower", Wall::Curtain, rgb(70, 84, 96), rgb(60, 100, 120), rgb(40, 46, 54), 60, 6,
         60, 301u},
        {"stone", Wall::Ashlar, rgb(176, 170, 158), rgb(36, 38, 46), rgb(140, 132, 120), 30, 12, 52,
         401u},
        {"office", Wall::Pillars, rgb(84, 78, 72), rgb(46, 58, 70), rgb(60, 56, 52), 40, 10, 54,
         501u},
        {"sandstone", Wall::Bands, rgb(198, 168, 120), rgb(40, 38, 40), rgb(160, 130, 90), 24, 16,
         48, 601u},
        {"metal", Wall::Ribs, rgb(118, 124, 130), rgb(50, 60, 60), rgb(80, 84, 88), 44, 14, 34,
         701u},
    };
    const TextureKind kinds[7] = {TextureKind::Tga24,    TextureKind::Jpeg,  TextureKind::Jpeg,
                                  TextureKind::TgaRle32, TextureKind::Tga24, TextureKind::Jpeg,
                                  TextureKind::TgaRle32};
    std::vector<CityTexture> textures;
    for (int i = 0; i < 7; ++i) {
        textures.push_back(CityTexture{styles[i].name, facade(styles[i]), kinds[i], kAlphaOpaque});
    }
    textures.push_back(CityTexture{"ground", ground(), TextureKind::Jpeg, kAlphaOpaque});
    // The 32-bit image carries its own alpha, whatever the entry's mode says.
    textures.push_back(CityTexture{"lit windows", windowGlow(), TextureKind::TgaRle32,
                                   static_cast<uint32_t>(kAlphaBrightness)});
    textures.push_back(CityTexture{"stonework", stonework(), TextureKind::Tga24, kAlphaOpaque});
    textures.push_back(CityTexture{"river", water(), TextureKind::Jpeg, kAlphaOpaque});
    textures.push_back(CityTexture{"tar roofs", flatRoof(false), TextureKind::Jpeg, kAlphaOpaque});
    textures.push_back(
        CityTexture{"gravel roofs", flatRoof(true), TextureKind::Jpeg, kAlphaOpaque});
    textures.push_back(CityTexture{"roof housings", housing(), TextureKind::Jpeg, kAlphaOpaque});
    textures.push_back(CityTexture{"terraces", terraces(), TextureKind::Jpeg, kAlphaOpaque});
    textures.push_back(CityTexture{"tiled roofs", tiledRoof(), TextureKind::Jpeg, kAlphaOpaque});
    textures.push_back(CityTexture{"trees", trees(), TextureKind::Jpeg, kAlphaOpaque});
    textures.push_back(CityTexture{"outskirts", outskirts(), TextureKind::Jpeg, kAlphaOpaque});
    textures.push_back(CityTexture{"painted suburbs", suburbs(), TextureKind::Jpeg, kAlphaOpaque});
    return textures;
}

}  // namespace es
