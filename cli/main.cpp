// quintrel-cli: see cli/cli.h.
#include "cli/cli.h"

int main(int argc, char** argv) { return quintrel::CliMain(argc, argv); }
