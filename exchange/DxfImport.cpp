#include "app/engine/DrawingWindow.h"
#include "app/engine/ViewCommands.h"
#include "core/Messages.h"
#include "exchange/DxfReader.h"
#include "platform/base/UserServices.h"
#include "view/Redraw.h"

#include <filesystem>
#include <fstream>

void ReadDxf(DrawingWindow& window, const std::string& path)
{
    std::error_code ec;
    std::ifstream in;
    if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
    if (!in.is_open()) {
        ShowWarning(kDxfOpenFailedMessage);
        return;
    }
    Services().ShowBusy(true);
    ReadDxfStream(window, in, DxfInOptionState());
    Services().ShowBusy(false);
    FitView(window, 0);
    RedrawPage(window, true);
}
