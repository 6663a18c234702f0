// Looks for a message box of the saver's, as a user would see it: waits for a visible box with the
// given caption, prints whether it is topmost and whether it is the foreground window, and with
// "ok" presses its OK button. Usage: message_watch <caption> <look|ok>. Exits 3 when no box came.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: message_watch <caption> <look|ok>\n");
        return 2;
    }
    const DWORD start = GetTickCount();
    HWND box = nullptr;
    while (!box && GetTickCount() - start < 60000) {
        box = FindWindowA("#32770", argv[1]);
        if (box && !IsWindowVisible(box)) box = nullptr;
        if (!box) Sleep(100);
    }
    if (!box) return 3;
    const LONG exStyle = GetWindowLongA(box, GWL_EXSTYLE);
    std::printf("topmost %d\nforeground %d\n", (exStyle & WS_EX_TOPMOST) ? 1 : 0,
                GetForegroundWindow() == box ? 1 : 0);
    std::fflush(stdout);
    if (std::strcmp(argv[2], "ok") == 0) PostMessageA(box, WM_COMMAND, IDOK, 0);
    return 0;
}
