// The contour list as the tracer left it: printed, or written as the 52-byte records that the
// coreless wire cut writes.
#include "drafting/ContourList.h"
#include "drafting/ContourTracer.h"
#include "platform/base/AtomicFile.h"
#include "tools/replay/DirectiveGroups.h"
#include "tools/replay/Directives.h"
#include "tools/replay/ScriptWords.h"

#include <algorithm>
#include <string>

namespace {

// The tracer's count is clamped to 0..ContourCapacity before it is used as a loop bound. A count
// of -1 reads no records, and a count above capacity reads only capacity records.
int RecordCount() { return std::min(std::max(ContourList().ContourCount, 0), ContourCapacity); }

void Contour(DirectiveCall& c)
{
    c.Expect(0);
    const ContourWalkRecord& walk = ContourWalk();
    // The header shows the raw, unclamped count together with the walk's result and active flag.
    // If the record lines that follow are fewer than the count, the count was clamped.
    c.session.Out().Line("contour " + std::to_string(ContourList().ContourCount) + " " +
                         std::to_string(walk.ContourWalkResult) + " " + std::to_string(walk.ContourWalkActive));
    for (int i = 0; i < RecordCount(); ++i) {
        const ContourRecord& r = ContourList().ContourElements[static_cast<std::size_t>(i)];
        std::string line = std::to_string(r.kind) + " " + std::to_string(r.entity) + " " + std::to_string(r.note);
        for (double g : {r.g1, r.g2, r.g3, r.g4, r.g5}) line += " " + NumberText(g);
        c.session.Out().Line(line);
    }
}

void ContourBinary(DirectiveCall& c)
{
    c.Expect(1);
    std::string bytes;
    for (int i = 0; i < RecordCount(); ++i) {
        // The encoded records are joined in list order with no header, so the file's length is the
        // record count times the encoded record size.
        const auto record = EncodeContourRecord(ContourList().ContourElements[static_cast<std::size_t>(i)]);
        bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
    }
    // The bytes are written atomically to the path, and a write that fails becomes a script error.
    if (!WriteFileAtomically(c.Word(0), bytes)) throw ScriptError("contour-bin: cannot write " + c.Word(0));
}

} // namespace

void RegisterContourDirectives()
{
    AddDirective("contour", &Contour);
    AddDirective("contour-bin", &ContourBinary);
}
