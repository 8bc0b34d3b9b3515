#include "cam/NcTempFiles.h"

#include "engine/NeighbourServices.h"
#include "core/CommandState.h"
#include "platform/base/ProgramFolders.h"

#include <array>
#include <cstdio>
#include <memory>
#include <set>

namespace {

// The open files of the job: closed when the last copy of a handle goes (also when the program's
// state is reset).
struct NcTempFileState {
    std::array<std::shared_ptr<std::FILE>, 2> file;
    std::set<int> unwritable; // operations that wrote a number the post cannot write
};

std::shared_ptr<std::FILE>& FileOf(NcProgram p)
{
    return CommandState<NcTempFileState>().file[p == NcProgram::Main ? 0 : 1];
}

const char* FileName(NcProgram p) { return p == NcProgram::Main ? "NCDATA.OUT" : "NCDATA2.OUT"; }

bool Write(NcProgram p, std::string_view a, std::string_view b)
{
    std::FILE* f = FileOf(p).get();
    if (!f) return false;
    // An empty view may hold no buffer at all, and fwrite takes none.
    auto put = [f](std::string_view s) { return s.empty() || std::fwrite(s.data(), 1, s.size(), f) == s.size(); };
    const bool ok = put(a) && put(b);
    return std::fputc('\n', f) != EOF && ok;
}

} // namespace

std::string NcLineKey()
{
    char key[16];
    std::snprintf(key, sizeof key, "%03i", static_cast<int>(CamState().OperationCount));
    return key;
}

bool OpenNcTempFiles(bool cutOff)
{
    CloseNcTempFiles();
    CommandState<NcTempFileState>().unwritable.clear();
    const std::filesystem::path work = ProgramFolder(Folder::Work);
    for (NcProgram p : {NcProgram::Main, NcProgram::CutOff}) {
        if (p == NcProgram::CutOff && !cutOff) continue;
        if (std::FILE* f = std::fopen((work / FileName(p)).c_str(), "w+b")) FileOf(p).reset(f, &std::fclose);
        if (!FileOf(p)) {
            CloseNcTempFiles();
            return false;
        }
    }
    return true;
}

void CloseNcTempFiles()
{
    for (NcProgram p : {NcProgram::Main, NcProgram::CutOff}) FileOf(p).reset();
}

bool NcTempFileOpen(NcProgram program) { return FileOf(program) != nullptr; }

void MarkUnwritableNcNumber() { CommandState<NcTempFileState>().unwritable.insert(CamState().OperationCount); }

bool NcTempHoldsUnwritable()
{
    const CamJobState& job = CamState();
    for (const int n : CommandState<NcTempFileState>().unwritable)
        if (n < 0 || n >= static_cast<int>(job.OperationActive.size()) || job.OperationActive[static_cast<std::size_t>(n)] != 0)
            return true;
    return false;
}

void WriteNcTemp(NcProgram program, std::string_view text) { Write(program, NcLineKey(), text); }
bool WriteNcTempRaw(NcProgram program, std::string_view line) { return Write(program, line, {}); }

bool FlushNcTemp(NcProgram program)
{
    std::FILE* f = FileOf(program).get();
    return f && std::fflush(f) == 0 && std::ferror(f) == 0;
}

std::optional<std::string> ReadNcTemp(NcProgram program)
{
    std::FILE* f = FileOf(program).get();
    if (!f || std::fflush(f) != 0 || std::fseek(f, 0, SEEK_SET) != 0) return std::nullopt;
    std::string text;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    // Later lines are appended at the end again.
    std::fseek(f, 0, SEEK_END);
    if (failed) return std::nullopt;
    return text;
}
