#include "shell/x11/FpsOverlay.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include <cstring>

namespace es {

namespace {

constexpr unsigned int kFirstGlyph = 32;
constexpr int kGlyphCount = 96;
constexpr int kMargin = 8;
constexpr int kPadding = 4;  // of the dark backing round the text
// The largest of the usual core fonts the server has; "fixed" is built into every server.
const char* const kFonts[] = {"10x20", "9x15bold", "9x15", "fixed"};

}  // namespace

bool FpsOverlay::create(Display* display) {
    for (const char* name : kFonts)
        if (!font) font = XLoadQueryFont(display, name);
    if (!font) return false;
    listBase = glGenLists(kGlyphCount);
    if (listBase == 0) {
        XFreeFont(display, font);
        font = nullptr;
        return false;
    }
    glXUseXFont(font->fid, static_cast<int>(kFirstGlyph), kGlyphCount, static_cast<int>(listBase));
    return true;
}

void FpsOverlay::draw(double now, const ScreenRect& place, int width, int height) {
    if (!font) return;
    counter.count(now);
    const char* text = counter.text;
    if (!text[0]) return;

    // With colour tracking on, the text's colour would become the show's material; the lighting
    // bit keeps the material and the tracking switch, which is off while the text is drawn.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LIGHTING_BIT | GL_LIST_BIT | GL_TRANSFORM_BIT |
                 GL_COLOR_BUFFER_BIT);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The place's lower left corner, in the window's rows from the bottom.
    const int left = place.x + kMargin;
    const int bottom = height - (place.y + place.height) + kMargin;
    const int textWidth = XTextWidth(font, text, static_cast<int>(std::strlen(text)));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, 0.7f);
    glRecti(left - kPadding, bottom - kPadding, left + textWidth + kPadding,
            bottom + font->ascent + font->descent + kPadding);
    glDisable(GL_BLEND);
    glColor3f(1.0f, 1.0f, 0.0f);
    glRasterPos2i(left, bottom + font->descent);
    glListBase(listBase - kFirstGlyph);
    glCallLists(static_cast<GLsizei>(std::strlen(text)), GL_UNSIGNED_BYTE, text);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}

void FpsOverlay::release(Display* display) {
    if (listBase) glDeleteLists(listBase, kGlyphCount);
    listBase = 0;
    if (font) XFreeFont(display, font);
    font = nullptr;
}

}  // namespace es
