#include "shell/headless/HeadlessMain.h"

int main(int argc, char** argv) { return es::headlessMain(argc, argv); }
