// Program entry of the workstation.
#include "app/WorkstationMain.h"

int main(int argc, char* argv[]) { return WorkstationMain(argc, argv); }
