// A small vector font of our own for the title picture: each glyph a few strokes on a 4 x 6 grid,
// drawn as thick anti-aliased lines.
#pragma once

#include <string>

#include "assetgen/Image.h"

namespace es {

// Draws `text` with its left end of the baseline at (x, y), `size` pixels high (cap height), the
// strokes `weight` pixels wide; returns the text's width in pixels.
float drawText(Image& image, const std::string& text, float x, float y, float size, float weight,
               Colour colour);
float textWidth(const std::string& text, float size);

}  // namespace es
