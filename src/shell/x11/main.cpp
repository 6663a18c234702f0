// emberspire: the show in a window, on the full screen, inside XScreenSaver or xsecurelock, the
// settings dialog, or the offscreen runner.
#include "shell/headless/HeadlessMain.h"
#include "shell/x11/GtkSettingsDialog.h"
#include "shell/x11/ShellOptions.h"
#include "shell/x11/X11Shell.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    es::ShellOptions options;
    std::string error;
    if (!options.parse(argc - 1, argv + 1, error)) {
        std::fprintf(stderr, "emberspire: %s\n%s%s", error.c_str(), es::ShellOptions::usage(),
                     es::SettingsOverrides::usage());
        return 2;
    }
    switch (options.mode) {
        case es::ShellMode::Headless: return es::headlessMain(argc, argv);
        case es::ShellMode::Configure: return es::runSettingsDialog(argc, argv);
        case es::ShellMode::Help:
            std::printf("%s%s", es::ShellOptions::usage(), es::SettingsOverrides::usage());
            return 0;
        default: return es::runX11Shell(options);
    }
}
