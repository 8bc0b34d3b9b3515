#pragma once
// POST/JOB.CUT for the replayed wire-cut jobs of this folder: condition 1 "cut", block G "M30",
// decimal output with three digits; on request block B asks for the angle ("?ANGLE") and the post
// writes the cut-off program.
#include "core/Texts.h"
#include "platform/base/ProgramFolders.h"
#include "wirecut/CutPostFile.h"

#include <gtest/gtest.h>

inline void WriteJobPost(bool askAngle, bool cutOff)
{
    CutPostRecord p;
    SetCutPostMagic(p);
    StoreSlotText(p.Name[0], "cut");
    if (askAngle) StoreSlotText(p.ParmB[0][0], "?ANGLE");
    StoreSlotText(p.ParmG[0][0], "M30");
    p.ParmFloat = 1;
    p.ParmFloatRound = 3;
    p.ParmDivOut = cutOff ? 1 : 0;
    ASSERT_TRUE(WriteCutPostFile((ProgramFolder(Folder::Post) / "JOB.CUT").string(), p));
}
