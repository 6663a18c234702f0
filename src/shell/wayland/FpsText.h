// The --fps overlay on Wayland, where no X core font is at hand: frames per second, measured over
// about a second, set in a small picture with the system's monospace font (fontconfig finds it,
// FreeType draws it) whenever the figure changes, and drawn into the lower left corner of each
// frame.
#pragma once

#include "shell/common/FpsCounter.h"

#include <cstdint>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace es {

struct FpsText {
    static constexpr int kPictureWidth = 96;
    static constexpr int kPictureHeight = 16;

    FT_Library fonts = nullptr;
    FT_Face face = nullptr;
    // Blue, green, red, alpha with premultiplied alpha, the top row first.
    uint8_t picture[kPictureWidth * kPictureHeight * 4] = {};
    FpsCounter counter;

    // False when no monospace font can be found or opened; the overlay is then skipped.
    bool create();
    // Counts one frame at clock time now (seconds) and draws the latest figure over a viewport of
    // width x height, leaving the show's OpenGL state as it was.
    void draw(double now, int width, int height);
    // Safe to call twice.
    void release();

private:
    void setText();
};

}  // namespace es
