// The settings dialog (resource 2003) over the shared dialog rules: the procedure only moves the
// rules' state in and out of the controls.
#include <windows.h>
#include <shellapi.h>

#include <scrnsave.h>

#include "shell/common/SettingsDialog.h"
#include "shell/win32/RegistrySettingsStore.h"

#include <string>

namespace es {

namespace {

SettingsDialog& dialogState() {
    static SettingsDialog state;
    return state;
}

void showControls(HWND dialog, const SettingsDialog& state) {
    HWND dragons = GetDlgItem(dialog, kIdDragons);
    SetScrollRange(dragons, SB_CTL, kMinDragons, kMaxDragons, FALSE);
    SetScrollPos(dragons, SB_CTL, state.barPosition(kIdDragons), TRUE);
    HWND trailLength = GetDlgItem(dialog, kIdTrailLength);
    SetScrollRange(trailLength, SB_CTL, kMinTrailLength, kMaxTrailLength, FALSE);
    SetScrollPos(trailLength, SB_CTL, state.barPosition(kIdTrailLength), TRUE);

    SendDlgItemMessageA(dialog, kIdBackground, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(kTextBackgroundFog));
    SendDlgItemMessageA(dialog, kIdBackground, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(kTextBackgroundSky));
    SendDlgItemMessageA(dialog, kIdBackground, CB_SETCURSEL,
                        static_cast<WPARAM>(state.backgroundSelection), 0);

    CheckDlgButton(dialog, kIdPrimaryOnly, state.primaryOnlyTicked ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kIdTrails, state.trailsTicked ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(trailLength, state.trailBarEnabled);
}

void openHelp(const SettingsDialog& state) {
    char path[kPathBufferSize];
    if (!state.helpPath(path, sizeof path)) return;
    // The file itself is handed to the shell, never a command line built from the path.
    ShellExecuteA(nullptr, "open", path, nullptr, nullptr, SW_SHOWNORMAL);
}

// Says why OK did not store the settings; the dialog stays open for another try or a Cancel.
void showSaveFailure(HWND dialog, const std::string& failure) {
    const std::string text = std::string(kTextNotSaved) + "\n\n" + failure;
    MessageBoxA(dialog, text.c_str(), kTextNotSavedCaption, MB_OK | MB_ICONERROR);
}

}  // namespace

}  // namespace es

extern "C" BOOL WINAPI RegisterDialogClasses(HANDLE) { return TRUE; }

extern "C" BOOL WINAPI ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam,
                                                  LPARAM lParam) {
    using namespace es;
    SettingsDialog& state = dialogState();
    switch (message) {
        case WM_INITDIALOG:
            loadSettings();
            state.init(saverSettings(), saverAllMonitors());
            showControls(dialog, state);
            return TRUE;
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            if (id == kIdOk) {
                const LRESULT selection =
                    SendDlgItemMessageA(dialog, kIdBackground, CB_GETCURSEL, 0, 0);
                state.selectBackground(selection == CB_ERR ? -1 : static_cast<int32_t>(selection));
            }
            switch (state.command(id)) {
                case DialogAction::Save: {
                    std::string failure;
                    if (state.saved(saveSettings(failure)))
                        EndDialog(dialog, state.result());
                    else
                        showSaveFailure(dialog, failure);
                    break;
                }
                case DialogAction::Close: EndDialog(dialog, state.result()); break;
                case DialogAction::OpenHelp: openHelp(state); break;
                case DialogAction::None:
                    if (id == kIdTrails)
                        EnableWindow(GetDlgItem(dialog, kIdTrailLength), state.trailBarEnabled);
                    break;
            }
            return TRUE;
        }
        case WM_HSCROLL: {
            HWND bar = reinterpret_cast<HWND>(lParam);
            const int id = GetDlgCtrlID(bar);
            if (state.scroll(id, static_cast<uint32_t>(wParam)))
                SetScrollPos(bar, SB_CTL, state.barPosition(id), TRUE);
            return TRUE;
        }
        default: return FALSE;
    }
}
