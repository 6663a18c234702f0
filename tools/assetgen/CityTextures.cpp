#include <algorithm>
#include <cmath>

#include "assetgen/City.h"
#include "assetgen/Noise.h"
#include "packwriter/PackWriter.h"

namespace es {

namespace {

// Facade tiles: 256 pixels for 16 units, four window bays by four floors of 64 pixels. The
// first 12 rows and columns of each bay are plain wall (roofs are mapped there).
constexpr int32_t kFacade = 256;
constexpr int32_t kBay = 64;
constexpr float kTwoPi = 6.2831853f;

float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

enum class Wall { Brick, Panels, Curtain, Ashlar, Pillars, Bands, Ribs };

struct FacadeStyle {
    const char* name;
    Wall wall;
    Colour wallColour;
    Colour glass;
    Colour frame;
    int32_t windowWidth;  // pixels, centred in the bay
    int32_t windowTop;    // pixels from the top of the floor
    int32_t windowBottom;
    uint32_t seed;
};

Colour wallAt(const FacadeStyle& s, int32_t x, int32_t y) {
    float u = (x + 0.5f) / kFacade, v = (y + 0.5f) / kFacade;
    float grime = fractalNoise(u * 8.0f, v * 8.0f, 8, 8, 4, s.seed);
    Colour c = scaled(s.wallColour, 0.8f + 0.35f * grime);
    switch (s.wall) {
        case Wall::Brick: {
            // Courses and bricks divide the tile, so the pattern runs on across its edges.
            int32_t course = y / 8;
            int32_t offset = (course % 2) * 8;
            bool mortar = y % 8 == 0 || (x + offset) % 16 == 0;
            float brick = hashUnit(((x + offset) / 16) % 16, course, s.seed + 1u);
            c = mortar ? rgb(150, 140, 125) : scaled(c, 0.8f + 0.35f * brick);
            break;
        }
        case Wall::Panels:
            if (x % 32 == 0 || y % 32 == 0) c = scaled(c, 0.7f);
            break;
        case Wall::Curtain:
            c = scaled(c, 0.9f + 0.1f * std::sin(static_cast<float>(x) * kTwoPi / 16.0f));
            break;
        case Wall::Ashlar: {
            int32_t row = y / 16;
            int32_t offset = (row % 2) * 16;
            bool joint = y % 16 == 0 || (x + offset) % 32 == 0;
            c = joint
                    ? scaled(c, 0.7f)
                    : scaled(c, 0.9f + 0.2f * hashUnit(((x + offset) / 32) % 8, row, s.seed + 2u));
            break;
        }
        case Wall::Pillars:
            if (x % kBay < 10 || x % kBay > 54) c = scaled(c, 1.25f);
            break;
        case Wall::Bands:
            if (y % kBay < 8) c = scaled(c, 1.2f);
            break;
        case Wall::Ribs:
            c = scaled(c,
                       0.8f + 0.25f * std::fabs(std::sin(static_cast<float>(x) * kTwoPi / 16.0f)));
            c = mix(
                c, rgb(120, 70, 40),
                0.4f * clamp01(fractalNoise(u * 16.0f, v * 16.0f, 16, 16, 3, s.seed + 3u) * 2.0f -
                               1.0f));
            break;
    }
    return c;
}

Image facade(const FacadeStyle& s) {
    Image img(kFacade, kFacade, 3);
    for (int32_t y = 0; y < kFacade; ++y) {
        for (int32_t x = 0; x < kFacade; ++x) {
            int32_t bx = x % kBay, by = y % kBay;
            int32_t left = (kBay - s.windowWidth) / 2, right = left + s.windowWidth;
            bool window = bx >= left && bx < right && by >= s.windowTop && by < s.windowBottom;
            bool frame = bx >= left - 2 && bx < right + 2 && by >= s.windowTop - 2 &&
                         by < s.windowBottom + 3;
            if (window) {
                float fy = static_cast<float>(by - s.windowTop) /
                           static_cast<float>(s.windowBottom - s.windowTop);
                float reflection =
                    fractalNoise((x + 0.5f) / 32.0f, (y + 0.5f) / 32.0f, 8, 8, 3, s.seed + 9u);
                Colour c = scaled(s.glass, 0.7f + 0.5f * reflection + 0.25f * (1.0f - fy));
                // Mullions split the wide windows.
                if (s.windowWidth > 40 && (bx - left) % (s.windowWidth / 2) == 0) c = s.frame;
                img.set(x, y, c);
            } else if (frame) {
                img.set(x, y, s.frame);
            } else {
                img.set(x, y, wallAt(s, x, y));
            }
        }
    }
    return img;
}

// Warm and a few cold lights in some windows, transparent everywhere else. 512 pixels for 32
// units: the same window grid as the facades, two repeats each way.
Image windowGlow() {
    const int32_t size = 512;
    Image img(size, size, 4);
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            int32_t cx = x / kBay, cy = y / kBay;
            int32_t bx = x % kBay, by = y % kBay;
            float lit = hashUnit(cx, cy, 801u);
            bool inside = bx >= 15 && bx < 49 && by >= 14 && by < 49;
            if (!inside || lit > 0.38f) {
                img.set(x, y, Colour{0, 0, 0}, 0.0f);
                continue;
            }
            float tone = hashUnit(cx, cy, 802u);
            Colour c = tone < 0.8f ? mix(rgb(255, 196, 96), rgb(255, 230, 160), tone / 0.8f)
                                   : rgb(150, 190, 255);
            // Softer towards the window's edges, as through a curtain.
            float ex = std::min(bx - 15, 48 - bx) / 6.0f, ey = std::min(by - 14, 48 - by) / 6.0f;
            img.set(x, y, c, 0.9f * clamp01(std::min(ex, ey) + 0.35f));
        }
    }
    return img;
}

// Streets with their centre lines round the edge of the tile, pavements, paved squares inside.
Image ground() {
    const int32_t size = 512;
    Image img(size, size, 3);
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            float du = std::min(u, 1.0f - u), dv = std::min(v, 1.0f - v);
            float edge = std::min(du, dv);
            float grit = fractalNoise(u * 32.0f, v * 32.0f, 32, 32, 3, 901u);
            Colour c;
            if (edge < 0.125f) {
                c = scaled(rgb(58, 58, 62), 0.8f + 0.4f * grit);
                // Dashed centre lines, none in the crossings.
                bool alongV = du < 0.004f && dv > 0.125f && std::fmod(v * 10.0f, 1.0f) < 0.5f;
                bool alongU = dv < 0.004f && du > 0.125f && std::fmod(u * 10.0f, 1.0f) < 0.5f;
                if (alongU || alongV) c = rgb(200, 190, 120);
            } else if (edge < 0.165f) {
                c = scaled(rgb(140, 138, 130), 0.85f + 0.25f * grit);
                if (edge < 0.13f) c = rgb(170, 168, 160);  // kerb
                if (static_cast<int32_t>(std::max(u, v) * 160.0f) % 4 == 0) c = scaled(c, 0.85f);
            } else {
                CellDistance cell = cellNoise(u * 48.0f, v * 48.0f, 48, 48, 902u);
                float joint = std::min(1.0f, (cell.second - cell.nearest) * 8.0f);
                Colour stone = scaled(rgb(118, 112, 102),
                                      0.85f + 0.3f * hashUnit(cell.cellX, cell.cellY, 903u));
                c = scaled(stone, 0.6f + 0.4f * joint);
            }
            img.set(x, y, c);
        }
    }
    return img;
}

Image water() {
    const int32_t size = 256;
    Image img(size, size, 3);
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            float ripple = fractalNoise(u * 8.0f, v * 24.0f, 8, 24, 4, 1001u);
            float glint = std::pow(clamp01(ripple * 1.6f - 0.6f), 3.0f);
            img.set(x, y,
                    mix(scaled(rgb(28, 48, 54), 0.8f + 0.4f * ripple), rgb(150, 170, 160), glint));
        }
    }
    return img;
}

Image stonework() {
    FacadeStyle s{"stonework", Wall::Ashlar, rgb(128, 122, 110), Colour{}, Colour{}, 0, 0,
                  0,           1101u};
    Image img(kFacade, kFacade, 3);
    for (int32_t y = 0; y < kFacade; ++y) {
        for (int32_t x = 0; x < kFacade; ++x) img.set(x, y, wallAt(s, x, y));
    }
    return img;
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
    return textures;
}

}  // namespace es
