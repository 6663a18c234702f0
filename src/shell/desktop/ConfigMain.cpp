// emberspire-config: the settings dialog, run by "emberspire --config" with its whole command line.
#include "shell/desktop/GtkSettingsDialog.h"

int main(int argc, char** argv) { return es::runSettingsDialog(argc, argv); }
