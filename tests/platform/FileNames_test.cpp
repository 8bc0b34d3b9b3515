// File names carried as the bytes the file system gave: the lossless QString form, the name as a
// person reads it, and a name that Qt's file dialog could only show with replacement characters or
// that a person types as the lists show it.
#include "platform/FileNames.h"
#include "tests/support/FileBytes.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TestHome.h"

#include <QFile>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// "図面" in Shift-JIS: not UTF-8.
const std::string kSjisName = "\x90\x7d\x96\xca sjis.DG4";

TEST(FileNames, EveryByteStringComesBackUnchanged)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"ASCII", "/d/PART 1.DG4"},
        {"UTF-8 Japanese", "/d/図面.DG4"},
        {"four-byte UTF-8", "/d/\xF0\x9F\x94\xA7.DG4"},
        {"Shift-JIS", "/d/" + kSjisName},
        {"overlong slash", "/d/\xC0\xAF.DG4"},
        {"cut-off sequence at the end", "/d/A\xE3\x81"},
        {"lone continuation bytes", "\x80\xBF"},
        {"encoded surrogate", "/d/\xED\xA0\x80"},
        {"every high byte", [] {
             std::string s;
             for (int b = 0x80; b <= 0xFF; ++b) s += static_cast<char>(b);
             return s;
         }()},
    };
    for (const Case& c : cases) EXPECT_EQ(PathFromQString(PathToQString(c.bytes)), c.bytes) << c.what;
    // Valid UTF-8 is the text itself.
    EXPECT_EQ(PathToQString("/d/図面.DG4"), QStringLiteral("/d/図面.DG4"));
    EXPECT_EQ(PathFromQString(QStringLiteral("/d/図面.DG4")), "/d/図面.DG4");
}

TEST(FileNames, ANameThatIsNotUtf8IsReadAsShiftJis)
{
    EXPECT_EQ(TextForDisplay("/d/" + kSjisName), QStringLiteral("/d/図面 sjis.DG4"));
    // A message around such a name: the UTF-8 words stay as they are.
    EXPECT_EQ(TextForDisplay("/d/" + kSjisName + " が開けません"), QStringLiteral("/d/図面 sjis.DG4 が開けません"));
    EXPECT_EQ(TextForDisplay("/d/図面.DG4\n上書きしますか。"), QStringLiteral("/d/図面.DG4\n上書きしますか。"));
}

TEST(FileNames, TheDialogsReplacementCharactersAndShiftJisReadingsLeadBackToTheFilesBytes)
{
    App();
    TestHome home;
    const std::filesystem::path folder = home.Root() / std::string("\x95\x94\x95\x69"); // "部品"
    std::filesystem::create_directories(folder);
    const std::string file = (folder / kSjisName).native();
    WriteBytes(file, "x");
    // What Qt's dialog lists and returns for it.
    const QString shown = QFile::decodeName(QByteArray::fromStdString(file));
    ASSERT_TRUE(shown.contains(QChar(0xFFFD)));
    EXPECT_EQ(PathFromDialog(shown), file);
    // As the program's lists show it and a person types it: read as Shift-JIS.
    EXPECT_EQ(PathFromDialog(TextForDisplay(file)), file);
    // A new name typed in that folder keeps the folder's bytes and the typed name.
    const QString typed = QFile::decodeName(QByteArray::fromStdString(folder.native())) + QStringLiteral("/新しい.DG4");
    EXPECT_EQ(PathFromDialog(typed), folder.native() + "/新しい.DG4");
    EXPECT_EQ(PathFromDialog(QStringLiteral("/d/図面.DG4")), "/d/図面.DG4");
}

} // namespace
