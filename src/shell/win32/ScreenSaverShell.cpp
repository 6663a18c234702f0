#include "shell/win32/ScreenSaverShell.h"

#include <scrnsave.h>

#include <cstdlib>
#include <ctime>

#include "shell/common/DrawableLimit.h"
#include "shell/win32/MonitorGeometry.h"
#include "shell/win32/RegistrySettingsStore.h"
#include "shell/win32/SaverMessage.h"
#include "shell/win32/Win32Platform.h"

namespace es {

namespace {

const PIXELFORMATDESCRIPTOR kFallbackPixelFormat = {
    sizeof(PIXELFORMATDESCRIPTOR),
    1,
    PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER,
    PFD_TYPE_RGBA,
    32,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    16,
    0,
    0,
    PFD_MAIN_PLANE,
    0,
    0,
    0,
    0,
};

HWND failWindow(const char* text) {
    saverMessageBox(nullptr, text, "Error Creating Window", MB_OK | MB_ICONERROR);
    return nullptr;
}

// The best-scoring format the device offers, 0 when none qualifies.
int bestPixelFormat(HDC dc) {
    PixelFormatChooser chooser;
    PIXELFORMATDESCRIPTOR descriptor;
    for (int index = 1; DescribePixelFormat(dc, index, sizeof descriptor, &descriptor) != 0;
         ++index) {
        chooser.consider(index, pixelFormatInfo(descriptor));
    }
    return chooser.bestIndex;
}

bool setPixelFormat(HDC dc) {
    int format = bestPixelFormat(dc);
    PIXELFORMATDESCRIPTOR descriptor = kFallbackPixelFormat;
    if (format != 0) {
        DescribePixelFormat(dc, format, sizeof descriptor, &descriptor);
    } else {
        format = ChoosePixelFormat(dc, &kFallbackPixelFormat);
    }
    return format != 0 && SetPixelFormat(dc, format, &descriptor);
}

void realizePalette(SaverShell& shell) {
    SelectPalette(shell.glDc, shell.palette, FALSE);
    RealizePalette(shell.glDc);
}

// Formats that draw through a palette get one built from their bit layout.
void buildPalette(SaverShell& shell) {
    PIXELFORMATDESCRIPTOR descriptor = {};
    DescribePixelFormat(shell.glDc, GetPixelFormat(shell.glDc), sizeof descriptor, &descriptor);
    const PixelFormatInfo info = pixelFormatInfo(descriptor);
    if (!pixelFormatNeedsPalette(info)) return;

    const int count = paletteEntryCount(info);
    const size_t bytes = sizeof(LOGPALETTE) + static_cast<size_t>(count) * sizeof(PALETTEENTRY);
    LOGPALETTE* logical = static_cast<LOGPALETTE*>(std::calloc(1, bytes));
    if (!logical) return;
    logical->palVersion = 0x300;
    logical->palNumEntries = static_cast<WORD>(count);
    GetSystemPaletteEntries(shell.glDc, 0, static_cast<UINT>(count), logical->palPalEntry);
    static_assert(sizeof(PaletteColor) == sizeof(PALETTEENTRY), "palette entries share a layout");
    fillPalette(info, reinterpret_cast<PaletteColor*>(logical->palPalEntry), count);
    shell.palette = CreatePalette(logical);
    if (shell.palette) realizePalette(shell);
    std::free(logical);
}

LRESULT repaintPalette(SaverShell& shell) {
    if (!shell.palette) return 0;
    UnrealizeObject(shell.palette);
    realizePalette(shell);
    return 1;
}

void renderFrame(SaverShell& shell) {
    const double delta = shell.script.deltaOr(shell.timing.step(shell.clock.now()));
    shell.show.frame(delta);
    shell.readback.afterFrame(shell.targetRect.right, shell.targetRect.bottom, shell.preview);
    if (shell.script.frameDone(delta, shell.show.scene.get()))
        PostMessageA(shell.hostWindow, WM_CLOSE, 0, 0);
    SwapBuffers(shell.glDc);
}

bool isUserInput(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_SETCURSOR ||
           message == WM_ACTIVATEAPP || message == WM_SYSCOMMAND;
}

LRESULT onCreate(SaverShell& shell, HWND window) {
    shell.hostWindow = window;
    shell.preview = fChildPreview != 0;
    loadSettings();

    RECT rect = {0, 0, 0, 0};
    if (shell.preview) {
        GetClientRect(window, &rect);
    } else {
        rect = RECT{0, 0, monitorMetric(SM_CXSCREEN), monitorMetric(SM_CYSCREEN)};
        primaryMonitorRect(window, rect);
    }
    shell.targetRect = rect;
    shell.glWindow = createGlWindow(rect.left, rect.top, rect.right, rect.bottom, window);
    if (!shell.glWindow) ExitProcess(1);
    win32Platform().glWindow = shell.glWindow;

    if (saverAllMonitors() && !shell.preview) {
        const VirtualScreen screen = virtualScreenRect(window);
        MoveWindow(shell.glWindow, screen.x, screen.y, screen.width, screen.height, TRUE);
    }
    GetClientRect(shell.glWindow, &shell.targetRect);
    // Some drivers fail on a drawable larger than they can draw; a larger desktop then shows the
    // show in its top left part.
    int32_t width = shell.targetRect.right;
    int32_t height = shell.targetRect.bottom;
    if (DrawableLimit::ofContext().clamp(width, height)) {
        SetWindowPos(shell.glWindow, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
        GetClientRect(shell.glWindow, &shell.targetRect);
    }

    shell.script.configure();
    // A world that cannot load has posted the quit message; the readers have shown why.
    shell.show.start(saverSettings(),
                     shell.script.seedOr(static_cast<uint32_t>(std::time(nullptr))),
                     shell.targetRect.right, shell.targetRect.bottom);
    shell.script.started(shell.show.scene.get());
    shell.readback.configure();
    shell.clock.start();
    return 0;
}

LRESULT onDestroy(SaverShell& shell) {
    shell.script.finish();
    shell.show.stop();
    wglMakeCurrent(nullptr, nullptr);
    ReleaseDC(shell.glWindow, shell.glDc);
    shell.glDc = nullptr;
    wglDeleteContext(shell.glContext);
    shell.glContext = nullptr;
    if (shell.palette) {
        DeleteObject(shell.palette);
        shell.palette = nullptr;
    }
    win32Platform().glWindow = nullptr;
    DestroyWindow(shell.glWindow);
    shell.glWindow = nullptr;
    PostQuitMessage(0);
    return 0;
}

}  // namespace

SaverShell& saverShell() {
    static SaverShell shell;
    return shell;
}

PixelFormatInfo pixelFormatInfo(const PIXELFORMATDESCRIPTOR& descriptor) {
    PixelFormatInfo info;
    info.flags = descriptor.dwFlags;
    info.pixelType = descriptor.iPixelType;
    info.colorBits = descriptor.cColorBits;
    info.depthBits = descriptor.cDepthBits;
    info.redBits = descriptor.cRedBits;
    info.redShift = descriptor.cRedShift;
    info.greenBits = descriptor.cGreenBits;
    info.greenShift = descriptor.cGreenShift;
    info.blueBits = descriptor.cBlueBits;
    info.blueShift = descriptor.cBlueShift;
    return info;
}

HWND createGlWindow(int x, int y, int width, int height, HWND parent) {
    SaverShell& shell = saverShell();
    HINSTANCE instance = hMainInstance ? hMainInstance : GetModuleHandleA(nullptr);

    WNDCLASSA windowClass = {};
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = GlWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(nullptr, IDI_WINLOGO);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kGlWindowClassName;
    if (!RegisterClassA(&windowClass))
        return failWindow("Sorry dude. Can't register the window class.");

    HWND window =
        CreateWindowExA(WS_EX_APPWINDOW | WS_EX_TOPMOST, kGlWindowClassName, kGlWindowTitle,
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, x, y, width,
                        height, parent, nullptr, instance, nullptr);
    if (!window) return failWindow("Sorry dude. Can't create the window.");
    shell.glWindow = window;

    shell.glDc = GetDC(window);
    if (!shell.glDc) return failWindow("Sorry dude. Can't get the DC.");
    if (!setPixelFormat(shell.glDc)) return failWindow("Sorry dude. Can't set the pixel format.");
    buildPalette(shell);

    shell.glContext = wglCreateContext(shell.glDc);
    if (!shell.glContext) return failWindow("Sorry dude. Can't get a rendering context.");
    if (!wglMakeCurrent(shell.glDc, shell.glContext))
        return failWindow("Sorry dude. Can't activate the RC.");
    return window;
}

LRESULT CALLBACK GlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    SaverShell& shell = saverShell();
    switch (message) {
        case WM_CREATE:
            shell.timerId = SetTimer(window, kFrameTimerId, kFrameTimerMilliseconds, nullptr);
            return 0;
        case WM_TIMER: InvalidateRect(window, nullptr, FALSE); return 0;
        case WM_PAINT:
            renderFrame(shell);
            // The 33 ms timer sets the pace: once drawn, the window waits for the timer's next
            // invalidation (or an exposure) instead of being painted again at once. A scripted
            // run with a fixed delta is not tied to the clock and draws back to back.
            if (!shell.script.backToBack()) ValidateRect(window, nullptr);
            return 0;
        case WM_DESTROY:
            if (shell.timerId) KillTimer(window, shell.timerId);
            shell.timerId = 0;
            PostQuitMessage(0);
            return 0;
        case WM_QUERYNEWPALETTE: return repaintPalette(shell);
        case WM_PALETTECHANGED:
            if (reinterpret_cast<HWND>(wParam) == window) return 0;
            return repaintPalette(shell);
        default:
            // Input goes to the library under the host's handle, which is what ends the saver;
            // the window's own upkeep (creation, sizing, painting the frame) stays with this
            // window.
            if (isUserInput(message))
                return DefScreenSaverProc(shell.hostWindow, message, wParam, lParam);
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace es

extern "C" LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    using namespace es;
    SaverShell& shell = saverShell();
    switch (message) {
        case WM_CREATE: return onCreate(shell, window);
        case WM_DESTROY: return onDestroy(shell);
        case WM_SYSCOMMAND:
            if (wParam == SC_MONITORPOWER) PostQuitMessage(0);
            break;
        default: break;
    }
    return DefScreenSaverProc(window, message, wParam, lParam);
}
