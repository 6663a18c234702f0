#include "shell/wayland/FpsText.h"

#include "shell/linux/FpsPicture.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>

namespace es {

namespace {

constexpr int kFontPixels = 20;
constexpr int kBaseline = FpsPicture::kHeight - 8;  // rows from the top
constexpr int kTextLeft = 6;

// The file and face index of the font fontconfig picks for "monospace".
bool findMonospace(std::string& file, int& index) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("monospace"));
    if (!pattern) return false;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcChar8* path = nullptr;
    const bool found = match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
    if (found) {
        file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    }
    if (match) FcPatternDestroy(match);
    return found;
}

}  // namespace

bool FpsText::create() {
    std::string file;
    int index = 0;
    if (!findMonospace(file, index) || FT_Init_FreeType(&fonts) != 0 ||
        FT_New_Face(fonts, file.c_str(), index, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, kFontPixels) != 0) {
        release();
        return false;
    }
    return true;
}

void FpsText::set(FpsPicture& picture) const {
    if (!face) return;
    int pen = kTextLeft;
    const char* text = picture.counter.text;
    for (const char* c = text; *c; ++c)
        if (FT_Load_Char(face, static_cast<unsigned char>(*c), FT_LOAD_ADVANCE_ONLY) == 0)
            pen += static_cast<int>(face->glyph->advance.x >> 6);
    picture.clear(pen + kTextLeft, FpsPicture::kHeight);
    pen = kTextLeft;
    for (const char* c = text; *c; ++c) {
        if (FT_Load_Char(face, static_cast<unsigned char>(*c), FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot glyph = face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const int y = kBaseline - glyph->bitmap_top + static_cast<int>(row);
            const unsigned char* from = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const int x = pen + glyph->bitmap_left + static_cast<int>(column);
                const uint8_t cover =
                    mono ? ((from[column / 8] >> (7 - column % 8)) & 1) * 255 : from[column];
                picture.cover(x, y, cover);
            }
        }
        pen += static_cast<int>(glyph->advance.x >> 6);
    }
}

void FpsText::release() {
    if (face) FT_Done_Face(face);
    if (fonts) FT_Done_FreeType(fonts);
    face = nullptr;
    fonts = nullptr;
}

}  // namespace es
