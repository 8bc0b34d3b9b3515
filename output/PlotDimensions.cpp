/*
 * Feeds the shared dimension and note drawer into the plot primitives. Lines, arcs and circles go
 * out with the stroke pen and line type 0, and texts with the text pen. Mark writes nothing and
 * InView accepts every point, so the paper clipping is left to the primitives. Each call that
 * plots returns 1, and Mark returns 0.
 */
#include "output/PlotDimensions.h"

#include "core/Settings.h"
#include "model/EntityStore.h"
#include "output/PlotPrimitives.h"
#include "view/DimensionDrawers.h"
#include "view/DrawingView.h"

namespace {

class PlotDimensionOutput final : public DimensionOutput {
public:
    PlotDimensionOutput(const DrawingView& window, std::uint8_t strokePen, std::uint8_t textPen)
        : w_(window), strokePen_(strokePen), textPen_(textPen)
    {
    }
    int Line(double x1, double y1, double x2, double y2) override
    {
        PlotLine(w_, strokePen_, 0, x1, y1, x2, y2);
        return 1;
    }
    int Arc(double cx, double cy, double r, double start, double end) override
    {
        PlotArc(w_, strokePen_, 0, cx, cy, r, start, end);
        return 1;
    }
    int Circle(double cx, double cy, double r) override
    {
        PlotCircle(w_, strokePen_, 0, cx, cy, r);
        return 1;
    }
    int Text(bool slant, std::string_view text, double x, double y, double angle, double height) override
    {
        PlotText(w_, textPen_, slant, text, x, y, angle, height);
        return 1;
    }
    int Mark(double, double) override { return 0; }
    bool InView(double, double) override { return true; }
    bool HeadsFromEndPoint() const override { return true; }

private:
    const DrawingView& w_;
    std::uint8_t strokePen_, textPen_;
};

} // namespace

void PlotDimensionOrNote(const DrawingView& window, EntityHeader header, const EntityBody& body)
{
    const SettingsBlock& s = Settings();
    int textPen = s.DefPenText;
    // Only a note with a pen of its own overrides the default text pen; dimensions always use
    // DefPenText.
    if (HeaderKind(header) == KindNote && HeaderPen(header) != 0) textPen = HeaderPen(header);
    PlotDimensionOutput out(window, static_cast<std::uint8_t>(s.DefPenDim), static_cast<std::uint8_t>(textPen));
    DrawDimensionOrNote(window, out, header, body);
}
