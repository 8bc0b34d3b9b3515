// Program entry of the workstation.
#include "app/WorkstationMain.h"
#include "platform/base/FileSizeSignal.h"

int main(int argc, char* argv[])
{
    IgnoreFileSizeSignal();
    return WorkstationMain(argc, argv);
}
