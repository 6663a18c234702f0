// The settings dialog on Linux, in GTK 3: the controls, texts, ranges and behaviour of the
// Windows dialog, each widget mapped onto the shared dialog state.
#pragma once

namespace es {

// Loads the settings, shows the dialog until OK, Cancel or its close button, and saves on OK.
// An OK that cannot save says why and keeps the dialog open. Returns the process exit code: 0,
// or 1 when GTK cannot start or the dialog was closed after its last OK failed to save.
int runSettingsDialog(int argc, char** argv);

}  // namespace es
