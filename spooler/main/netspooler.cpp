// netspooler: hands the reports arriving in directories on an FTP server to the viewer.
#include "spooler/main/SpoolerMain.h"

int main(int argc, char** argv) { return talvern::SpoolerMain(talvern::SpoolerKind::Net, argc, argv); }
