// Fuzz target of the file preview's readers: the bytes are read as a DXF file, as a drawing (both
// page choices) and as a symbol file, and each result is fitted and painted on a canvas that only
// counts; nothing faults or hangs, and every record's points lie in the pool.
#include "core/Settings.h"
#include "exchange/CADPanel.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

class CountingCanvas final : public Canvas {
public:
    long calls = 0;
    int Width() const override { return 300; }
    int Height() const override { return 300; }
    void SetPen(Rgb, PenStyle, int) override {}
    void SetPenMode(PenMode) override {}
    PenMode GetPenMode() const override { return PenMode::Copy; }
    void SetBrush(Rgb, bool) override {}
    Rgb PenColour() const override { return {}; }
    PenStyle GetPenStyle() const override { return PenStyle::Solid; }
    int PenWidth() const override { return 1; }
    void MoveTo(int, int) override { ++calls; }
    void LineTo(int, int) override { ++calls; }
    CanvasPoint PenPosition() const override { return {}; }
    void Polyline(const CanvasPoint*, int) override { ++calls; }
    void Polygon(const CanvasPoint*, int) override { ++calls; }
    void Arc(int, int, int, int, int, int, int, int) override { ++calls; }
    void Ellipse(int, int, int, int) override { ++calls; }
    void Rectangle(int, int, int, int) override { ++calls; }
    void FillRect(int, int, int, int, Rgb) override { ++calls; }
    void SetPixel(int, int, Rgb) override { ++calls; }
    void SetFont(const std::string&, int, Rgb) override {}
    void TextOut(int, int, const std::string&) override { ++calls; }
    void TextOutRotated(int, int, int, TextAnchor, bool, const std::string&) override { ++calls; }
    int TextWidth(const std::string& text) override { return static_cast<int>(text.size()); }
};

void Show(CADPanel& panel)
{
    panel.Resize(292, 400);
    panel.AutoScale();
    CountingCanvas canvas;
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
