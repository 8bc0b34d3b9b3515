// The BMI imports and exports of a drawing window: opening, the busy cursor, the overwrite
// question, the atomic write, the fitted view.
#include "exchange/Bmi.h"
#include "exchange/BmiFiles.h"

#include "app/engine/DrawingWindow.h"
#include "app/engine/ViewCommands.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "exchange/DxfWriter.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/UserServices.h"
#include "view/Redraw.h"

#include <filesystem>
#include <fstream>

void ImportBmiFile(DrawingWindow& window, const std::string& path,
                   BmiReadReport (*read)(DrawingModel&, std::istream&))
{
    std::error_code ec;
    std::ifstream in;
    if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
    if (!in.is_open()) {
        ShowWarning(kBmiOpenFailedMessage);
        return;
    }
    Services().ShowBusy(true);
    read(window, in);
    Services().ShowBusy(false);
    FitView(window, 0);
    RedrawPage(window, true);
}

bool ExportBmiFile(const DrawingWindow& window, const std::string& path, std::string (*text)(const DrawingModel&))
{
    std::error_code ec;
    if (std::filesystem::exists(path, ec) &&
        Services().MessageBox(kOverwriteQuestion, MsgButtons::YesNo, MsgIcon::Question,
                              Settings().MessageCaption) != MsgResult::Yes)
        return false;
    Services().ShowBusy(true);
    const bool written = WriteFileAtomically(path, text(window));
    Services().ShowBusy(false);
    if (!written) ShowWarning(kBmiOpenFailedMessage);
    return written;
}

void ReadBmiSingle(DrawingWindow& window, const std::string& path) { ImportBmiFile(window, path, &ReadBmiSingleStream); }
void ReadBmiDouble(DrawingWindow& window, const std::string& path) { ImportBmiFile(window, path, &ReadBmiDoubleStream); }
bool WriteBmiSingle(DrawingWindow& window, const std::string& path)
{
    return ExportBmiFile(window, path, &BmiSingleFileText);
}
bool WriteBmiDouble(DrawingWindow& window, const std::string& path)
{
    return ExportBmiFile(window, path, &BmiDoubleFileText);
}
