#pragma once
// Posts and file helpers shared by the wire-cut tests.
#include "platform/base/ProgramFolders.h"
#include "tests/support/FileBytes.h"
#include "wirecut/CutPostFile.h"
#include "wirecut/CutPostRecord.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// The offset of the first byte where bytes differ from the record's image, -1 when they are the
// same (a short readable answer where a comparison of 25132 bytes would print them all).
inline long FirstDifference(const std::string& bytes, const CutPostRecord& record)
{
    const auto image = EncodeCutPost(record);
    for (std::size_t i = 0; i < image.size(); ++i)
        if (i >= bytes.size() || static_cast<std::uint8_t>(bytes[i]) != image[i]) return static_cast<long>(i);
    return bytes.size() == image.size() ? -1 : static_cast<long>(image.size());
}

// A post with the magic, names in conditions 1 and 3 (one Japanese), code lines without gaps,
// options, reals and switches: the editor shows and saves it unchanged.
inline CutPostRecord SamplePost()
{
    CutPostRecord p;
    SetCutPostMagic(p);
    StoreSlotText(p.Name[0], "SKD11 t=20");
    StoreSlotText(p.Name[2], "\x8D\x7C\x20\x33\x30"); // 鋼 30
    StoreSlotText(p.ParmA[0][0], "G92X0Y0");
    StoreSlotText(p.ParmA[0][1], "M98P0001");
    StoreSlotText(p.ParmG[2][0], "M02");
    StoreSlotText(p.Option1[0], "M00");
    StoreSlotText(p.Option2[0], "M01");
    p.ParmStopLength = 1.5;
    p.ParmStartAngl = 45;
    p.ParmAutoMaxDia = 20;
    p.ParmApDlt = 2;
    p.ParmOverCut = 0.3;
    p.ParmCoreHoleSize = 2;
    p.ParmCoreStep = 0.05;
    p.ParmCoreThick = 0.02;
    p.ParmG92 = 1;
    p.ParmFloat = 1;
    p.ParmCenterOnly = 1;
    p.ParmFloatRound = 4;
    p.ParmExt = 2;
    return p;
}

// Another post, to see that a refused load changes nothing.
inline CutPostRecord OtherPost()
{
    CutPostRecord p;
    for (auto& name : p.Name) StoreSlotText(name, "OTHER");
    p.ParmStopLength = 7;
    p.ParmFloatRound = 2;
    return p;
}

// The program's post is one for the whole process: a test that loads or changes it empties it
// again on the way out, so later tests start from an empty post.
struct ProgramPostEmptiedAfter {
    ~ProgramPostEmptiedAfter() { TheCutPost() = CutPostRecord{}; }
};

// POST/T.CUT: condition 1 "wire", decimal point with three digits, compensation, stop length 1,
// then the test's changes.
inline void WriteTestCutPost(const std::function<void(CutPostRecord&)>& change = {})
{
    CutPostRecord p;
    SetCutPostMagic(p);
    StoreSlotText(p.Name[0], "wire");
    p.ParmFloat = 1;
    p.ParmFloatRound = 3;
    p.ParmOfset = 1;
    p.ParmStopLength = 1;
    p.ParmCoreHoleSize = 3;
    p.ParmCoreStep = 0.5;
    p.ParmCoreThick = 0.1;
    if (change) change(p);
    ASSERT_TRUE(WriteCutPostFile((ProgramFolder(Folder::Post) / "T.CUT").string(), p));
}
