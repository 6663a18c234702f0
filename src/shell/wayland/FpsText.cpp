#include "shell/wayland/FpsText.h"

#include <GL/gl.h>
#include <cairo.h>

namespace es {

namespace {

constexpr int kPictureWidth = 96;
constexpr int kPictureHeight = 16;
constexpr int kMargin = 6;
constexpr double kFontSize = 12.0;

}  // namespace

bool FpsText::create() {
    picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPictureWidth, kPictureHeight);
    if (cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS) return true;
    release();
    return false;
}

void FpsText::draw(double now, int width, int height) {
    if (!picture) return;
    if (counter.count(now)) {
        cairo_t* pen = cairo_create(picture);
        cairo_set_operator(pen, CAIRO_OPERATOR_CLEAR);
        cairo_paint(pen);
        cairo_set_operator(pen, CAIRO_OPERATOR_OVER);
        cairo_select_font_face(pen, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(pen, kFontSize);
        cairo_set_source_rgb(pen, 1.0, 1.0, 0.0);
        cairo_move_to(pen, 0.0, kPictureHeight - 4.0);
        cairo_show_text(pen, counter.text);
        cairo_destroy(pen);
        cairo_surface_flush(picture);
    }
    if (!counter.text[0]) return;

    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_PIXEL_MODE_BIT |
                 GL_TRANSFORM_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    // Cairo's pixels carry premultiplied alpha.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Cairo's rows run top down: start at the top row and draw downwards.
    glRasterPos2i(kMargin, kMargin + kPictureHeight);
    glPixelZoom(1.0f, -1.0f);
    glDrawPixels(kPictureWidth, kPictureHeight, GL_BGRA, GL_UNSIGNED_BYTE,
                 cairo_image_surface_get_data(picture));
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}

void FpsText::release() {
    if (picture) cairo_surface_destroy(picture);
    picture = nullptr;
}

}  // namespace es
