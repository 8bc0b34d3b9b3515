/*
 * Reads a DXF file into a drawing window. A file starting with the binary-DXF sentinel is refused;
 * otherwise the text is read through ReadDxfStream with the busy indicator shown, and the view is
 * then fitted and redrawn.
 */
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
    std::string head(kDxfBinarySentinel.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    if (head == kDxfBinarySentinel) {
        ShowWarning(kDxfBinaryMessage);
        return;
    }
    // clear() drops the failure or end-of-file state that a short first read can leave, so the
    // seek back to the start takes effect.
    in.clear();
    in.seekg(0);
    Services().ShowBusy(true);
    const DxfReadReport report = ReadDxfStream(window, in, DxfInOptionState());
    Services().ShowBusy(false);
    FitView(window, 0);
    RedrawPage(window, true);
    // The view is updated first, so whatever was read before an early end is on screen when the
    // warning appears.
    if (report.endsEarly) ShowWarning(kDxfEndsEarlyMessage);
}
