#include "shell/linux/ShellLog.h"

#include <cstdarg>
#include <cstdio>

#include "base/platform.h"

namespace es {

namespace {

void line(const char* format, va_list args) {
    std::fputs("emberspire: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
}

}  // namespace

void ShellLog::say(const char* format, ...) const {
    if (!verbose) return;
    va_list args;
    va_start(args, format);
    line(format, args);
    va_end(args);
}

void ShellLog::error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    line(format, args);
    va_end(args);
}

void showCreateFailure(const char* text) {
    platform().messageBox(text, "Error Creating Window", MessageOwner::None);
}

}  // namespace es
