// A wire-cut and a milling job on a disk that fills (a file-size limit): an operation whose NC lines
// cannot all be written says so at once and leaves neither lines nor tracks behind; once space is
// back the next operation and the job's save work; a program that cannot be saved lets the user
// end the job without it, and the file commands come back.
#include "tests/milling/MillTestSupport.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ReplayFixture.h"

#include "engine/DrawingWindow.h"
#include "engine/NeighbourServices.h"
#include "milling/MillPostFile.h"
#include "platform/ImageCanvas.h"
#include "platform/base/ProgramFolders.h"
#include "wirecut/CutPostFile.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// POST/W.CUT: condition "cut", blocks B "M60", F "M50", G "M30", decimal output; with cutOff also
// the cut-off program (WORK/NCDATA2.OUT beside WORK/NCDATA.OUT).
void WritePost(bool cutOff)
{
    CutPostRecord p;
    SetCutPostMagic(p);
    StoreSlotText(p.Name[0], "cut");
    StoreSlotText(p.ParmB[0][0], "M60");
    StoreSlotText(p.ParmF[0][0], "M50");
    StoreSlotText(p.ParmG[0][0], "M30");
    p.ParmFloat = 1;
    p.ParmFloatRound = 3;
    p.ParmDivOut = cutOff ? 1 : 0;
    ASSERT_TRUE(WriteCutPostFile((ProgramFolder(Folder::Post) / "W.CUT").string(), p));
}
void WriteWirePost() { WritePost(false); }
void WriteWireCutOffPost() { WritePost(true); }

// POST/M.MIL: tool 1 an end mill of diameter 4, tool end code "M05".
void WriteMillPost()
{
    MillPostRecord p = BaseTestPost("S50C");
    StoreSlotText(p.ParmD[0], "M05");
    ToolRecord& t = p.Tools[0];
    t.ToolType = 8;
    t.Dia = 4;
    t.L1 = 50;
    t.TCode = t.HCode = t.DCode = 1;
    t.S[0] = 2000;
    t.F[0] = 300;
    t.ZOver = 50;
    t.XYStep = 2;
    t.ZStep = 2;
    ASSERT_TRUE(WriteMillPostFile((ProgramFolder(Folder::Post) / "M.MIL").string(), p));
}

// One machine's job: its start, one operation on square n (0, 1, 2 ...; its bottom line is element
// 4n), its save button and the
// panel line that tells the file commands' state.
struct Machine {
    const char* name;
    void (*writePost)();
    std::string start;
    std::string (*operation)(int n);
    std::string save;
    std::string panel;
};

const Machine kMachines[] = {
    {"wire cut", &WriteWirePost, "cutopen W.CUT 1\npress CutGoBtn\nrclick 0 0",
     [](int n) {
         const std::string x = std::to_string(10 + 30 * n);
         return "press CutCloseBtn\npick " + std::to_string(4 * n) + " " + x + " 0\nrclick " + x + " -5";
     },
     "press CutExitBtn", "cutpanel"},
    {"wire cut with the cut-off program", &WriteWireCutOffPost, "cutopen W.CUT 1\npress CutGoBtn\nrclick 0 0",
     [](int n) {
         const std::string x = std::to_string(10 + 30 * n);
         return "press CutCloseBtn\npick " + std::to_string(4 * n) + " " + x + " 0\nrclick " + x + " -5";
     },
     "press CutExitBtn", "cutpanel"},
    {"milling", &WriteMillPost, "millopen M.MIL 1 20\npress MillGoBtn\nrclick 0 0",
     [](int n) {
         const std::string x = std::to_string(10 + 30 * n);
         return "start 0x0a03\ntype 1\nmillinfo ok\ntype 5\npick " + std::to_string(4 * n) + " " + x + " 0\nrclick " +
                x + " -5";
     },
     "press MillExitBtn", "millpanel"},
};

// Three squares of 20 mm side along the X axis, from x = 0, 30 and 60.
std::string Squares()
{
    std::string s = "view 45 10 3\n";
    for (int n = 0; n < 3; ++n) {
        const std::string a = std::to_string(30 * n), b = std::to_string(30 * n + 20);
        s += "add line " + a + " 0 " + b + " 0\nadd line " + b + " 0 " + b + " 20\nadd line " + b + " 20 " + a +
             " 20\nadd line " + a + " 20 " + a + " 0\n";
    }
    return s;
}

fs::path TempFile() { return ProgramFolder(Folder::Work) / "NCDATA.OUT"; }
fs::path CutOffTempFile() { return ProgramFolder(Folder::Work) / "NCDATA2.OUT"; }

std::string Bytes(const fs::path& p) { return ReadBytes(p); }

QImage Screen(ReplayFixture& r) { return dynamic_cast<ImageCanvas&>(*r.W().canvas).Image().copy(); }

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The file commands' state in the panel line: "files=e" or "files=d".
std::string Files(ReplayFixture& r, const Machine& m)
{
    const std::string line = r.Run(m.panel);
    return line.substr(line.find("files="), 7);
}

constexpr const char* kTempFailed = "warning: 作業ファイル（NCDATA";
constexpr const char* kTempFailedTail = "に書き込めません。\\n操作は取り消されました。";
constexpr const char* kEndQuestion = "ask: ファイルが開けません。\\nＮＣデータを保存しないでＣＡＭ終了しますか？";

// The machine's post written and the NC folder made: the path the program is saved to.
fs::path PreparedJob(const Machine& m)
{
    m.writePost();
    const fs::path nc = DataRoot() / "NC" / "PART.NC";
    fs::create_directories(nc.parent_path());
    return nc;
}

TEST(FullDiskJob, AFailedOperationLeavesNothingAndTheJobGoesOnOnceSpaceIsBack)
{
    for (const Machine& m : kMachines) {
        SCOPED_TRACE(m.name);
        ReplayFixture r;
        const fs::path nc = PreparedJob(m);
        r.Run(Squares() + m.start);
        r.Run(m.operation(0));
        ASSERT_EQ(CamState().OperationActive[0], 1);
        r.Run("redraw");
        const QImage oneOperation = Screen(r);
        const std::string kept = Bytes(TempFile());
        const std::string keptCutOff = fs::exists(CutOffTempFile()) ? Bytes(CutOffTempFile()) : "";
        const double endX = CamState().CamPositionX, endY = CamState().CamPositionY;

        {
            // Room for a few bytes more: the operation's first line is cut short.
            FileSizeLimit full(kept.size() + 10);
            const std::string t = r.Run(m.operation(1));
            EXPECT_TRUE(Has(t, kTempFailed) && Has(t, kTempFailedTail)) << t;
            EXPECT_EQ(Bytes(TempFile()), kept) << "no line of the failed operation stays";
            if (!keptCutOff.empty()) {
                EXPECT_EQ(Bytes(CutOffTempFile()), keptCutOff);
            }
            EXPECT_EQ(CamState().OperationActive[1], 0);
            EXPECT_TRUE(Screen(r) == oneOperation) << "the failed operation's tracks are gone";
        }
        {
            // The program cannot be written either: the user keeps the job.
            FileSizeLimit full(20);
            const std::string s = r.Run("answer no\n" + m.save + "\nfile " + nc.string());
            EXPECT_TRUE(Has(s, std::string(kEndQuestion) + " -> no")) << s;
            EXPECT_FALSE(fs::exists(nc));
            EXPECT_EQ(CamState().CamMode, m.panel == "cutpanel" ? 1 : 2);
            EXPECT_EQ(Files(r, m), "files=d");
        }
        // Space is back: the tool stands where the first operation left it, the next operation
        // and the save work, and the program holds the two kept operations once each.
        EXPECT_EQ(CamState().CamPositionX, endX);
        EXPECT_EQ(CamState().CamPositionY, endY);
        const std::string t = r.Run(m.operation(2));
        EXPECT_FALSE(Has(t, "warning")) << t;
        EXPECT_EQ(CamState().OperationActive[2], 1);
        const std::string temp = Bytes(TempFile());
        EXPECT_EQ(temp.compare(0, kept.size(), kept), 0);
        EXPECT_NE(temp.compare(0, 3, "001"), 0);
        EXPECT_EQ(temp.find("\n001"), std::string::npos) << "no line of the failed operation";
        EXPECT_EQ(r.Run(m.save + "\nfile " + nc.string()).find("warning"), std::string::npos);
        EXPECT_EQ(CamState().CamMode, 0);
        EXPECT_EQ(Files(r, m), "files=e");
        // Every X of the program lies by the first or the third square, some by each.
        const std::string program = Bytes(nc);
        int first = 0, third = 0, other = 0;
        for (std::size_t at = program.find('X'); at != std::string::npos; at = program.find('X', at + 1)) {
            const double x = std::strtod(program.c_str() + at + 1, nullptr);
            (x > -5 && x < 25 ? first : x > 55 && x < 85 ? third : other) += 1;
        }
        EXPECT_GT(first, 0) << program;
        EXPECT_GT(third, 0) << program;
        EXPECT_EQ(other, 0) << program;
    }
}

TEST(FullDiskJob, TracksTheFileCannotTakeAreReported)
{
    // Room for the NC lines of the next operation but not for its track records: the operation
    // stands, and the user hears that a redraw will not show all of it.
    for (const Machine& m : kMachines) {
        SCOPED_TRACE(m.name);
        ReplayFixture r;
        PreparedJob(m);
        r.Run(Squares() + m.start);
        r.Run(m.operation(0));
        const fs::path tracks = ProgramFolder(Folder::Work) / "CTPT.DAT";
        const std::uintmax_t trackBytes = fs::file_size(tracks);
        {
            FileSizeLimit full(trackBytes + 10);
            const std::string t = r.Run(m.operation(1));
            ASSERT_LT(fs::file_size(TempFile()), trackBytes + 10) << "the NC lines must fit for this case";
            EXPECT_EQ(CamState().OperationActive[1], 1);
            EXPECT_TRUE(Has(t, "warning: 作業ファイル（CTPT.DAT）に書き込めません。")) << t;
        }
        // Space is back: the next operation says nothing.
        EXPECT_FALSE(Has(r.Run(m.operation(2)), "warning")) ;
    }
}

TEST(FullDiskJob, AProgramThatCannotBeSavedLetsTheJobEnd)
{
    for (const Machine& m : kMachines) {
        SCOPED_TRACE(m.name);
        ReplayFixture r;
        const fs::path nc = PreparedJob(m);
        r.Run(Squares() + m.start + "\n" + m.operation(0));
        EXPECT_EQ(Files(r, m), "files=d");
        {
            FileSizeLimit full(20);
            const std::string s = r.Run("answer yes\n" + m.save + "\nfile " + nc.string());
            EXPECT_TRUE(Has(s, std::string(kEndQuestion) + " -> yes")) << s;
        }
        EXPECT_FALSE(fs::exists(nc));
        EXPECT_EQ(CamState().CamMode, 0);
        EXPECT_EQ(Files(r, m), "files=e");
        // A new job starts afresh.
        r.Run(m.start + "\n" + m.operation(1));
        EXPECT_EQ(CamState().OperationActive[0], 1);
    }
}

} // namespace
