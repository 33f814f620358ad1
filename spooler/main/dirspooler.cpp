// dirspooler: hands the reports arriving in local or network directories to the viewer.
#include "spooler/main/SpoolerMain.h"

int main(int argc, char** argv) { return talvern::SpoolerMain(talvern::SpoolerKind::Dir, argc, argv); }
