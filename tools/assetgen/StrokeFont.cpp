#include "assetgen/StrokeFont.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace es {

namespace {

struct Stroke {
    float x0, y0, x1, y1;
};

struct Point {
    float x, y;  // glyph grid: x 0..4, y 0 (baseline) .. 6 (cap height), 8 ascenders
};

// Each line a run of points, drawn as the strokes between neighbours.
struct Glyph {
    char c;
    float advance;
    std::vector<std::vector<Point>> lines;
};

// Upper case E and lower case letters of the name and of a few captions.
const std::vector<Glyph>& glyphs() {
    static const std::vector<Glyph> table = {
        {'E', 4.2f, {{{0, 0}, {0, 6}, {3.6f, 6}}, {{0, 3.1f}, {2.8f, 3.1f}}, {{0, 0}, {3.6f, 0}}}},
        {'m',
         5.4f,
         {{{0, 0}, {0, 4}},
          {{0, 3}, {0.8f, 4}, {1.8f, 4}, {2.4f, 3}, {2.4f, 0}},
          {{2.4f, 3}, {3.2f, 4}, {4.2f, 4}, {4.8f, 3}, {4.8f, 0}}}},
        {'b',
         4.0f,
         {{{0, 0}, {0, 7}},
          {{0, 3}, {1, 4}, {2.4f, 4}, {3.2f, 3}, {3.2f, 1}, {2.4f, 0}, {1, 0}, {0, 1}}}},
        {'e',
         3.9f,
         {{{0.1f, 2},
           {3.1f, 2},
           {3.1f, 3},
           {2.2f, 4},
           {0.9f, 4},
           {0, 3},
           {0, 1},
           {0.9f, 0},
           {2.4f, 0},
           {3.1f, 0.6f}}}},
        {'r', 2.9f, {{{0, 0}, {0, 4}}, {{0, 2.6f}, {1.2f, 3.8f}, {2.5f, 4}}}},
        {'s',
         3.5f,
         {{{2.9f, 3.6f},
           {2.2f, 4},
           {0.8f, 4},
           {0.1f, 3.3f},
           {0.6f, 2.4f},
           {2.4f, 1.7f},
           {3.0f, 0.9f},
           {2.3f, 0},
           {0.8f, 0},
           {0, 0.5f}}}},
        {'p',
         4.0f,
         {{{0, -2.2f}, {0, 4}},
          {{0, 3}, {1, 4}, {2.4f, 4}, {3.2f, 3}, {3.2f, 1}, {2.4f, 0}, {1, 0}, {0, 1}}}},
        {'i', 1.6f, {{{0.3f, 0}, {0.3f, 4}}, {{0.3f, 5.3f}, {0.3f, 5.7f}}}},
        {' ', 2.0f, {}},
    };
    return table;
}

const Glyph* find(char c) {
    for (const Glyph& g : glyphs()) {
        if (g.c == c) return &g;
    }
    return nullptr;
}

float segmentDistance(float px, float py, const Stroke& s) {
    float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    float len2 = dx * dx + dy * dy;
    float t = len2 > 0.0f
                  ? std::min(1.0f, std::max(0.0f, ((px - s.x0) * dx + (py - s.y0) * dy) / len2))
                  : 0.0f;
    float cx = s.x0 + dx * t - px, cy = s.y0 + dy * t - py;
    return std::sqrt(cx * cx + cy * cy);
}

}  // namespace

float textWidth(const std::string& text, float size) {
    float scale = size / 6.0f, width = 0.0f;
    for (char c : text) {
        const Glyph* g = find(c);
        width += (g ? g->advance : 2.0f) * scale;
    }
    return width;
}

float drawText(Image& image, const std::string& text, float x, float y, float size, float weight,
               Colour colour) {
    float scale = size / 6.0f;
    float pen = x;
    for (char c : text) {
        const Glyph* g = find(c);
        if (!g) {
            pen += 2.0f * scale;
            continue;
        }
        // Strokes in pixel space.
        std::vector<Stroke> strokes;
        for (const std::vector<Point>& line : g->lines) {
            for (size_t i = 1; i < line.size(); ++i) {
                const Point& a = line[i - 1];
                const Point& b = line[i];
                strokes.push_back(
                    Stroke{pen + a.x * scale, y - a.y * scale, pen + b.x * scale, y - b.y * scale});
            }
        }
        float half = weight * 0.5f;
        int32_t x0 = static_cast<int32_t>(std::floor(pen - weight)),
                x1 = static_cast<int32_t>(std::ceil(pen + g->advance * scale + weight));
        int32_t y0 = static_cast<int32_t>(std::floor(y - 8.0f * scale - weight)),
                y1 = static_cast<int32_t>(std::ceil(y + 2.5f * scale + weight));
        for (int32_t py = std::max(0, y0); py < std::min(image.height, y1); ++py) {
            for (int32_t px = std::max(0, x0); px < std::min(image.width, x1); ++px) {
                float d = 1e9f;
                for (const Stroke& s : strokes)
                    d = std::min(d, segmentDistance(px + 0.5f, py + 0.5f, s));
                float coverage = std::min(1.0f, std::max(0.0f, half + 0.5f - d));
                image.blend(px, py, colour, coverage);
            }
        }
        pen += g->advance * scale;
    }
    return pen - x;
}

}  // namespace es
