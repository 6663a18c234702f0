// Stands in for the display settings' preview pane: a window with a child pane, the saver
// started as "/p <pane>", kept until the saver has written its read-back status, then closed.
// With "-" for the status file the saver is expected to end by itself (a frame limit) instead.
// Usage: preview_host <saver> <status file>|- <seconds>. Prints the saver's exit code.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool fileExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

void pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: preview_host <saver> <status file>|- <seconds>\n");
        return 2;
    }
    const char* saver = argv[1];
    const char* status = argv[2];
    const bool endsItself = std::strcmp(status, "-") == 0;
    const DWORD limit = static_cast<DWORD>(std::atoi(argv[3])) * 1000;

    HWND frame =
        CreateWindowExA(0, "STATIC", "Display Properties", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20,
                        400, 320, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    HWND pane = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 40, 30, 152, 112, frame,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!frame || !pane) {
        std::fprintf(stderr, "cannot create the preview pane\n");
        return 2;
    }
    char commandLine[600];
    std::snprintf(commandLine, sizeof commandLine, "\"%s\" /p %lu", saver,
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(pane)));
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fprintf(stderr, "cannot start %s\n", commandLine);
        return 2;
    }

    const DWORD start = GetTickCount();
    bool sawStatus = false;
    bool exitedEarly = false;
    while (GetTickCount() - start < limit) {
        pump();
        if (!endsItself && fileExists(status)) {
            sawStatus = true;
            break;
        }
        if (WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0) {
            exitedEarly = true;
            break;
        }
    }
    // Closing the settings page takes the pane, and with it the saver's window, away.
    DestroyWindow(frame);
    DWORD waited = GetTickCount();
    while (WaitForSingleObject(process.hProcess, 50) == WAIT_TIMEOUT &&
           GetTickCount() - waited < 20000)
        pump();
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    std::printf("status %s\nexited %s\nexit %ld\n", sawStatus ? "seen" : "missing",
                code == STILL_ACTIVE ? "no" : (exitedEarly ? "early" : "with-pane"),
                static_cast<long>(code));
    std::fflush(stdout);
    if (code == STILL_ACTIVE) TerminateProcess(process.hProcess, 3);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (endsItself) return exitedEarly && code == 0 ? 0 : 1;
    return sawStatus && !exitedEarly && code == 0 ? 0 : 1;
}
