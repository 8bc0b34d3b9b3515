/*
 * Carries out the file steps shared by the exchange readers and writers, and reports each failure
 * to the user itself, so callers only need to check the returned flag.
 */
#include "exchange/ExchangeFiles.h"

#include "core/Messages.h"
#include "core/Settings.h"
#include "model/EntityStore.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/UserServices.h"

#include <filesystem>

bool OpenImportFile(std::ifstream& in, const std::string& path, std::string_view failMessage)
{
    // The error_code overload keeps is_regular_file from throwing, so a missing or unreadable path
    // just leaves the stream closed and falls through to the warning.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
    if (in.is_open()) return true;
    ShowWarning(failMessage);
    return false;
}

bool WriteExportFile(const std::string& path, const std::function<std::string()>& text, std::string_view failMessage)
{
    std::error_code ec;
    if (std::filesystem::exists(path, ec) &&
        Services().MessageBox(kOverwriteQuestion, MsgButtons::YesNo, MsgIcon::Question, Settings().MessageCaption) !=
            MsgResult::Yes)
        return false;
    // text() is called only after the overwrite question has passed, so a declined overwrite never
    // builds the export text; the busy cursor covers both building and writing.
    Services().ShowBusy(true);
    const bool written = WriteFileAtomically(path, text());
    Services().ShowBusy(false);
    if (!written) ShowWarning(failMessage);
    return written;
}
