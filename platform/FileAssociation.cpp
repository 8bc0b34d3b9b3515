/*
 * Registers the drawing file association for the current user. AssociationPaths picks the data
 * folder, DesktopEntryText and MimeTypeText build the two texts, and RegisterDrawingAssociation
 * passes each to Update. Update compares the text with the file on disk before writing it through
 * the atomic writer. A cache program is started only for a file that was actually written, and
 * only when that program is found on the PATH.
 */
#include "platform/FileAssociation.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/UserServices.h"

#include <QStandardPaths>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as empty text. Update then writes it, because neither text it
// is given is ever empty.
std::string ReadWhole(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes text to file through the atomic writer, making its folder first.
bool WriteReplacing(const fs::path& file, const std::string& text)
{
    std::error_code ec;
    // Existing folders are no error. Only a folder that cannot be made stops the write and returns
    // false.
    fs::create_directories(file.parent_path(), ec);
    if (ec) return false;
    return WriteFileAtomically(file, text);
}

// Writes file when its text differs: 0 unchanged, 1 written, -1 failed.
int Update(const fs::path& file, const std::string& text)
{
    // Returning 0 for identical text leaves the file untouched and keeps
    // RegisterDrawingAssociation from refreshing that cache.
    if (ReadWhole(file) == text) return 0;
    return WriteReplacing(file, text) ? 1 : -1;
}

void RefreshCache(const char* program, const fs::path& folder)
{
    // findExecutable searches the PATH. A program that is not installed is skipped silently, and
    // otherwise it is started with the folder as its only argument.
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(program));
    if (found.isEmpty()) return;
    Services().StartProgram(found.toStdString(), {folder.string()});
}

} // namespace

AssociationFiles AssociationPaths()
{
    AssociationFiles f;
    const char* data = std::getenv("XDG_DATA_HOME");
    // Only a non-empty, absolute XDG_DATA_HOME is taken. A relative value such as "data" falls
    // back to the home folder's .local/share.
    if (data && *data && fs::path(data).is_absolute()) {
        f.dataHome = data;
    } else {
        // Never in a folder others may write: without a home there is no association.
        const fs::path home = UserHome();
        if (home.empty()) return f;
        f.dataHome = home / ".local" / "share";
    }
    f.desktopFile = f.dataHome / "applications" / "zrcad.desktop";
    f.mimeFile = f.dataHome / "mime" / "packages" / "zrcad-dg4.xml";
    return f;
}

// Quotes in two passes: first the shell-like escape, then the entry's string escape. For example,
// /opt/a$b%c becomes /opt/a\$b%c and then "/opt/a\\$b%%c". On failure, quoted is left as it was.
bool DesktopExecQuote(const std::string& argument, std::string& quoted)
{
    std::string inner;
    for (char c : argument) {
        const auto u = static_cast<unsigned char>(c);
        // Control characters and DEL cannot be written on an Exec line, so the whole argument is
        // refused.
        if (u < 0x20 || u == 0x7F) return false;
        if (c == '"' || c == '`' || c == '$' || c == '\\') inner += '\\';
        inner += c;
    }
    std::string out = "\"";
    for (char c : inner) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '%')
            out += "%%";
        else
            out += c;
    }
    out += '"';
    quoted = out;
    return true;
}

std::string DesktopEntryText(const std::string& programPath)
{
    std::string exec;
    // An empty text here is what RegisterDrawingAssociation treats as failure.
    if (!DesktopExecQuote(programPath, exec)) return {};
    std::ostringstream s;
    s << "[Desktop Entry]\n"
      << "Type=Application\n"
      << "Name=ZRCAD5Pro Extension\n"
      << "Comment=" << kDrawingTypeName << "\n"
      << "Exec=" << exec << " %f\n"
      << "MimeType=" << kDrawingMimeType << ";\n"
      << "Terminal=false\n"
      << "Categories=Graphics;Engineering;\n";
    return s.str();
}

std::string MimeTypeText()
{
    std::ostringstream s;
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      << "  <mime-type type=\"" << kDrawingMimeType << "\">\n"
      << "    <comment>" << kDrawingTypeName << "</comment>\n"
      << "    <magic priority=\"50\">\n"
      << "      <match type=\"string\" offset=\"0\" value=\"ZRDRAW V4\"/>\n"
      << "    </magic>\n"
      << "    <glob pattern=\"*.dg4\"/>\n"
      << "  </mime-type>\n"
      << "</mime-info>\n";
    return s.str();
}

AssociationResult RegisterDrawingAssociation(const std::string& programPath)
{
    const std::string entry = DesktopEntryText(programPath);
    if (entry.empty()) return AssociationResult::Failed;
    const AssociationFiles files = AssociationPaths();
    if (files.dataHome.empty()) return AssociationResult::Failed;
    // Both files are tried even when the first write fails. The cache of whichever file was
    // written is still refreshed before the failure is reported.
    const int mime = Update(files.mimeFile, MimeTypeText());
    const int desktop = Update(files.desktopFile, entry);
    if (mime > 0) RefreshCache("update-mime-database", files.dataHome / "mime");
    if (desktop > 0) RefreshCache("update-desktop-database", files.dataHome / "applications");
    if (mime < 0 || desktop < 0) return AssociationResult::Failed;
    // Written when at least one of the two files changed.
    return mime > 0 || desktop > 0 ? AssociationResult::Written : AssociationResult::Unchanged;
}
