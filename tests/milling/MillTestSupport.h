#pragma once
// Posts, files and the fixture shared by the milling tests: a data root of their own with an empty
// POST folder, scripted user services, the program's post and job state reset.
#include "engine/NeighbourServices.h"
#include "milling/MillPostRecord.h"
#include "milling/ToolTable.h"
#include "platform/base/ProgramFolders.h"
#include "tests/support/ScriptedServices.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TestHome.h"
#include "cam/TrackRecord.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

template <typename T>
void PutLittle(std::string& b, std::size_t at, T value)
{
    const auto u = std::bit_cast<std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint16_t>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) b[at + i] = static_cast<char>(u >> (8 * i));
}

// A post made byte by byte: tools 1 (EMR-10), 2 (DRIL-8.5, G81/G83, Q2 3) and 15 (REM-12, S5 65535)
// among empty entries, the processes "DR8" (tools 2, none, 15; a reserved byte 0xAA), an unnamed
// one with tool -1 and "TAP" (tool 1, rapid 2.5, tip flag, macro "M1"); a code line "%", a material
// with bytes after its NUL, a reserved byte, InitZ 100, AtcMode 7 and a digit count of 0.
inline std::string SampleMillBytes()
{
    std::string b(kMillPostSize, '\0');
    std::memcpy(b.data(), kMillPostMagic.data(), 16);
    for (int n = 0; n < kMillTools; ++n) b[1720 + 128 * n] = '\xff';
    struct Tool {
        int n, type;
        double dia;
        std::int16_t g1, g2;
        double q2;
        std::uint16_t s, f;
    };
    for (const Tool& t : {Tool{1, 8, 10, 0, 0, 0, 1000, 300}, Tool{2, 1, 8.5, 81, 83, 3, 800, 100},
                          Tool{15, 3, 12, 85, 0, 0, 200, 50}}) {
        const std::size_t at = 1720 + 128 * (t.n - 1);
        b[at] = static_cast<char>(t.type);
        PutLittle(b, at + 4, t.dia);
        PutLittle(b, at + 38, static_cast<std::int16_t>(t.n));
        PutLittle(b, at + 40, static_cast<std::int16_t>(t.n));
        PutLittle(b, at + 46, t.g1);
        PutLittle(b, at + 48, t.g2);
        PutLittle(b, at + 60, t.q2);
        PutLittle(b, at + 68, t.s);
        PutLittle(b, at + 78, t.f);
    }
    PutLittle(b, 3588, std::uint16_t{65535});
    const std::size_t p = 34488;
    std::memcpy(b.data() + p, "DR8", 3);
    b[p + 33] = '\xaa';
    b[p + 124] = 1;
    PutLittle(b, p + 34, std::int16_t{2});
    PutLittle(b, p + 38, std::int16_t{15});
    PutLittle(b, p + 44, 3.0);
    PutLittle(b, p + 84, 1.0);
    PutLittle(b, p + 334, std::int16_t{-1});
    std::memcpy(b.data() + p + 600, "TAP", 3);
    PutLittle(b, p + 634, std::int16_t{1});
    PutLittle(b, p + 644, 2.5);
    b[p + 729] = 1;
    std::memcpy(b.data() + p + 734, "M1", 2);
    b[16] = '%';
    std::memcpy(b.data() + 1446, "AB\0C", 4);
    b[1641] = 1;
    PutLittle(b, 1644, 100.0);
    b[1711] = 7;
    return b;
}

// What the milling job tests' posts start from: every tool entry empty, start code "%", end code
// "M30", the material name of item 1; InitZ 100, ApHight 5; decimal point with three digits.
inline MillPostRecord BaseTestPost(const char* material)
{
    MillPostRecord p;
    SetMillPostMagic(p);
    ClearAllTools(p);
    StoreSlotText(p.ParmA[0], "%");
    StoreSlotText(p.ParmB[0], "M30");
    StoreSlotText(p.Mat[0], material);
    p.InitZ = 100;
    p.ApHight = 5;
    p.FloatOut = 1;
    p.FloatRound = 3;
    return p;
}

// The records of the job's track file as it stands.
inline std::vector<TrackRecord> ReadTrackFile()
{
    std::ifstream in(ProgramFolder(Folder::Work) / "CTPT.DAT", std::ios::binary);
    std::vector<TrackRecord> tracks;
    std::array<std::uint8_t, kTrackRecordSize> b{};
    while (in.read(reinterpret_cast<char*>(b.data()), b.size())) tracks.push_back(DecodeTrackRecord(b));
    return tracks;
}

class MillTest : public ::testing::Test {
protected:
    TestHome home;
    ScopedServices scoped;
    std::filesystem::path folder = home.Root() / "POST";

    MillTest()
    {
        TheMillPost() = MillPostRecord{};
        CamState() = CamJobState{};
        std::filesystem::create_directories(folder);
    }
    std::string Path(const char* name) const { return (folder / name).string(); }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& m : scoped.services.messages) texts.push_back(m.text);
        return texts;
    }
};
