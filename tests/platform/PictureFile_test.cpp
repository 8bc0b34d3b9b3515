// Pictures read by their path's own bytes, and only from regular files.
#include "platform/PictureFile.h"

#include "tests/support/QtTestApp.h"
#include "tests/support/TestHome.h"

#include <QColor>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

TEST(PictureFile, IsReadByItsOwnBytesAndOnlyFromARegularFile)
{
    App();
    TestHome home;
    // A folder whose name is not UTF-8 (Shift-JIS "図面"), as a data root copied from an older system.
    const fs::path folder = home.Root() / "\x90\x7d\x96\xca";
    fs::create_directories(folder);
    QImage picture(12, 7, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString((home.Root() / "P.bmp").string()), "BMP"));
    fs::rename(home.Root() / "P.bmp", folder / "P.bmp");
    const std::string path = (folder / "P.bmp").string();
    EXPECT_EQ(PictureSize(path), (std::pair{12, 7}));
    const QImage read = ReadPicture(path);
    EXPECT_EQ(read.size(), QSize(12, 7));
    EXPECT_EQ(read.pixelColor(3, 3), QColor(Qt::red));

    // No picture, a FIFO (opening it would wait for a writer for good), a folder, nothing there.
    std::ofstream(folder / "N.bmp") << "not a picture";
    ASSERT_EQ(::mkfifo((folder / "F.bmp").c_str(), 0600), 0);
    fs::create_directory(folder / "D.bmp");
    for (const char* name : {"N.bmp", "F.bmp", "D.bmp", "missing.bmp"}) {
        EXPECT_EQ(PictureSize((folder / name).string()), std::nullopt) << name;
        EXPECT_TRUE(ReadPicture((folder / name).string()).isNull()) << name;
    }
}

} // namespace
