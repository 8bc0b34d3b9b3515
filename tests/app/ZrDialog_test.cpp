// The preview of the open and save dialogs: the first 1024 bytes of a regular file, nothing for
// anything else (a FIFO must not block).
#include "app/ZrDialog.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TestHome.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

QString Path(const fs::path& p) { return QString::fromStdString(p.string()); }
} // namespace

TEST(ZrDialog, PreviewShowsTheBeginningOfRegularFilesOnly)
{
    TestHome home;
    const fs::path small = home.Root() / "small.nc";
    std::ofstream(small, std::ios::binary) << std::string("G00\r\nX\0Y", 8) << "\x88\xC0"; // 安
    const fs::path big = home.Root() / "big.nc";
    std::ofstream(big, std::ios::binary) << std::string(5000, 'A');
    const fs::path fifo = home.Root() / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    auto text = ReadFilePreview(Path(small));
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, QString::fromUtf8("G00\nX.Y安")); // CR LF as a line break, NUL masked
    text = ReadFilePreview(Path(big));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), kPreviewBytes);
    for (const fs::path& none : {home.Root(), home.Root() / "missing.nc", fifo, fs::path("/dev/zero")})
        EXPECT_FALSE(ReadFilePreview(Path(none))) << none;

    // A lead byte cut at the 1024th byte still shows the bytes before it.
    const fs::path cut = home.Root() / "cut.txt";
    std::ofstream(cut, std::ios::binary) << std::string(1023, 'a') << "\x88\xC0";
    text = ReadFilePreview(Path(cut));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->startsWith(QString(1023, u'a')));
}

TEST(ZrDialog, BothDialogsFillTheirPaneOnSelection)
{
    App();
    TestHome home;
    const fs::path file = home.Root() / "target.txt";
    std::ofstream(file) << "O0001";
    TZrOpenDialog open;
    TZrSaveDialog save;
    for (TZrOpenDialog* d : {&open, static_cast<TZrOpenDialog*>(&save)}) {
        d->DoSelectionChange(Path(file));
        EXPECT_EQ(d->Memo()->toPlainText(), QStringLiteral("O0001"));
        d->DoSelectionChange(Path(home.Root())); // a folder empties the pane
        EXPECT_TRUE(d->Memo()->toPlainText().isEmpty());
    }
    EXPECT_EQ(TZrOpenDialog::NameFilters(QString::fromUtf8("数値制御用Ｇコード形式(*.NC)|*.NC|すべてのファイル(*.*)|*.*")),
              QStringList({QString::fromUtf8("数値制御用Ｇコード形式(*.NC) (*.NC *.nc)"),
                           QString::fromUtf8("すべてのファイル(*.*) (*)")}));
}
