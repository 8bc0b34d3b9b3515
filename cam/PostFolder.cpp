/*
 * Helpers for the post folder shared by the start dialogs. They list the post files with a given
 * extension, open a file dialog in that folder, check that a path exists, ask a yes/no question,
 * and form the job's post name from the typed text. Errors from the file system give false or a
 * shorter list, never an exception.
 */
#include "cam/PostFolder.h"

#include "engine/DrawingWindow.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/Sjis.h"
#include "platform/base/UserServices.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

// Only ASCII letters are lowered, so bytes of multi-byte characters are compared unchanged.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EndsWithNoCase(const std::string& name, std::string_view ending)
{
    if (name.size() < ending.size()) return false;
    return std::equal(ending.begin(), ending.end(), name.end() - static_cast<std::ptrdiff_t>(ending.size()),
                      [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
}

} // namespace

std::vector<std::string> PostFilesIn(const fs::path& folder, std::string_view extension)
{
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    // A read error ends the listing with the names found so far; an entry whose type cannot be
    // read is skipped.
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc)) continue;
        std::string name = it->path().filename().string();
        // The name must be longer than the extension, so a file named only ".cut" is left out.
        if (name.size() > extension.size() && EndsWithNoCase(name, extension)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> ChoosePostFile(const char* filter, const char* defaultExt)
{
    WindowFileDialog dialog;
    dialog.InitialDir = ProgramFolder(Folder::Post).string();
    dialog.Filter = filter;
    dialog.DefaultExt = defaultExt;
    return dialog.Execute(true);
}

bool PostFileExists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(path, ec);
}

bool ConfirmedYes(const std::string& question)
{
    return Services().MessageBox(question, MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes;
}

std::string JobPostName(std::string_view typedName)
{
    // Converting to Shift-JIS comes first, so the 64 counts Shift-JIS bytes; "abc.cut" becomes
    // "ABC.CUT".
    return SjisTruncate(SjisUpperAscii(Utf8ToSjis(typedName)), 64);
}
