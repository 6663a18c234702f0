#include "shell/x11/ShellLog.h"

#include <cstdarg>
#include <cstdio>

#include "base/platform.h"

namespace es {

void ShellLog::say(const char* format, ...) const {
    if (!verbose) return;
    va_list args;
    va_start(args, format);
    std::fputs("emberspire: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
}

void showCreateFailure(const char* text) {
    platform().messageBox(text, "Error Creating Window", MessageOwner::None);
}

}  // namespace es
