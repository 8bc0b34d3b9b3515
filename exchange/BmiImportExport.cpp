// The BMI imports and exports of a drawing window: the shared file steps, the busy cursor, the
// fitted view.
#include "exchange/Bmi.h"
#include "exchange/BmiFiles.h"

#include "core/Messages.h"
#include "engine/DrawingWindow.h"
#include "engine/ViewCommands.h"
#include "exchange/ExchangeFiles.h"
#include "platform/base/UserServices.h"
#include "view/Redraw.h"

#include <fstream>

// Opens path, runs read on the window's model under the busy cursor, then fits the view and
// redraws even when the read stopped at the other format or a full table; only the early end gets
// a warning here.
void ImportBmiFile(DrawingWindow& window, const std::string& path,
                   BmiReadReport (*read)(DrawingModel&, std::istream&))
{
    std::ifstream in;
    if (!OpenImportFile(in, path, kBmiOpenFailedMessage)) return;
    Services().ShowBusy(true);
    const BmiReadReport report = read(window, in);
    Services().ShowBusy(false);
    FitView(window, 0);
    RedrawPage(window, true);
    if (report.endsEarly) ShowWarning(kBmiEndsEarlyMessage);
}

bool ExportBmiFile(const DrawingWindow& window, const std::string& path, std::string (*text)(const DrawingModel&))
{
    // The text is built by text(window) inside WriteExportFile, which is handed the open-failure
    // message.
    return WriteExportFile(path, [&] { return text(window); }, kBmiOpenFailedMessage);
}

void ReadBmiSingle(DrawingWindow& window, const std::string& path) { ImportBmiFile(window, path, &ReadBmiSingleStream); }
void ReadBmiDouble(DrawingWindow& window, const std::string& path) { ImportBmiFile(window, path, &ReadBmiDoubleStream); }
bool WriteBmiSingle(DrawingWindow& window, const std::string& path)
{
    // The single writer counts the values it could not write apart; the warning with that count
    // follows only a successful write.
    int notWrittenApart = 0;
    const bool written = WriteExportFile(
        path, [&] { return BmiSingleFileText(window, &notWrittenApart); }, kBmiOpenFailedMessage);
    if (written && notWrittenApart > 0) ShowWarning(BmiDigitsMessage(notWrittenApart));
    return written;
}
bool WriteBmiDouble(DrawingWindow& window, const std::string& path)
{
    return ExportBmiFile(window, path, &BmiDoubleFileText);
}
