#include "shell/win32/CommandLine.h"

namespace es {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

const char* skipBlanks(const char* p) {
    while (isBlank(*p)) ++p;
    return p;
}

// A decimal window handle after the switch letter: blanks and one ':' may come first.
void readHandle(const char* p, SaverCommand& command) {
    p = skipBlanks(p);
    if (*p == ':') p = skipBlanks(p + 1);
    uintptr_t value = 0;
    bool any = false;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + static_cast<uintptr_t>(*p - '0');
        any = true;
        ++p;
    }
    command.window = value;
    command.hasWindow = any;
}

}  // namespace

SaverCommand parseCommandLine(const char* text) {
    SaverCommand command;
    if (!text) return command;
    const char* p = text;
    while (isBlank(*p) || *p == '-' || *p == '/') ++p;
    if (*p == '\0') return command;

    char letter = *p;
    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    switch (letter) {
    case 's':
        command.mode = SaverMode::FullScreen;
        break;
    case 'p':
    case 'l':
        command.mode = SaverMode::Preview;
        readHandle(p + 1, command);
        break;
    case 'c':
        command.mode = SaverMode::Configure;
        readHandle(p + 1, command);
        break;
    case 'a':
        command.mode = SaverMode::ChangePassword;
        readHandle(p + 1, command);
        break;
    default:
        command.mode = SaverMode::Invalid;
        break;
    }
    return command;
}

}  // namespace es
