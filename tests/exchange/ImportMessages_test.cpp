// The DXF and BMI imports of a file into a window: what they say of a binary DXF file and of files
// cut short.
#include "exchange/Bmi.h"
#include "exchange/DxfReader.h"

#include "tests/support/ReplayFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A file in a folder of this run's own (made once, left to the system's temporary folder).
std::string TempFile(const std::string& name, const std::string& bytes)
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "zr_import_XXXXXX").string();
        return std::filesystem::path(mkdtemp(pattern.data()));
    }();
    const std::filesystem::path path = folder / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

TEST(DxfImport, ABinaryFileIsRefusedAndACutOneSaidToEndEarly)
{
    ReplayFixture r;
    r.TakeWritten();
    const std::string binary =
        TempFile("zr_dxf_import_binary.dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + std::string(64, '\x01'));
    ReadDxf(r.W(), binary);
    EXPECT_EQ(r.TakeWritten(), "warning: " + std::string(kDxfBinaryMessage) + "\n");
    EXPECT_EQ(r.W().EntityCount, 0);

    const std::string line = "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n1\n 20\n2\n 11\n3\n 21\n4\n";
    const std::string cut = TempFile("zr_dxf_import_cut.dxf", line + "  0\nCIRCLE\n 10\n5\n 20\n6\n 40\n26.08");
    ReadDxf(r.W(), cut);
    // (the transcript writes the message's line break as "\n")
    std::string endsEarly = kDxfEndsEarlyMessage;
    endsEarly.replace(endsEarly.find('\n'), 1, "\\n");
    EXPECT_EQ(r.TakeWritten(), "warning: " + endsEarly + "\n");
    EXPECT_EQ(r.W().EntityCount, 1); // the line; the circle cut inside its radius is left out

    const std::string whole = TempFile("zr_dxf_import_whole.dxf", line + "  0\nENDSEC\n  0\nEOF\n");
    ReadDxf(r.W(), whole);
    EXPECT_EQ(r.TakeWritten(), "");
    EXPECT_EQ(r.W().EntityCount, 2);
    for (const std::string& f : {binary, cut, whole}) std::filesystem::remove(f);
}

TEST(BmiImport, ACutCardFileIsSaidToEndEarly)
{
    ReplayFixture r;
    r.TakeWritten();
    const std::string cards = "FLSTCAD TRAIN CADBMI          DAT  .254000E+02   2   2 BMI V1.21\r\n"
                              "LINE   0   0   0 .000000E+00 .000000E+00 .100000E+02 .100000E+02\r\n";
    const std::string cut = TempFile("zr_bmi_import_cut.bmi", cards + "LINE   0   0   0 .000000E+00 .000000E+00 .200000E+02 .72");
    ReadBmiSingle(r.W(), cut);
    std::string endsEarly = kBmiEndsEarlyMessage;
    endsEarly.replace(endsEarly.find('\n'), 1, "\\n");
    EXPECT_EQ(r.TakeWritten(), "warning: " + endsEarly + "\n");
    EXPECT_EQ(r.W().EntityCount, 1);
    const std::string whole = TempFile("zr_bmi_import_whole.bmi", cards + "FLENCAD TRAIN CADBMI          DAT\r\n");
    ReadBmiSingle(r.W(), whole);
    EXPECT_EQ(r.TakeWritten(), "");
    EXPECT_EQ(r.W().EntityCount, 2);
    for (const std::string& f : {cut, whole}) std::filesystem::remove(f);
}

} // namespace
