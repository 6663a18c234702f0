// emberspire-headless: the show offscreen, with a trace, PNG shots and timing figures.
// `emberspire --headless` runs this program.
#include "shell/headless/HeadlessMain.h"

int main(int argc, char** argv) { return es::headlessMain(argc, argv); }
