/*
 * Writes the preview as JSON text: the result and view state (scale, offset, centre, dimension
 * scale), the layer names, then one object per record with its kind, pen, colour, layer, points,
 * reals, closed flag, arrow types and text. The result, layer names and texts go through AppendHex
 * rather than plain quoting. How many of P1..P4 and V[] each record writes comes from PointCount
 * and RealCount for its kind, while hatches and splines write their whole point list instead.
 */
#include "exchange/CADPanelDump.h"

#include "platform/base/JsonText.h"

namespace {

// The reals each kind keeps, in the order of its fields.
int RealCount(int kind)
{
    // Counts V[] entries from V[0]. Kinds not listed write an empty values array.
    switch (kind) {
    case etCircle:
    case etDim:
    case etDimPie:
    case etDimCf:
    case etBaln: return 1;
    case etArc: return 3;
    case etElps: return 5;
    case etDimR:
    case etDimRin:
    case etText: return 2;
    case etDimA: return 4;
    default: return 0;
    }
}

// Points P1..P4 each kind has.
int PointCount(int kind)
{
    // Kinds not listed, hatches and splines among them, take their points from elsewhere or write
    // none.
    switch (kind) {
    case etPoint:
    case etCircle:
    case etArc:
    case etElps:
    case etText: return 1;
    case etLine:
    case etDimPie:
    case etDimR:
    case etDimRin:
    case etDimA:
    case etArrow:
    case etSecAr1:
    case etBaln: return 2;
    case etDim:
    case etDimCf:
    case etSecAr2: return 3;
    case etSolid:
    case etSecAr3: return 4;
    default: return 0;
    }
}

void AppendPoint(std::string& out, const TDPoint& p)
{
    out += "[";
    AppendDouble(out, p.X);
    out += ",";
    AppendDouble(out, p.Y);
    out += "]";
}

} // namespace

std::string DumpPreviewJson(const CADPanel& panel, const std::string& result)
{
    std::string out = "{";
    AppendKey(out, "result");
    AppendHex(out, result);
    out += ",\n";
    AppendKey(out, "scale");
    AppendDouble(out, panel.FScale);
    out += ",\n";
    AppendKey(out, "offset");
    out += "[" + std::to_string(panel.FOffsetX) + "," + std::to_string(panel.FOffsetY) + "],\n";
    AppendKey(out, "centre");
    out += "[" + std::to_string(panel.FCenterX) + "," + std::to_string(panel.FCenterY) + "],\n";
    AppendKey(out, "dim_scale");
    AppendDouble(out, panel.DimScale());
    out += ",\n";
    AppendKey(out, "layers");
    out += "[";
    for (std::size_t i = 0; i < panel.GetLayerList().size(); ++i) {
        if (i) out += ",";
        AppendHex(out, panel.GetLayerList()[i]);
    }
    out += "],\n";
    AppendKey(out, "records");
    out += "[";
    for (std::int32_t i = 0; i < panel.RecordLength(); ++i) {
        const TDrawBase& r = panel.Record(i);
        // Each record begins on its own indented line, with a comma before every record but the
        // first.
        out += i ? ",\n  {" : "\n  {";
        AppendKey(out, "kind");
        out += std::string("\"") + EntitieName(r.Kind) + "\",";
        AppendKey(out, "style");
        out += std::to_string(r.PenStyle) + ",";
        AppendKey(out, "width");
        out += std::to_string(r.PenWidth) + ",";
        AppendKey(out, "color");
        const Rgb c = RgbOf(r.Color);
        out += "[" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "],";
        AppendKey(out, "layer");
        out += std::to_string(r.Layer) + ",";
        AppendKey(out, "points");
        out += "[";
        // A negative List writes an empty points array.
        if (r.Kind == etHatch || r.Kind == etSpln) {
            if (r.List >= 0) {
                const TArrayDPoint& list = panel.PointList(r.List);
                for (std::size_t p = 0; p < list.size(); ++p) {
                    if (p) out += ",";
                    AppendPoint(out, list[p]);
                }
            }
        } else {
            const std::int32_t ids[4] = {r.P1, r.P2, r.P3, r.P4};
            for (int p = 0; p < PointCount(r.Kind); ++p) {
                if (p) out += ",";
                TDPoint pt;
                // Each point id is resolved through GetPoint, so only the first PointCount ids are
                // looked up.
                panel.GetPoint(ids[p], pt);
                AppendPoint(out, pt);
            }
        }
        out += "],";
        AppendKey(out, "values");
        out += "[";
        for (int v = 0; v < RealCount(r.Kind); ++v) {
            if (v) out += ",";
            AppendDouble(out, r.V[v]);
        }
        out += "],";
        AppendKey(out, "closed");
        out += std::to_string(r.Closed) + ",";
        AppendKey(out, "arrows");
        out += "[" + std::to_string(r.Arrow1) + "," + std::to_string(r.Arrow2) + "],";
        AppendKey(out, "text");
        AppendHex(out, r.Text);
        out += "}";
    }
    out += "]\n}\n";
    return out;
}
