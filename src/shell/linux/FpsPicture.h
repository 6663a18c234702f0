// The --fps figure as every Linux front end draws it: yellow text on a dark backing, so that it
// reads over the brightest buildings, in a small picture the front end sets with its own font
// whenever the figure changes, and drawn each frame into the lower left corner of the part of
// the framebuffer a surface shows. Each surface has its own, counting the frames it shows.
#pragma once

#include "shell/common/FpsCounter.h"
#include "shell/common/MonitorLayout.h"

#include <cstdint>

namespace es {

struct FpsPicture {
    static constexpr int kWidth = 144;
    static constexpr int kHeight = 30;
    static constexpr int kMargin = 8;  // from the corner of the place, in framebuffer pixels

    // Blue, green, red, alpha with premultiplied alpha, the top row first.
    uint8_t bgra[kWidth * kHeight * 4] = {};
    int usedWidth = 0;  // the part the text and its backing take, from the top left
    int usedHeight = 0;
    int zoom = 1;  // framebuffer pixels per picture pixel
    FpsCounter counter;

    // The dark backing over width x height, nothing of it text yet.
    void clear(int width, int height);
    // Lays text of the given coverage (0 to 255) over the backing at (x, y), y down.
    void cover(int x, int y, uint8_t amount);
    // Draws the used part into the lower left corner of place (framebuffer coordinates, y down)
    // of the bound framebuffer of width x height, leaving the show's OpenGL state as it was.
    void draw(const ScreenRect& place, int width, int height) const;
};

}  // namespace es
