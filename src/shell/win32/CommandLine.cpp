#include "shell/win32/CommandLine.h"

#include <algorithm>
#include <string>

#include "base/OptionParser.h"

namespace es {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

const char* skipBlanks(const char* p) {
    while (isBlank(*p)) ++p;
    return p;
}

// A decimal window handle after the switch letter: blanks and one ':' may come first, and the
// handle runs to the next blank.
void readHandle(const char* p, SaverCommand& command) {
    p = skipBlanks(p);
    if (*p == ':') p = skipBlanks(p + 1);
    const char* end = p;
    while (*end && !isBlank(*end)) ++end;
    int64_t value = 0;
    std::string error;
    const int64_t maxHandle = static_cast<int64_t>(std::min<uint64_t>(UINTPTR_MAX, INT64_MAX));
    command.hasWindow =
        readInteger("the window handle", std::string(p, end), 0, maxHandle, value, error);
    command.window = command.hasWindow ? static_cast<uintptr_t>(value) : 0;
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
        case 's': command.mode = SaverMode::FullScreen; break;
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
        default: command.mode = SaverMode::Invalid; break;
    }
    return command;
}

}  // namespace es
