// Process entry of Emberspire.scr.
#include <windows.h>

#include "shell/win32/CommandLine.h"
#include "shell/win32/ScreenSaverLibrary.h"
#include "shell/win32/Win32Platform.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    es::Win32Platform& platform = es::win32Platform();
    platform.instance = instance;
    es::setPlatform(&platform);
    return es::runScreenSaver(instance, es::parseCommandLine(commandLine));
}
