#pragma once
// A wire-cut job driven through the command engine in a headless drawing window of the program
// as it starts: the scripted user answers the questions, a recording host stands for the main
// window, the post is set in memory and the temporary files are read back from the test's data
// root.
#include "tests/support/EngineFixture.h"
#include "tests/wirecut/WireCutTestSupport.h"

#include "model/Geometry.h"
#include "engine/NeighbourServices.h"
#include "cam/CamJob.h"
#include "cam/CamOperations.h"
#include "wirecut/CutPanelState.h"
#include "wirecut/CutPostRecord.h"
#include "cam/NcTempFiles.h"
#include "cam/NcWords.h"
#include "wirecut/OperationOpening.h"
#include "wirecut/PostBlocks.h"
#include "cam/TrackFile.h"
#include "wirecut/WireCutServices.h"
#include "wirecut/WireJob.h"
#include "wirecut/WireJobHost.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// A post as small jobs need it: condition 1 named "wire1", block A "%" and "<SPEC>", block B
// "M60" and a prompt line, block F "M50", block G "M30", option code 1 "M00"; sequence numbers, G92
// and the O number on; integer output with two digits.
inline CutPostRecord JobPost()
{
    CutPostRecord p;
    SetCutPostMagic(p);
    StoreSlotText(p.Name[0], "wire1");
    StoreSlotText(p.ParmA[0][0], "%");
    StoreSlotText(p.ParmA[0][1], "<SPEC>");
    StoreSlotText(p.ParmB[0][0], "M60");
    StoreSlotText(p.ParmB[0][1], "?TAPER");
    StoreSlotText(p.ParmF[0][0], "M50");
    StoreSlotText(p.ParmG[0][0], "M30");
    StoreSlotText(p.Option1[0], "M00");
    p.ParmSeqence = 1;
    p.ParmG92 = 1;
    p.ParmONo = 1;
    p.ParmFloatRound = 2;
    return p;
}

struct WireJobFixture : EngineFixture {
    // What the job asked of the main window.
    bool dialogAnswer = true; // RunCutOpenDialog
    int dialogShowings = 0, maximised = 0, saveDialogs = 0;
    bool localPosPressed = false, localPosEnabled = true, fileCommands = true;

    WireJobFixture()
    {
        TheCutPost() = JobPost();
        WireJobHost& host = JobHost();
        host.RunCutOpenDialog = [this](DrawingWindow&) {
            ++dialogShowings;
            CamState().CutPostName = "TEST.CUT";
            CamState().CutCondition = 0;
            return dialogAnswer;
        };
        host.MaximiseWindow = [this](DrawingWindow&) { ++maximised; };
        host.SetFileCommands = [this](bool on) { fileCommands = on; };
        host.SetLocalPosButton = [this](bool pressed, bool enabled) {
            localPosPressed = pressed;
            localPosEnabled = enabled;
        };
        host.OpenSaveDialogNow = [this](DrawingWindow&) { ++saveDialogs; };
    }
    ~WireJobFixture() { TheCutPost() = CutPostRecord{}; }

    // The go button, the dialog's OK and a right click at the origin.
    void StartJob(double x = 10, double y = 20)
    {
        CutGoBtnClick(&W());
        W().InputX = x;
        W().InputY = y;
        RouteInputEvent(W(), EventFreePoint);
    }
    // A small operation: opening at (x1, y1), block B, one cut line with its track, block F, the
    // key alone; the wire ends at (x2, y2).
    void CutLine(double x1, double y1, double x2, double y2)
    {
        const NcSink sink = NcSink::Temp(NcProgram::Main);
        OpenOperation(W(), x1, y1);
        WritePostBlock(W(), 1, sink);
        ModalMark mark = ModalMark::None;
        sink.Line(LineWord(W(), mark, x2, y2));
        AddTrack(W(), TrackCut, kTrackMagenta, x1, y1, x2, y2, 0);
        WritePostBlock(W(), 5, sink);
        sink.Line("");
        CamState().CamPositionX = x2;
        CamState().CamPositionY = y2;
        AddCutLength(W(), PointDistance(x1, y1, x2, y2));
        EndOperation(W(), x2, y2);
    }
    // The lines written so far into a temporary file.
    std::vector<std::string> TempLines(NcProgram program = NcProgram::Main)
    {
        std::vector<std::string> lines;
        std::istringstream in(ReadNcTemp(program).value_or(""));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::string Warnings() const
    {
        std::string s;
        for (const auto& m : user.services.messages)
            if (m.icon == MsgIcon::Warning) s += m.text + "\n";
        return s;
    }
};
