// emberspire: the show in a window, on the full screen, inside XScreenSaver or xsecurelock, the
// settings dialog, or the offscreen runner.
#include "shell/x11/ShellOptions.h"
#include "shell/x11/X11Shell.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The offscreen runner ("emberspire-headless") and the settings dialog ("emberspire-config") are
// programs of their own beside this one; they get the whole command line. Executed directly, never
// through a shell.
int runSibling(const char* name, char** argv) {
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::fprintf(stderr, "emberspire: cannot find this program's folder: %s\n", std::strerror(errno));
        return 1;
    }
    self[length] = '\0';
    std::string program(self);
    program.erase(program.rfind('/') + 1);
    program += name;
    execv(program.c_str(), argv);
    std::fprintf(stderr, "emberspire: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    es::ShellOptions options;
    std::string error;
    if (!options.parse(argc - 1, argv + 1, error)) {
        std::fprintf(stderr, "emberspire: %s\n%s%s", error.c_str(), es::ShellOptions::usage(),
                     es::SettingsOverrides::usage());
        return 2;
    }
    switch (options.mode) {
        case es::ShellMode::Headless: return runSibling("emberspire-headless", argv);
        case es::ShellMode::Configure: return runSibling("emberspire-config", argv);
        case es::ShellMode::Help:
            std::printf("%s%s", es::ShellOptions::usage(), es::SettingsOverrides::usage());
            return 0;
        default: return es::runX11Shell(options);
    }
}
