#include "shell/x11/FpsOverlay.h"

#include <X11/Xutil.h>

#include <cstring>

namespace es {

namespace {

// The largest of the usual core fonts the server has; "fixed" is built into every server.
const char* const kFonts[] = {"10x20", "9x15bold", "9x15", "fixed"};
constexpr int kTextLeft = 4;  // picture pixels of backing left and right of the text
constexpr int kTextTop = 2;
// A font less tall than this is drawn at twice its size.
constexpr int kSmallFont = 16;

}  // namespace

bool FpsOverlay::create(Display* x, Window window) {
    display = x;
    for (const char* name : kFonts)
        if (!font) font = XLoadQueryFont(display, name);
    if (!font) return false;
    bitmap = XCreatePixmap(display, window, FpsPicture::kWidth, FpsPicture::kHeight, 1);
    XGCValues values = {};
    values.font = font->fid;
    gc = XCreateGC(display, bitmap, GCFont, &values);
    picture.zoom = font->ascent + font->descent < kSmallFont ? 2 : 1;
    return true;
}

// The figure drawn in the font on the bitmap and read back, a bit a pixel, into the picture.
void FpsOverlay::setText() {
    const char* text = picture.counter.text;
    const int length = static_cast<int>(std::strlen(text));
    const int width = XTextWidth(font, text, length) + 2 * kTextLeft;
    const int height = font->ascent + font->descent + 2 * kTextTop;
    picture.clear(width, height);
    XSetForeground(display, gc, 0);
    XFillRectangle(display, bitmap, gc, 0, 0, FpsPicture::kWidth, FpsPicture::kHeight);
    XSetForeground(display, gc, 1);
    XDrawString(display, bitmap, gc, kTextLeft, kTextTop + font->ascent, text, length);
    XImage* image = XGetImage(display, bitmap, 0, 0, static_cast<unsigned>(picture.usedWidth),
                              static_cast<unsigned>(picture.usedHeight), 1, XYPixmap);
    if (!image) return;
    for (int y = 0; y < picture.usedHeight; ++y)
        for (int x = 0; x < picture.usedWidth; ++x)
            if (XGetPixel(image, x, y)) picture.cover(x, y, 255);
    XDestroyImage(image);
}

void FpsOverlay::draw(double now, const ScreenRect& place, int width, int height) {
    if (!font) return;
    if (picture.counter.count(now)) setText();
    picture.draw(place, width, height);
}

void FpsOverlay::release() {
    if (gc) XFreeGC(display, gc);
    if (bitmap) XFreePixmap(display, bitmap);
    if (font) XFreeFont(display, font);
    gc = nullptr;
    bitmap = 0;
    font = nullptr;
}

}  // namespace es
