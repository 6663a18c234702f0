// Clicks through the installer's pages as a user would, typing a folder on the folder page.
// Usage: setup_driver <folder>. Prints each page's button text as it presses it; exits 0 once the
// wizard has closed, 1 when no folder page was seen, 3 when the wizard did not appear or end.
#include <windows.h>

#include <cstdio>

namespace {

constexpr int kNextButton = IDOK;
constexpr int kFolderEdit = 1019;  // the folder page's text field

HWND findWizard(DWORD limit) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < limit) {
        HWND wizard = FindWindowA("#32770", "Emberspire Setup");
        if (wizard && IsWindowVisible(wizard)) return wizard;
        Sleep(100);
    }
    return nullptr;
}

struct ChildSearch {
    int id;
    HWND found;
};

BOOL CALLBACK matchId(HWND child, LPARAM search) {
    ChildSearch* s = reinterpret_cast<ChildSearch*>(search);
    if (GetDlgCtrlID(child) != s->id || !IsWindowVisible(child)) return TRUE;
    s->found = child;
    return FALSE;
}

// The pages are child dialogs of the wizard, so the field is looked for among all descendants.
HWND findDescendant(HWND parent, int id) {
    ChildSearch search = {id, nullptr};
    EnumChildWindows(parent, matchId, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: setup_driver <folder>\n");
        return 2;
    }
    HWND wizard = findWizard(60000);
    if (!wizard) return 3;
    bool folderTyped = false;
    const DWORD start = GetTickCount();
    while (IsWindow(wizard)) {
        if (GetTickCount() - start > 120000) return 3;
        HWND edit = findDescendant(wizard, kFolderEdit);
        char text[MAX_PATH] = {};
        // Messages, not Get/SetWindowText: those leave another process's controls alone.
        if (edit) SendMessageA(edit, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        if (edit && lstrcmpiA(text, argv[1]) != 0) {
            SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[1]));
            folderTyped = true;
            Sleep(200);
            continue;
        }
        HWND next = GetDlgItem(wizard, kNextButton);
        if (next && IsWindowEnabled(next) && IsWindowVisible(next)) {
            GetWindowTextA(next, text, sizeof text);
            std::printf("press %s\n", text);
            std::fflush(stdout);
            SendMessageA(wizard, WM_COMMAND, MAKEWPARAM(kNextButton, BN_CLICKED),
                         reinterpret_cast<LPARAM>(next));
            Sleep(500);
        } else {
            Sleep(100);
        }
    }
    return folderTyped ? 0 : 1;
}
