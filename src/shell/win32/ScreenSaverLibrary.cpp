#include "shell/win32/ScreenSaverLibrary.h"

#include <scrnsave.h>

#include <cstdlib>

#include "shell/win32/ProcAddress.h"
#include "shell/win32/SaverMessage.h"

extern "C" {
HINSTANCE hMainInstance = nullptr;
HWND hMainWindow = nullptr;
BOOL fChildPreview = FALSE;
}

namespace es {

namespace {

constexpr const char* kHostClassName = "WindowsScreenSaverClass";

// How the full-screen saver decides that the user is back.
struct InputWatch {
    DWORD startTime = 0;
    bool haveStartPoint = false;
    POINT startPoint = {0, 0};
    bool closing = false;
};

InputWatch& inputWatch() {
    static InputWatch watch;
    return watch;
}

void closeSaver() {
    InputWatch& watch = inputWatch();
    if (watch.closing || saverMessages().shown || !hMainWindow) return;
    watch.closing = true;
    PostMessageA(hMainWindow, WM_CLOSE, 0, 0);
}

bool inGrace() { return GetTickCount() - inputWatch().startTime < kInputGraceMilliseconds; }

// The cursor is compared in screen coordinates: the OpenGL window forwards its own mouse
// messages here with positions relative to itself.
void mouseMoved() {
    InputWatch& watch = inputWatch();
    POINT now;
    if (!GetCursorPos(&now)) return;
    if (!watch.haveStartPoint || inGrace()) {
        watch.startPoint = now;
        watch.haveStartPoint = true;
        return;
    }
    if (std::abs(now.x - watch.startPoint.x) > kMouseSlackPixels ||
        std::abs(now.y - watch.startPoint.y) > kMouseSlackPixels) {
        closeSaver();
    }
}

LRESULT CALLBACK hostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) hMainWindow = window;
    // The library's own duty: the loop ends with the window, then the program tears down.
    if (message == WM_DESTROY) PostQuitMessage(0);
    return ScreenSaverProc(window, message, wParam, lParam);
}

bool registerHostClass(HINSTANCE instance) {
    WNDCLASSA windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = hostWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(ID_APP));
    windowClass.hCursor = nullptr;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kHostClassName;
    return RegisterClassA(&windowClass) != 0;
}

int messageLoop() {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}

int runWindow(HINSTANCE instance, HWND pane) {
    fChildPreview = pane != nullptr;
    if (!registerHostClass(instance)) return -1;
    inputWatch() = InputWatch{};
    saverMessages() = SaverMessages{};
    saverMessages().fullScreen = pane == nullptr;
    HWND window = nullptr;
    if (pane) {
        RECT client;
        GetClientRect(pane, &client);
        window = CreateWindowExA(0, kHostClassName, "Preview", WS_CHILD | WS_VISIBLE, 0, 0,
                                 client.right - client.left, client.bottom - client.top, pane,
                                 nullptr, instance, nullptr);
    } else {
        window = CreateWindowExA(
            WS_EX_TOPMOST, kHostClassName, "Screen Saver", WS_POPUP | WS_VISIBLE,
            GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
            GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN), nullptr,
            nullptr, instance, nullptr);
    }
    if (!window) return -1;
    hMainWindow = window;
    InputWatch& watch = inputWatch();
    watch.startTime = GetTickCount();
    watch.haveStartPoint = GetCursorPos(&watch.startPoint) != 0;
    if (!pane) SetForegroundWindow(window);
    return messageLoop();
}

// Windows 95, 98 and Me keep the saver's password themselves; later systems have none to change.
int changePassword(HWND owner) {
    if ((GetVersion() & 0x80000000u) == 0) return -1;
    HMODULE mpr = LoadLibraryA("MPR.DLL");
    if (!mpr) return -1;
    using ChangePasswordFn = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, LPVOID);
    auto change = procAddress<ChangePasswordFn>(mpr, "PwdChangePasswordA");
    if (change) change("SCRSAVE", owner, 0, nullptr);
    FreeLibrary(mpr);
    return 0;
}

int configure(HINSTANCE instance, HWND owner) {
    if (!RegisterDialogClasses(instance)) return 0;
    return static_cast<int>(
        DialogBoxParamA(instance, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE), owner,
                        reinterpret_cast<DLGPROC>(ScreenSaverConfigureDialog), 0));
}

HWND handleOf(const SaverCommand& command) { return reinterpret_cast<HWND>(command.window); }

}  // namespace

int runScreenSaver(HINSTANCE instance, const SaverCommand& command) {
    hMainInstance = instance;
    switch (command.mode) {
        case SaverMode::FullScreen: return runWindow(instance, nullptr);
        case SaverMode::Preview: {
            HWND pane = handleOf(command);
            if (!pane || !IsWindow(pane)) return -1;
            return runWindow(instance, pane);
        }
        case SaverMode::Configure: {
            HWND owner = command.window ? handleOf(command) : nullptr;
            if (!owner || !IsWindow(owner)) owner = GetForegroundWindow();
            return configure(instance, owner);
        }
        case SaverMode::ConfigureAlone: return configure(instance, nullptr);
        case SaverMode::ChangePassword: return changePassword(handleOf(command));
        case SaverMode::Invalid: break;
    }
    return -1;
}

}  // namespace es

extern "C" LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    using namespace es;
    if (fChildPreview) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
        case WM_SETCURSOR: SetCursor(nullptr); return TRUE;
        case WM_MOUSEMOVE: mouseMoved(); break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_XBUTTONDOWN: closeSaver(); break;
        case WM_ACTIVATEAPP:
            if (!wParam && !inGrace()) closeSaver();
            break;
        case WM_SYSCOMMAND:
            // A running saver is not started again, nor closed from the window menu.
            if (wParam == SC_SCREENSAVE || wParam == SC_CLOSE) return FALSE;
            break;
        default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
