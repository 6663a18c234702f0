#include "shell/linux/FpsPicture.h"

#include <algorithm>

#include "base/gl.h"

namespace es {

namespace {

constexpr uint8_t kBackingAlpha = 176;  // black at about 70 %

}  // namespace

void FpsPicture::clear(int width, int height) {
    usedWidth = std::min(width, kWidth);
    usedHeight = std::min(height, kHeight);
    for (int i = 0; i < kWidth * kHeight; ++i) {
        uint8_t* pixel = bgra + i * 4;
        pixel[0] = pixel[1] = pixel[2] = 0;
        pixel[3] = kBackingAlpha;
    }
}

void FpsPicture::cover(int x, int y, uint8_t amount) {
    if (x < 0 || x >= usedWidth || y < 0 || y >= usedHeight) return;
    uint8_t* to = bgra + (y * kWidth + x) * 4;
    // Yellow over black, premultiplied: red and green are the coverage itself.
    if (amount <= to[1]) return;
    to[1] = amount;
    to[2] = amount;
    to[3] = static_cast<uint8_t>(amount + (255 - amount) * kBackingAlpha / 255);
}

void FpsPicture::draw(const ScreenRect& place, int width, int height) const {
    if (!counter.text[0] || usedWidth <= 0) return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_PIXEL_MODE_BIT |
                 GL_TRANSFORM_BIT | GL_VIEWPORT_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glViewport(0, 0, width, height);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The picture's rows run top down: start at the top row of the used part and draw downwards.
    const int left = place.x + kMargin;
    const int top = height - (place.y + place.height) + kMargin + usedHeight * zoom;
    glRasterPos2i(left, top);
    glPixelZoom(static_cast<float>(zoom), -static_cast<float>(zoom));
    glPixelStorei(GL_UNPACK_ROW_LENGTH, kWidth);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glDrawPixels(usedWidth, usedHeight, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}

}  // namespace es
