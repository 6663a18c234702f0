#include "shell/wayland/FpsText.h"

#include <GL/gl.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <string>

namespace es {

namespace {

constexpr int kFontPixels = 20;
constexpr int kBaseline = FpsText::kPictureHeight - 8;  // rows from the top
constexpr int kTextLeft = 6;
constexpr uint8_t kBackingAlpha = 176;  // black at about 70 %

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

bool FpsFont::create() {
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

// The counter's text in yellow over the dark backing.
void FpsText::setText(const FpsFont& font) {
    const FT_Face face = font.face;
    for (int i = 0; i < kPictureWidth * kPictureHeight; ++i) {
        picture[i * 4 + 0] = picture[i * 4 + 1] = picture[i * 4 + 2] = 0;
        picture[i * 4 + 3] = kBackingAlpha;
    }
    int pen = kTextLeft;
    for (const char* c = counter.text; *c; ++c) {
        if (FT_Load_Char(face, static_cast<unsigned char>(*c), FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot glyph = face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const int y = kBaseline - glyph->bitmap_top + static_cast<int>(row);
            if (y < 0 || y >= kPictureHeight) continue;
            const unsigned char* from = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const int x = pen + glyph->bitmap_left + static_cast<int>(column);
                if (x < 0 || x >= kPictureWidth) continue;
                const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
                const uint8_t cover =
                    mono ? ((from[column / 8] >> (7 - column % 8)) & 1) * 255 : from[column];
                uint8_t* to = picture + (y * kPictureWidth + x) * 4;
                // Yellow over black, premultiplied: the colour is the cover itself.
                if (cover <= to[1]) continue;
                to[1] = cover;
                to[2] = cover;
                to[3] = static_cast<uint8_t>(cover + (255 - cover) * kBackingAlpha / 255);
            }
        }
        pen += static_cast<int>(glyph->advance.x >> 6);
    }
}

bool FpsText::draw(const FpsFont& font, double now, int width, int height) {
    if (!font.face) return false;
    const bool changed = counter.count(now);
    if (changed) setText(font);
    if (!counter.text[0]) return false;

    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_PIXEL_MODE_BIT |
                 GL_TRANSFORM_BIT | GL_VIEWPORT_BIT);
    glViewport(0, 0, width, height);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    // The picture's pixels carry premultiplied alpha.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The picture's rows run top down: start at the top row and draw downwards.
    glRasterPos2i(kMargin, kMargin + kPictureHeight);
    glPixelZoom(1.0f, -1.0f);
    glDrawPixels(kPictureWidth, kPictureHeight, GL_BGRA, GL_UNSIGNED_BYTE, picture);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
    return changed;
}

void FpsFont::release() {
    if (face) FT_Done_Face(face);
    if (fonts) FT_Done_FreeType(fonts);
    face = nullptr;
    fonts = nullptr;
}

}  // namespace es
