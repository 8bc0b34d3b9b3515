// Fuzz target of the drawing-file reader: any bytes load without a crash, a sanitizer report or a
// read outside the data, and whatever loads saves as a canonical file (writing it, reading it
// back and writing again gives the same bytes). The dump of the loaded drawing is built as well.
#include "core/Settings.h"
#include "model/DrawingFile.h"
#include "model/DrawingFileDump.h"
#include "model/DrawingModel.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

namespace {

// Small enough that the fuzzer reaches the capacity stop of both tables.
constexpr std::int32_t kElements = 300;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    DrawingModel first(kElements, StringLimitFor(kElements));
    DrawingReadResult r;
    ReadDrawingFromMemory(first, bytes, "fuzz.dg1", true, &r);
    if (!r.ok) return 0;
    (void)DumpDrawingJson(first, r.format);

    const std::string written = EncodeDrawing(first);
    DrawingModel second(kElements, StringLimitFor(kElements));
    const std::span<const std::uint8_t> again(reinterpret_cast<const std::uint8_t*>(written.data()), written.size());
    ReadDrawingFromMemory(second, again, "fuzz.DG4", true, &r);
    if (!r.ok || r.damaged || EncodeDrawing(second) != written) std::abort();
    return 0;
}
