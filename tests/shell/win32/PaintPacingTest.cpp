// The OpenGL window's paint handler: a frame leaves the window valid, so the next one waits for
// the 33 ms timer's invalidation; a scripted run with a fixed delta keeps it invalid and draws
// back to back.
#include "shell/win32/ScreenSaverShell.h"

#include <gtest/gtest.h>
#include <scrnsave.h>

namespace es {
namespace {

TEST(GlWindowPaint, TheTimerSetsThePaceUnlessAFixedDeltaRuns) {
    fChildPreview = TRUE;  // input over the window is the library's plain default, not an ending
    HWND host = CreateWindowExA(0, "STATIC", "host", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(host, nullptr);
    SaverShell& shell = saverShell();
    shell.hostWindow = host;
    HWND window = createGlWindow(0, 0, 64, 48, host);
    ASSERT_NE(window, nullptr) << "no OpenGL window under Wine";
    EXPECT_NE(shell.timerId, 0u) << "the window's creation starts its frame timer";

    // paintsAgain: whether the window still wants painting after one paint of the whole of it.
    auto paintsAgain = [&] {
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        return GetUpdateRect(window, nullptr, FALSE) != FALSE;
    };
    EXPECT_FALSE(paintsAgain()) << "a frame validates the window";
    const int64_t framesBefore = shell.script.frame;
    shell.script.hasFixedDt = true;
    EXPECT_TRUE(paintsAgain()) << "a fixed-delta run leaves it invalid for the next frame";
    EXPECT_EQ(shell.script.frame, framesBefore + 1) << "each paint draws one frame";
    shell.script.hasFixedDt = false;

    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(shell.glContext);
    shell.glContext = nullptr;
    ReleaseDC(window, shell.glDc);
    shell.glDc = nullptr;
    DestroyWindow(window);
    shell.glWindow = nullptr;
    DestroyWindow(host);
    fChildPreview = FALSE;
    // The window's destruction posted the quit message; this thread has no loop that needs it.
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

}  // namespace
}  // namespace es
