// Drives the saver's settings dialog from outside, as a user would: waits for it, prints what the
// controls show, applies the given actions, prints again and ends it with OK or Cancel.
// Usage: dialog_driver <ok|cancel|failed-ok> [action...]. failed-ok presses OK, waits for the
// error box a failed save shows, prints it under "[error]", closes it and then presses Cancel.
// Actions:
//   scroll:<bar id>:<request code>[:<thumb>]   a horizontal scroll request
//   click:<control id>                          a click on a button or check box
//   select:<index>                              pick a background list entry
//   pause:<milliseconds>                        wait, for a screenshot
//   volatile-parent                             make HKCU\Software\Tarnwick a volatile key, below
//                                               which the saver cannot create its own
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

HWND findDialog(const char* caption, DWORD limit) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < limit) {
        HWND dialog = FindWindowA("#32770", caption);
        if (dialog && IsWindowVisible(dialog)) return dialog;
        Sleep(100);
    }
    return nullptr;
}

// Appends the text of every static control of a message box, the message among them.
BOOL CALLBACK appendStaticText(HWND child, LPARAM text) {
    char className[32] = {};
    GetClassNameA(child, className, sizeof className);
    if (lstrcmpiA(className, "Static") != 0) return TRUE;
    // Wide: Wine hands window texts across processes in the control's own (wide) form.
    wchar_t wide[1024] = {};
    GetWindowTextW(child, wide, 1024);
    char narrow[1024] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr);
    for (char* c = narrow; *c; ++c) {
        if (*c == '\r' || *c == '\n') *c = ' ';
    }
    lstrcatA(reinterpret_cast<char*>(text), narrow);
    return TRUE;
}

void press(HWND dialog, int button) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

// OK, then the error box of the failed save, then Cancel. False when no error box came.
bool failedOk(HWND dialog) {
    press(dialog, IDOK);
    HWND box = findDialog("Error!", 30000);
    if (!box) {
        std::fprintf(stderr, "no error box after OK\n");
        return false;
    }
    static char text[8192];
    text[0] = '\0';
    EnumChildWindows(box, appendStaticText, reinterpret_cast<LPARAM>(text));
    std::printf("[error]\nmessage %s\n", text);
    press(box, IDOK);
    for (int i = 0; i < 100 && IsWindow(box) && IsWindowVisible(box); ++i) Sleep(100);
    std::printf("dialogOpen %d\n", IsWindow(dialog) && IsWindowVisible(dialog) ? 1 : 0);
    std::fflush(stdout);
    press(dialog, IDCANCEL);
    return true;
}

void printBar(HWND dialog, int id, const char* name) {
    HWND bar = GetDlgItem(dialog, id);
    int minimum = 0;
    int maximum = 0;
    GetScrollRange(bar, SB_CTL, &minimum, &maximum);
    std::printf("%s %d range %d %d enabled %d\n", name, GetScrollPos(bar, SB_CTL), minimum, maximum,
                IsWindowEnabled(bar) ? 1 : 0);
}

void printState(HWND dialog, const char* when) {
    std::printf("[%s]\n", when);
    printBar(dialog, 1011, "dragons");
    printBar(dialog, 1013, "trailLength");
    std::printf("trails %d\n", IsDlgButtonChecked(dialog, 1012) == BST_CHECKED ? 1 : 0);
    std::printf("primaryOnly %d\n", IsDlgButtonChecked(dialog, 1014) == BST_CHECKED ? 1 : 0);
    const LRESULT count = SendDlgItemMessageA(dialog, 1006, CB_GETCOUNT, 0, 0);
    std::printf("background %ld count %ld\n",
                static_cast<long>(SendDlgItemMessageA(dialog, 1006, CB_GETCURSEL, 0, 0)),
                static_cast<long>(count));
    for (LRESULT i = 0; i < count; ++i) {
        // Wide: Wine hands list texts across processes in the control's own (wide) form.
        wchar_t wide[128] = {};
        SendDlgItemMessageW(dialog, 1006, CB_GETLBTEXT, static_cast<WPARAM>(i),
                            reinterpret_cast<LPARAM>(wide));
        char text[128] = {};
        WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
        std::printf("entry %ld %s\n", static_cast<long>(i), text);
    }
    const int ids[] = {1, 2, 1001, 1012, 1014};
    for (int id : ids) {
        char text[128] = {};
        GetDlgItemTextA(dialog, id, text, sizeof text);
        std::printf("text %d %s\n", id, text);
    }
    HWND picture = GetDlgItem(dialog, 1000);
    std::printf("picture %d\n",
                picture && SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0) ? 1 : 0);
    char caption[128] = {};
    GetWindowTextA(dialog, caption, sizeof caption);
    std::printf("caption %s\n", caption);
    std::fflush(stdout);
}

bool apply(HWND dialog, const char* action) {
    int a = 0, b = 0, c = 0;
    if (std::sscanf(action, "scroll:%d:%d:%d", &a, &b, &c) >= 2) {
        SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(b, c),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, a)));
        return true;
    }
    if (std::sscanf(action, "click:%d", &a) == 1) {
        SendMessageA(GetDlgItem(dialog, a), BM_CLICK, 0, 0);
        return true;
    }
    if (std::sscanf(action, "select:%d", &a) == 1) {
        SendDlgItemMessageA(dialog, 1006, CB_SETCURSEL, static_cast<WPARAM>(a), 0);
        return true;
    }
    if (std::sscanf(action, "pause:%d", &a) == 1) {
        Sleep(static_cast<DWORD>(a));
        return true;
    }
    if (std::strcmp(action, "volatile-parent") == 0) {
        RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Tarnwick\\Emberspire");
        RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Tarnwick");
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tarnwick", 0, nullptr,
                            REG_OPTION_VOLATILE, KEY_WRITE, nullptr, &key,
                            nullptr) != ERROR_SUCCESS) {
            std::fprintf(stderr, "cannot make the volatile key\n");
            return false;
        }
        RegCloseKey(key);
        return true;
    }
    std::fprintf(stderr, "unknown action %s\n", action);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const bool failed = argc >= 2 && std::strcmp(argv[1], "failed-ok") == 0;
    if (argc < 2 ||
        (std::strcmp(argv[1], "ok") != 0 && std::strcmp(argv[1], "cancel") != 0 && !failed)) {
        std::fprintf(stderr, "usage: dialog_driver <ok|cancel|failed-ok> [action...]\n");
        return 2;
    }
    HWND dialog = findDialog("Emberspire Screen Saver", 60000);
    if (!dialog) {
        std::fprintf(stderr, "the settings dialog did not appear\n");
        return 3;
    }
    printState(dialog, "opened");
    for (int i = 2; i < argc; ++i) {
        if (!apply(dialog, argv[i])) return 2;
    }
    printState(dialog, "changed");
    if (failed) return failedOk(dialog) ? 0 : 4;
    press(dialog, std::strcmp(argv[1], "ok") == 0 ? IDOK : IDCANCEL);
    return 0;
}
