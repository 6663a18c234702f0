#include "shell/win32/SaverMessage.h"

namespace es {

SaverMessages& saverMessages() {
    static SaverMessages messages;
    return messages;
}

int saverMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    SaverMessages& messages = saverMessages();
    // System-modal as well as topmost: both give the box WS_EX_TOPMOST on Windows, and Wine
    // honours the first only.
    if (messages.fullScreen) type |= MB_SYSTEMMODAL | MB_TOPMOST | MB_SETFOREGROUND;
    const bool outer = messages.shown;
    messages.shown = true;
    const int result = MessageBoxA(owner, text, caption, type);
    messages.shown = outer;
    return result;
}

}  // namespace es
