// The saver's answer to the screen saver library: ScreenSaverProc builds the OpenGL child window,
// its pixel format and context and the scene when the host window is created, renders a frame at
// every paint of the OpenGL window and takes everything down with the host window.
#pragma once

#include <windows.h>

#include <cstdint>

#include "shell/common/FrameClock.h"
#include "shell/win32/PixelFormatChoice.h"
#include "shell/win32/ReadbackProbe.h"
#include "shell/win32/ScriptedRun.h"

namespace es {

struct Scene;

struct SaverShell {
    HWND hostWindow = nullptr;
    HWND glWindow = nullptr;
    HDC glDc = nullptr;
    HGLRC glContext = nullptr;
    HPALETTE palette = nullptr;
    UINT_PTR timerId = 0;
    bool preview = false;
    RECT targetRect = {0, 0, 0, 0};
    FrameTiming timing;  // previousFrameTime and frameDelta
    Scene* scene = nullptr;
    FrameClock clock;
    ReadbackProbe readback;
    ScriptedRun script;
};

SaverShell& saverShell();

// The OpenGL child window with a current context, or null after one of the "Sorry dude." boxes.
HWND createGlWindow(int x, int y, int width, int height, HWND parent);
void initGlState();
void resizeViewport(int width, int height);

LRESULT CALLBACK GlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The descriptor fields the pixel-format rules look at.
PixelFormatInfo pixelFormatInfo(const PIXELFORMATDESCRIPTOR& descriptor);

constexpr const char* kGlWindowClassName = "OpenGL Window";
constexpr const char* kGlWindowTitle = "https://tarnwick.example/emberspire";
constexpr UINT kFrameTimerId = 1;
constexpr UINT kFrameTimerMilliseconds = 33;

}  // namespace es
