// The --fps overlay on Wayland, where no X core font is at hand: frames per second of one surface,
// measured over about a second, set in a small picture with the system's monospace font
// (fontconfig finds it, FreeType draws it, shared by every surface) whenever the figure changes:
// yellow on a dark backing, so that it reads over the brightest buildings, drawn into the lower
// left corner of each frame that surface shows.
#pragma once

#include "shell/common/FpsCounter.h"

#include <cstdint>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace es {

struct FpsFont {
    FT_Library fonts = nullptr;
    FT_Face face = nullptr;

    // False when no monospace font can be found or opened; the overlay is then skipped.
    bool create();
    // Safe to call twice.
    void release();
};

struct FpsText {
    static constexpr int kPictureWidth = 144;
    static constexpr int kPictureHeight = 30;
    static constexpr int kMargin = 8;

    // Blue, green, red, alpha with premultiplied alpha, the top row first.
    uint8_t picture[kPictureWidth * kPictureHeight * 4] = {};
    FpsCounter counter;

    // Counts one frame shown at clock time now (seconds) and draws the latest figure into the
    // lower left corner of the bound framebuffer of width x height, leaving the show's OpenGL
    // state as it was. True when the figure has just changed.
    bool draw(const FpsFont& font, double now, int width, int height);

private:
    void setText(const FpsFont& font);
};

}  // namespace es
