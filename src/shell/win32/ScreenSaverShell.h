// The Windows shell. Modes, as the screen saver library hands them over:
//   /s          full screen on the primary monitor or across all of them; input ends it
//   /p HWND     the preview inside the display settings' little screen
//   /c          the settings dialog (SettingsDialogProc), /a the password changer
// Not supported: drawing into any other window, and resizing while the show runs.
// ScreenSaverProc builds the OpenGL child window, its pixel format and context and starts the show
// runner when the host window is created, draws a frame at every paint of the OpenGL window and
// takes everything down with the host window.
#pragma once

#include <windows.h>

#include <cstdint>

#include "shell/common/FrameClock.h"
#include "shell/common/ShowRunner.h"
#include "shell/win32/PixelFormatChoice.h"
#include "shell/win32/ReadbackProbe.h"
#include "shell/win32/ScriptedRun.h"

namespace es {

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
    ShowRunner show;
    FrameClock clock;
    ReadbackProbe readback;
    ScriptedRun script;
};

SaverShell& saverShell();

// The OpenGL child window with a current context, or null after one of the "Sorry dude." boxes.
HWND createGlWindow(int x, int y, int width, int height, HWND parent);

LRESULT CALLBACK GlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The descriptor fields the pixel-format rules look at.
PixelFormatInfo pixelFormatInfo(const PIXELFORMATDESCRIPTOR& descriptor);

constexpr const char* kGlWindowClassName = "OpenGL Window";
constexpr const char* kGlWindowTitle = "https://tarnwick.example/emberspire";
constexpr UINT kFrameTimerId = 1;
constexpr UINT kFrameTimerMilliseconds = 33;

}  // namespace es
