// The --fps figure's font on Wayland, where no X core font is at hand: the system's monospace
// font (fontconfig finds it, FreeType draws it), shared by every surface's picture.
#pragma once

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace es {

struct FpsPicture;

struct FpsText {
    FT_Library fonts = nullptr;
    FT_Face face = nullptr;

    // False when no monospace font can be found or opened; the overlay is then skipped.
    bool create();
    // Sets the picture's figure in the font.
    void set(FpsPicture& picture) const;
    // Safe to call twice.
    void release();
};

}  // namespace es
