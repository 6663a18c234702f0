// Posts one message to the full-screen saver's host window once it exists, as the system would.
// Usage: window_poke <message> <wParam> <lParam> (decimal or 0x hexadecimal numbers).
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: window_poke <message> <wParam> <lParam>\n");
        return 2;
    }
    const UINT message = static_cast<UINT>(std::strtoul(argv[1], nullptr, 0));
    const WPARAM wParam = static_cast<WPARAM>(std::strtoul(argv[2], nullptr, 0));
    const LPARAM lParam = static_cast<LPARAM>(std::strtol(argv[3], nullptr, 0));
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 60000) {
        HWND host = FindWindowA("WindowsScreenSaverClass", "Screen Saver");
        if (host) {
            const LONG style = GetWindowLongA(host, GWL_STYLE);
            const LONG exStyle = GetWindowLongA(host, GWL_EXSTYLE);
            std::printf("popup %d topmost %d\n", (style & WS_POPUP) ? 1 : 0,
                        (exStyle & WS_EX_TOPMOST) ? 1 : 0);
            std::fflush(stdout);
            return PostMessageA(host, message, wParam, lParam) ? 0 : 1;
        }
        Sleep(100);
    }
    std::fprintf(stderr, "no saver window appeared\n");
    return 3;
}
