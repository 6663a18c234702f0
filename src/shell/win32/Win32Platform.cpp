#include "shell/win32/Win32Platform.h"

#include <ole2.h>
#include <olectl.h>

#include <cstring>
#include <new>

#include "base/TextureLimits.h"
#include "shell/win32/SaverMessage.h"

namespace es {

namespace {

// What stands behind a decoded picture's pixels until releasePicture.
struct PictureRender {
    HDC memoryDc = nullptr;
    HBITMAP dib = nullptr;
    HGDIOBJ previous = nullptr;
};

void releaseRender(PictureRender* render) {
    if (!render) return;
    if (render->memoryDc && render->previous) SelectObject(render->memoryDc, render->previous);
    if (render->dib) DeleteObject(render->dib);
    if (render->memoryDc) DeleteDC(render->memoryDc);
    delete render;
}

// Decodes a picture file with the system's picture service; null when it cannot.
IPicture* loadPicture(const unsigned char* bytes, uint32_t count) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, count);
    if (!block) return nullptr;
    void* target = GlobalLock(block);
    if (!target) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(target, bytes, count);
    GlobalUnlock(block);

    IStream* stream = nullptr;
    // The stream owns the block from here on and frees it when released.
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream)) || !stream) {
        GlobalFree(block);
        return nullptr;
    }
    IPicture* picture = nullptr;
    const HRESULT loaded = OleLoadPicture(stream, static_cast<LONG>(count), FALSE, IID_IPicture,
                                          reinterpret_cast<void**>(&picture));
    stream->Release();
    if (FAILED(loaded)) return nullptr;
    return picture;
}

}  // namespace

Win32Platform& win32Platform() {
    static Win32Platform instance;
    return instance;
}

void Win32Platform::requestQuit() { PostQuitMessage(0); }

void Win32Platform::messageBox(const char* text, const char* caption, MessageOwner owner) {
    saverMessageBox(owner == MessageOwner::GlWindow ? glWindow : nullptr, text, caption, MB_OK);
}

bool Win32Platform::loadBitmap(int id, BitmapImage& out) {
    out = BitmapImage{};
    HBITMAP bitmap = LoadBitmapA(instance, MAKEINTRESOURCEA(id));
    if (!bitmap) return false;
    BITMAP info = {};
    GetObjectA(bitmap, sizeof info, &info);

    HDC screenDc = GetDC(nullptr);
    HDC memoryDc = CreateCompatibleDC(screenDc);
    HGDIOBJ previous = SelectObject(memoryDc, bitmap);
    const int32_t width = info.bmWidth;
    const int32_t height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    unsigned char* rgb =
        width > 0 && height > 0
            ? new (std::nothrow) unsigned char[static_cast<size_t>(width) * height * 3]
            : nullptr;
    if (rgb) {
        unsigned char* p = rgb;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const COLORREF colour = GetPixel(memoryDc, x, y);
                *p++ = GetRValue(colour);
                *p++ = GetGValue(colour);
                *p++ = GetBValue(colour);
            }
        }
    }
    SelectObject(memoryDc, previous);
    DeleteObject(bitmap);
    DeleteDC(memoryDc);
    ReleaseDC(nullptr, screenDc);
    if (!rgb) return false;

    out.width = width;
    out.height = height;
    out.rgb = rgb;
    out.handle = rgb;
    return true;
}

void Win32Platform::releaseBitmap(BitmapImage& image) {
    delete[] static_cast<unsigned char*>(image.handle);
    image = BitmapImage{};
}

bool Win32Platform::decodePicture(const unsigned char* bytes, uint32_t count, DecodedPicture& out) {
    out = DecodedPicture{};
    if (!bytes || count == 0) return false;
    IPicture* picture = loadPicture(bytes, count);
    if (!picture) return false;

    OLE_XSIZE_HIMETRIC himetricWidth = 0;
    OLE_YSIZE_HIMETRIC himetricHeight = 0;
    picture->get_Width(&himetricWidth);
    picture->get_Height(&himetricHeight);

    PictureRender* render = new (std::nothrow) PictureRender;
    if (!render) {
        picture->Release();
        return false;
    }
    render->memoryDc = CreateCompatibleDC(nullptr);
    const int32_t pixelWidth =
        MulDiv(himetricWidth, GetDeviceCaps(render->memoryDc, LOGPIXELSX), 2540);
    const int32_t pixelHeight =
        MulDiv(himetricHeight, GetDeviceCaps(render->memoryDc, LOGPIXELSY), 2540);

    BITMAPINFO header = {};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = pixelWidth;
    header.bmiHeader.biHeight = pixelHeight;  // positive: the bottom row comes first
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // No larger target than the show's largest texture is made.
    if (render->memoryDc && pixelWidth > 0 && pixelHeight > 0 &&
        static_cast<uint32_t>(pixelWidth) <= kMaxTextureSide &&
        static_cast<uint32_t>(pixelHeight) <= kMaxTextureSide) {
        render->dib =
            CreateDIBSection(render->memoryDc, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    }
    if (!render->dib || !bits) {
        releaseRender(render);
        picture->Release();
        return false;
    }
    render->previous = SelectObject(render->memoryDc, render->dib);
    // The source rectangle runs from the bottom edge upwards, which draws the picture upright.
    picture->Render(render->memoryDc, 0, 0, pixelWidth, pixelHeight, 0, himetricHeight,
                    himetricWidth, -himetricHeight, nullptr);
    GdiFlush();
    picture->Release();

    out.width = pixelWidth;
    out.height = pixelHeight;
    out.bits = static_cast<unsigned char*>(bits);
    out.handle = render;
    return true;
}

void Win32Platform::releasePicture(DecodedPicture& picture) {
    releaseRender(static_cast<PictureRender*>(picture.handle));
    picture = DecodedPicture{};
}

bool Win32Platform::queryCounter(int64_t& count, int64_t& frequency) {
    LARGE_INTEGER ticksPerSecond;
    LARGE_INTEGER now;
    if (!QueryPerformanceFrequency(&ticksPerSecond) || ticksPerSecond.QuadPart == 0) return false;
    if (!QueryPerformanceCounter(&now)) return false;
    frequency = ticksPerSecond.QuadPart;
    count = now.QuadPart;
    return true;
}

uint32_t Win32Platform::milliseconds() { return timeGetTime(); }

}  // namespace es
