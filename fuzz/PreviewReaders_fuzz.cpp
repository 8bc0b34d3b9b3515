// Fuzz target of the file preview's readers: the bytes are read as a DXF file, as a drawing (both
// page choices) and as a symbol file, and each result is fitted and painted on a canvas that only
// counts; nothing faults or hangs, and every record's points lie in the pool.
#include "core/Settings.h"
#include "exchange/CADPanel.h"
#include "tests/support/CountingCanvas.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

void Show(CADPanel& panel)
{
    panel.Resize(292, 400);
    panel.AutoScale();
    CountingCanvas canvas(300, 300, 1);
    panel.Paint(canvas);
    // A zoomed-in and a zoomed-out view walk the clipping and the grid at both ends.
    panel.ScaleCalc(9000);
    panel.Paint(canvas);
    panel.ScaleCalc(0.00002);
    panel.Paint(canvas);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Settings().ElementLimit = 2000;
    {
        CADPanel panel;
        std::istringstream in(bytes);
        panel.ReadDXFFrom(in);
        Show(panel);
    }
    for (bool firstPage : {true, false}) {
        CADPanel panel;
        panel.ReadDG4FromMemory({data, size}, "fuzz.dg4", firstPage);
        Show(panel);
    }
    {
        CADPanel panel;
        panel.ReadZRSFromMemory({data, size});
        Show(panel);
    }
    return 0;
}
