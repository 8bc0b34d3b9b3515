#include "engine/DrawingWindow.h"
#include "engine/ViewCommands.h"
#include "core/Messages.h"
#include "exchange/DxfReader.h"
#include "exchange/ExchangeFiles.h"
#include "platform/base/UserServices.h"
#include "view/Redraw.h"

#include <filesystem>
#include <fstream>

void ReadDxf(DrawingWindow& window, const std::string& path)
{
    std::ifstream in;
    if (!OpenImportFile(in, path, kDxfOpenFailedMessage)) return;
    Services().ShowBusy(true);
    ReadDxfStream(window, in, DxfInOptionState());
    Services().ShowBusy(false);
    FitView(window, 0);
    RedrawPage(window, true);
}
