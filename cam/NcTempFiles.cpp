#include "cam/NcTempFiles.h"

#include "engine/NeighbourServices.h"
#include "core/CommandState.h"
#include "platform/base/OwnedFile.h"
#include "platform/base/WorkFiles.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <unistd.h>

namespace {

// The open files of the job: closed when the last copy of a handle goes (also when the program's
// state is reset).
struct NcTempFileState {
    std::array<std::shared_ptr<std::FILE>, 2> file;
    std::array<bool, 2> job{};    // the job has the file (its handle may be gone after a failure)
    std::array<long, 2> kept{};   // bytes of the lines of the operations ended so far
    std::array<bool, 2> failed{}; // a line written since then was not taken
    std::set<int> unwritable;     // operations that wrote a number the post cannot write
};

NcTempFileState& TempState() { return CommandState<NcTempFileState>(); }
std::size_t IndexOf(NcProgram p) { return p == NcProgram::Main ? 0 : 1; }
std::shared_ptr<std::FILE>& FileOf(NcProgram p) { return TempState().file[IndexOf(p)]; }

const char* FileName(NcProgram p) { return p == NcProgram::Main ? "NCDATA.OUT" : "NCDATA2.OUT"; }

bool Write(NcProgram p, std::string_view a, std::string_view b)
{
    std::FILE* f = FileOf(p).get();
    if (!f) {
        TempState().failed[IndexOf(p)] = true;
        return false;
    }
    // An empty view may hold no buffer at all, and fwrite takes none.
    auto put = [f](std::string_view s) { return s.empty() || std::fwrite(s.data(), 1, s.size(), f) == s.size(); };
    const bool ok = put(a) && put(b);
    const bool written = std::fputc('\n', f) != EOF && ok;
    if (!written) TempState().failed[IndexOf(p)] = true;
    return written;
}

// Whether the file holds every line written to it: what the stream still buffers is handed over.
bool Sound(NcProgram p)
{
    std::FILE* f = FileOf(p).get();
    if (!f || std::fflush(f) != 0 || std::ferror(f) != 0) TempState().failed[IndexOf(p)] = true;
    return !TempState().failed[IndexOf(p)];
}

// After a failed write: the stream is given up (with whatever it could not hand over), the file
// cut back to the lines kept and opened again at its end, so that the next operation starts on a
// clean line. False when the file cannot be cut or opened; the next write or read tries again.
bool CutBack(NcProgram p)
{
    NcTempFileState& s = TempState();
    const std::size_t i = IndexOf(p);
    // The file the job opened, never whatever its name leads to now.
    const int fd = FileOf(p) ? ::dup(::fileno(FileOf(p).get())) : -1;
    FileOf(p).reset();
    if (fd < 0) return false;
    std::FILE* f = nullptr;
    if (::ftruncate(fd, static_cast<off_t>(s.kept[i])) != 0 || !(f = ::fdopen(fd, "r+b"))) {
        ::close(fd);
        return false;
    }
    FileOf(p).reset(f, &std::fclose);
    if (std::fseek(f, 0, SEEK_END) != 0 || std::ftell(f) != s.kept[i]) {
        FileOf(p).reset();
        return false;
    }
    s.failed[i] = false;
    return true;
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
    TempState().unwritable.clear();
    for (NcProgram p : {NcProgram::Main, NcProgram::CutOff}) {
        if (p == NcProgram::CutOff && !cutOff) continue;
        if (std::FILE* f = OpenOwnedStream(WorkFilePath(FileName(p)), OwnedOpen::Empty)) FileOf(p).reset(f, &std::fclose);
        if (!FileOf(p)) {
            CloseNcTempFiles();
            return false;
        }
        TempState().job[IndexOf(p)] = true;
    }
    return true;
}

void CloseNcTempFiles()
{
    NcTempFileState& s = TempState();
    for (NcProgram p : {NcProgram::Main, NcProgram::CutOff}) FileOf(p).reset();
    s.job = {};
    s.kept = {};
    s.failed = {};
}

bool NcTempFileOpen(NcProgram program) { return TempState().job[IndexOf(program)]; }

std::string KeepNcTempLines()
{
    NcTempFileState& s = TempState();
    std::string unwritten;
    for (NcProgram p : {NcProgram::Main, NcProgram::CutOff})
        if (s.job[IndexOf(p)] && !Sound(p)) unwritten += std::string(unwritten.empty() ? "" : " / ") + FileName(p);
    for (NcProgram p : {NcProgram::Main, NcProgram::CutOff}) {
        if (!s.job[IndexOf(p)]) continue;
        if (unwritten.empty())
            s.kept[IndexOf(p)] = std::ftell(FileOf(p).get());
        else
            CutBack(p);
    }
    return unwritten;
}

void MarkUnwritableNcNumber() { TempState().unwritable.insert(CamState().OperationCount); }

bool NcTempHoldsUnwritable()
{
    const CamJobState& job = CamState();
    for (const int n : TempState().unwritable)
        if (n < 0 || n >= static_cast<int>(job.OperationActive.size()) || job.OperationActive[static_cast<std::size_t>(n)] != 0)
            return true;
    return false;
}

void WriteNcTemp(NcProgram program, std::string_view text) { Write(program, NcLineKey(), text); }
bool WriteNcTempRaw(NcProgram program, std::string_view line) { return Write(program, line, {}); }

bool FlushNcTemp(NcProgram program) { return Sound(program); }

void NcTempLineLost(NcProgram program) { TempState().failed[IndexOf(program)] = true; }

std::optional<std::string> ReadNcTemp(NcProgram program)
{
    if (!TempState().job[IndexOf(program)]) return std::nullopt;
    // Lines the file did not take are no lines of the program: the file is cut back to the
    // operations kept.
    if (!Sound(program) && !CutBack(program)) return std::nullopt;
    std::FILE* f = FileOf(program).get();
    if (std::fseek(f, 0, SEEK_SET) != 0) return std::nullopt;
    std::string text;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    std::clearerr(f);
    // Later lines are appended at the end again.
    std::fseek(f, 0, SEEK_END);
    if (failed) return std::nullopt;
    return text;
}
