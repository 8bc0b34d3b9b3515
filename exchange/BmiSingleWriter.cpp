// The single-precision card writer: fixed start cards, the current page's elements, fixed end
// cards. Symbols are written as the lines, circles and arcs of their file.
#include "exchange/Bmi.h"
#include "exchange/BmiFiles.h"
#include "exchange/ExchangeFiles.h"

#include "core/Folders.h"
#include "core/Texts.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "model/StringTable.h"
#include "platform/base/Sjis.h"
#include "view/SymbolFile.h"
#include "view/TextDrawing.h"

#include <cmath>
#include <cstdio>

namespace {

// Run writes the first of these cards, then an MTXT card of its own, then the remaining three, so
// the element cards follow the fourth.
constexpr const char* kStartCards[] = {
    "FLSTCAD TRAIN CADBMI          DAT  .254000E+02   2   2 BMI V1.21",
    "BEGV   0PV     0   1 .000000E+00 .000000E+00 .100000E+01 .000000E+00 .100000E+01",
    "     .000000E+00 .000000E+00 .000000E+00 .100000E+01 .000000E+00 .000000E+00",
    "     .000000E+00 .000000E+01 .000000E+00 .100000E+00 .000000E+00 .000000E+01",
};
// Run writes these in array order after the last element card.
constexpr const char* kEndCards[] = {
    "ENDV   0PV  ",
    "CLOR  14",
    "      18   0 100   0  27   0 100 100  36 100   0   0  54 100 100   0",
    "      37 100   0  33  26   0 100  67  60 100  67  67  52 100  67   0",
    "      25   0  67 100   9   0   0 100  40  67   0  67  63 100 100 100",
    "      36 100   0   0   0   0   0   0",
    "FLENCAD TRAIN CADBMI          DAT",
};
// Dimension writes this same card as the third card of every dimension.
constexpr const char* kTextHeightCard =
    "     .320000E+01 .000000E+00 .000000E+00 .000000E+00 .000000E+00 .000000E+00    ";
// Card cuts each card to this many bytes.
constexpr std::size_t kCardColumns = 80;
constexpr std::size_t kTextColumns = 76;   // of a text card, after its four blanks
// A leader's text longer than this continues on a third card of up to kTextColumns bytes.
constexpr std::size_t kLeaderColumns = 28; // of a leader's text on its second card
// Line counts a line this long or longer whose read-back length falls below it.
constexpr double kShortestLine = 0.0001;   // the shortest line the drawing keeps

// A text as cards hold it: control characters blank (a line end would start a record), cut to
// width on a character boundary.
std::string WrittenText(std::string_view text, std::size_t width)
{
    // Control characters are blanked before the cut, so the width is measured on the text as
    // written.
    return SjisTruncate(ControlCharsToBlanks(text), width);
}

// printf into a string (integers only: no locale is involved).
template <typename... Args>
std::string Format(const char* format, Args... args)
{
    // Long enough for every format in this file.
    char buf[128];
    // snprintf returns the length it would have written, which can exceed the buffer, or a
    // negative value on error.
    const int n = std::snprintf(buf, sizeof buf, format, args...);
    // The length is held to 0..127: a 200-character result keeps its first 127 characters, and an
    // error gives an empty string.
    return std::string(buf, static_cast<std::size_t>(std::max(0, std::min(n, static_cast<int>(sizeof buf) - 1))));
}

// Note uses this to choose between the full-width text card and the single-byte one.
bool HasDoubleByte(std::string_view text)
{
    for (char c : text)
        if (IsSjisLead(c)) return true;
    return false;
}

// The value the reader takes back from a number field.
double AsRead(double value) { return ParseBmiNumber(FormatBmiField(value)).value_or(0.0); }

// Gathers every card in out_ during one Run. notApart_ counts elements that the reader would not
// take back as written. clamped_ is a per-element flag that F sets and Counted resets and reads.
class CardWriter {
public:
    // Only a reference is kept, so the model must outlive the writer.
    explicit CardWriter(const DrawingModel& m) : m_(m) {}

    // The elements written that the reader cannot take back as they are (see BmiSingleFileText).
    int NotWrittenApart() const { return notApart_; }

    // Returns the cards joined by CRLF, in this order: start cards, the current page's elements in
    // slot order, end cards.
    std::string Run()
    {
        Card(kStartCards[0]);
        // 4 + 58 + 5 + 3 gives a 70-column card, placed directly after the first start card.
        Card("MTXT" + Blanks(58) + "91173" + Blanks(3));
        for (std::size_t i = 1; i < std::size(kStartCards); ++i) Card(kStartCards[i]);
        const int page = m_.CurrentPage;
        // Curve and ChainLast move s to a chain's last slot, so the loop's ++s steps past the
        // whole chain.
        for (EntitySlot s = 0; s < m_.EntityCount; ++s) {
            const EntityHeader h = m_.EntityHeaders[static_cast<std::size_t>(s)];
            const std::uint8_t kind = HeaderKind(h);
            // Skipped chains still jump to their last slot; otherwise their continuation slots
            // would be read as elements of their own.
            if (HeaderPage(h) != page || IsDeleted(m_, s) || IsConstructionElement(h)) {
                if (IsChainKind(kind)) s = ChainLast(m_, s);
                continue;
            }
            // A curve counts once as a whole. A hatch writes nothing. A symbol is not wrapped in
            // Counted, because Symbol counts each line, circle and arc it writes.
            if (kind == KindCurve) Counted([&] { s = Curve(s); });
            else if (kind == KindHatch) s = ChainLast(m_, s);
            else if (kind == KindSymbol) Element(h, m_.EntityBodies[static_cast<std::size_t>(s)]);
            else Counted([&] { Element(h, m_.EntityBodies[static_cast<std::size_t>(s)]); });
        }
        for (const char* card : kEndCards) Card(card);
        return std::move(out_);
    }

private:
    // A card never passes column 80 (nor ends inside a two-byte character).
    void Card(std::string_view card)
    {
        // Every card, including the last end card, ends with CRLF.
        out_ += card.substr(0, SjisCutLength(card, kCardColumns));
        out_ += "\r\n";
    }
    // A number field; one that cannot hold the value is noted for the element in hand.
    std::string F(double v)
    {
        // Any one field of the element that cannot hold its value marks the whole element, and the
        // mark lasts until the next Counted.
        if (BmiFieldClamps(v)) clamped_ = true;
        return FormatBmiField(v);
    }
    // Writes one element; one with a value too large for its field is counted with those the
    // reader cannot take back as they are, once.
    template <class Write>
    void Counted(Write&& write)
    {
        // If the write already counted the element itself (Line, Arc, Ellipse or Curve), a clamped
        // field does not add a second count. For example, a line that both collapses and clamps
        // adds 1, not 2.
        const int before = notApart_;
        clamped_ = false;
        write();
        if (clamped_ && notApart_ == before) ++notApart_;
    }
    // A keyword card whose column 8 carries the line type.
    static std::string Keyed(const char* head, int lineType)
    {
        std::string card(head);
        // Index 7 is column 8. Every head passed here is longer than eight characters.
        card[7] = BmiLineTypeCode(lineType);
        return card;
    }

    void Line(int lineType, double x1, double y1, double x2, double y2)
    {
        // The negated comparison also counts a read-back distance that compares false. The card is
        // written either way.
        if (PointDistance(x1, y1, x2, y2) >= kShortestLine &&
            !(PointDistance(AsRead(x1), AsRead(y1), AsRead(x2), AsRead(y2)) >= kShortestLine))
            ++notApart_;
        Card(Keyed("LINE   0   0   0", lineType) + F(x1) + F(y1) + F(x2) + F(y2) + Blanks(16));
    }
    void Circle(int lineType, double cx, double cy, double r)
    {
        // Circles and arcs share the CIRC keyword and differ only in the head's last field: 1
        // here, 2 in Arc.
        Card(Keyed("CIRC   0   0   0   1", lineType) + F(cx) + F(cy) + F(r) + Blanks(24));
    }
    void Arc(int lineType, double cx, double cy, double r, double start, double end)
    {
        // Angles are kept in radians and written in degrees. The arc is counted when start < end
        // holds but does not survive the round trip, for example when both degrees read back as
        // the same value.
        if (start < end && !(AsRead(RadiansToDegrees(start)) < AsRead(RadiansToDegrees(end)))) ++notApart_;
        Card(Keyed("CIRC   0   0   0   2", lineType) + F(cx) + F(cy) + F(r) + F(RadiansToDegrees(start)) +
             F(RadiansToDegrees(end)));
    }

    void Element(EntityHeader h, const EntityBody& b)
    {
        const int lineType = HeaderLineType(h);
        // Reads a double at a byte offset of the body, so consecutive fields are 8 bytes apart.
        auto d = [&](int offset) { return BodyDouble(b, offset); };
        switch (HeaderKind(h)) {
        case KindPoint: Card("PONT" + F(d(0)) + F(d(8)) + Blanks(52)); break;
        case KindLine: Line(lineType, d(0), d(8), d(16), d(24)); break;
        case KindCircle: Circle(lineType, d(0), d(8), d(16)); break;
        case KindArc: Arc(lineType, d(0), d(8), d(16), d(24), d(32)); break;
        // The symbol's name comes from the string table index at offset 32. Its x, y, angle and
        // scale come from offsets 0, 8, 16 and 24.
        case KindSymbol: Symbol(GetString(m_, BodyInt32(b, 32)), d(0), d(8), d(16), d(24)); break;
        case KindEllipse: Ellipse(lineType, b); break;
        case KindLinearDim: Linear(b); break;
        case KindChamferDim: Chamfer(b); break;
        case KindRadiusDim:
        // Radius tells the two kinds apart by kind.
        case KindDiameterDim: Radius(HeaderKind(h), b); break;
        case KindAngleDim: Angle(b); break;
        case KindLegacyDim23:
        // Baseline writes type 9 for kind 23 and 10 for kind 24.
        case KindLegacyDim24: Baseline(HeaderKind(h), b); break;
        case KindNote: Note(b); break;
        case KindLeaderNote: Leader(b); break;
        default: break;
        }
    }

    void Symbol(const std::string& name, double x, double y, double angle, double scale)
    {
        // The symbol file is read again for each symbol element. When the read fails, nothing is
        // written or counted.
        const SymbolFileContents file = ReadSymbolFile(SymbolPath(name));
        if (file.status != SymbolFileStatus::Ok) return;
        for (const SymbolRecord& record : file.records) {
            if (!IsSymbolElement(record.kind)) continue;
            // Each record is moved by the symbol's position, angle and scale before it is written.
            const SymbolRecord r = PlaceSymbolRecord(record, {x, y, angle, scale});
            switch (r.kind) {
            // Each record is counted apart, so one symbol can add several to the count.
            case SymbolLine: Counted([&] { Line(r.lineType, r.v[0], r.v[1], r.v[2], r.v[3]); }); break;
            case SymbolCircle: Counted([&] { Circle(r.lineType, r.v[0], r.v[1], r.v[2]); }); break;
            case SymbolArc: Counted([&] { Arc(r.lineType, r.v[0], r.v[1], r.v[2], r.v[3], r.v[4]); }); break;
            default: break;
            }
        }
    }

    // Points at the start and end parameters.
    void Ellipse(int lineType, const EntityBody& b)
    {
        const double cx = BodyDouble(b, 0), cy = BodyDouble(b, 8), rotation = BodyDouble(b, 16);
        const double a = BodyDouble(b, 24), bb = BodyDouble(b, 32);
        // Takes the point (a·cos t, b·sin t), turns it by rotation and moves it to the centre.
        // With t = 0 and rotation 0 it gives (cx + a, cy).
        auto at = [&](double t, double* x, double* y) {
            const double u = a * std::cos(t), v = bb * std::sin(t);
            *x = cx + u * std::cos(rotation) - v * std::sin(rotation);
            *y = cy + u * std::sin(rotation) + v * std::cos(rotation);
        };
        double sx = 0, sy = 0, ex = 0, ey = 0;
        at(BodyDouble(b, 40), &sx, &sy);
        at(BodyDouble(b, 48), &ex, &ey);
        // A part of an ellipse whose ends come out as one point comes back whole.
        const bool part = BodyDouble(b, 48) - BodyDouble(b, 40) < kTwoPi;
        // The ellipse is counted when its true end points differ but their written fields are
        // equal.
        if (part && (sx != ex || sy != ey) && F(sx) == F(ex) && F(sy) == F(ey)) ++notApart_;
        // The axes are written as full lengths (2a and 2b) and the rotation in degrees.
        Card(Keyed("ELPS   0   0   0", lineType) + F(2 * a) + F(2 * bb) + F(RadiansToDegrees(rotation)) + "       0");
        Card("    " + F(cx) + F(cy) + F(sx) + F(sy) + F(ex) + F(ey));
    }

    EntitySlot Curve(EntitySlot first)
    {
        const EntitySlot last = ChainLast(m_, first);
        int n = 0;
        // n is the number of points over all slots of the chain, and it goes into the header card.
        for (EntitySlot s = first; s <= last; ++s) n += SlotItemCount(m_.EntityHeaders[static_cast<std::size_t>(s)]);
        const int lineType = HeaderLineType(m_.EntityHeaders[static_cast<std::size_t>(first)]);
        // The card carries n and n − 1 in three-column fields.
        Card(Keyed(Format("SPLN   0   0   0   1  10 %3i   0 .000000E+00   1 %3i .000000E+00 .100000E+01    ", n, n - 1)
                       .c_str(),
                   lineType));
        bool apart = true;
        std::string previous; // the last point's two fields
        double px = 0, py = 0;
        for (EntitySlot s = first; s <= last; ++s) {
            const EntityHeader h = m_.EntityHeaders[static_cast<std::size_t>(s)];
            const EntityBody& b = m_.EntityBodies[static_cast<std::size_t>(s)];
            for (int i = 0; i < SlotItemCount(h); ++i) {
                // A slot stores its x values as floats 4 bytes apart from offset 0, and its y
                // values from offset 32.
                const double x = BodyFloat(b, 4 * i), y = BodyFloat(b, 32 + 4 * i);
                const std::string fields = F(x) + F(y);
                // The first point has no predecessor to compare with. Any two consecutive points
                // that differ but write the same fields mark the curve, and the curve is counted
                // once at the end.
                if (!previous.empty() && fields == previous && (x != px || y != py)) apart = false;
                previous = fields;
                px = x;
                py = y;
                Card("    " + fields + Blanks(52));
            }
        }
        if (!apart) ++notApart_;
        // Two all-zero cards close the curve.
        for (int i = 0; i < 2; ++i) Card("     .000000E+00 .000000E+00 .000000E+00 .000000E+00" + Blanks(28));
        return last;
    }

    // ---- dimensions: card 1, card 2, the text-height card, the text card ----

    void Dimension(const std::string& first, const std::string& second, const std::string& text)
    {
        Card(first);
        Card(second);
        Card(kTextHeightCard);
        // The text card is padded or cut to kTextColumns.
        Card("    " + BmiLeft(text, kTextColumns));
    }
    // A dimension's text as its text card holds it.
    std::string Text(const EntityBody& b, int offset) const
    {
        return WrittenText(GetString(m_, BodyInt32(b, offset)), kTextColumns);
    }
    static int Chars(std::string_view text) { return StrokeTextLength(text); }
    static double W(const EntityBody& b, int word) { return BodyFloat(b, 4 * word); }

    void Linear(const EntityBody& b)
    {
        std::string text = GetString(m_, BodyInt32(b, 40));
        const std::int32_t lower = BodyInt32(b, 48);
        // When the index at 48 is neither -1 nor 0, the text gains "[", that string, "$" and the
        // string at index 44. The cut happens after this.
        if (lower != -1 && lower != 0) text += "[" + GetString(m_, lower) + "$" + GetString(m_, BodyInt32(b, 44));
        text = WrittenText(text, kTextColumns);
        // The written value is the absolute difference of words 4 and 2.
        const double value = std::fabs(W(b, 4) - W(b, 2));
        Dimension(Format("DIMI%4i 0 0   0 1 0%4i   1   1   5   5 1 1", 1, Chars(text)) + F(W(b, 0) + 0.01) +
                      F(W(b, 1) + 0.01) + F(value),
                  "    " + F(W(b, 2)) + F(W(b, 3)) + F(W(b, 4)) + F(W(b, 5)) + F(W(b, 6)) + F(W(b, 7)) + "    ", text);
    }

    void Chamfer(const EntityBody& b)
    {
        const std::string text = Text(b, 40);
        const double px = W(b, 0), py = W(b, 1), dx = W(b, 6), dy = W(b, 7);
        double ix = 0, iy = 0;
        // Intersects the measured segment (words 2..5) with a line from the text point toward (px
        // − 100·dx, py + 100·dy). The intersection goes on the second card.
        IntersectLineLine(W(b, 2), W(b, 3), W(b, 4), W(b, 5), px, py, px - 100 * dx, py + 100 * dy, &ix, &iy);
        const double length = PointDistance(W(b, 2), W(b, 3), W(b, 4), W(b, 5));
        // The third field is the segment length times cos 45°; a length of 10 gives about 7.071.
        Dimension(Format("DIMI  11 0 0   0 1 0%4i   0   1   0   0 0 0", Chars(text)) + F(px) + F(py) +
                      F(std::cos(kPi / 4) * length),
                  "    " + BmiLeft(F(ix) + F(iy) + F(dx) + F(dy), 76), text);
    }

    void Radius(std::uint8_t kind, const EntityBody& b)
    {
        const std::string text = Text(b, 32);
        const double px = W(b, 0), py = W(b, 1), cx = W(b, 2), cy = W(b, 3), r = W(b, 4);
        std::string first = Format("DIMI   5 0 0   0 1 0%4i   0   1   0   0 0 0", Chars(text));
        // Index 7 holds the 5 of "   5"; a diameter dimension writes 6 there.
        if (kind == KindDiameterDim) first[7] = '6';
        // Bytes 28..31 are the "   1" field. A text point outside the circle turns it into "   2".
        if (PointDistance(cx, cy, px, py) > r) first.replace(28, 4, "   2");
        // The direction from the centre to the text point, converted through its pseudo-angle to
        // degrees.
        const double direction = RadiansToDegrees(PseudoAngleToAngle(PseudoAngleOfDirection(cx, cy, px, py)));
        Dimension(first + F(px) + F(py) + F(r), "    " + BmiLeft(F(cx) + F(cy) + F(r) + F(direction), 76), text);
    }

    void Angle(const EntityBody& b)
    {
        const std::string text = Text(b, 40);
        const double vx = W(b, 2), vy = W(b, 3), a1 = W(b, 4), a2 = W(b, 5), d1 = W(b, 6), d2 = W(b, 7);
        // The third field is the swept angle |a2 − a1| in degrees. The second card holds the ends
        // of the two extensions, at distances d1 and d2 from the vertex along a1 and a2.
        Dimension(Format("DIMI   7 0 0   0 1 0%4i   1   1   5   5 1 1", Chars(text)) + F(W(b, 0)) + F(W(b, 1)) +
                      F(RadiansToDegrees(std::fabs(a2 - a1))),
                  "    " + F(vx + d1 * std::cos(a1)) + F(vy + d1 * std::sin(a1)) + F(vx + d2 * std::cos(a2)) +
                      F(vy + d2 * std::sin(a2)) + F(RadiansToDegrees(a1)) + F(RadiansToDegrees(a2)) + "    ",
                  text);
    }

    void Baseline(std::uint8_t kind, const EntityBody& b)
    {
        const std::string text = Text(b, 36);
        const int type = kind == KindLegacyDim23 ? 9 : 10;
        const double w0 = W(b, 0), w1 = W(b, 1), w2 = W(b, 2), w3 = W(b, 3);
        // Type 9 offsets w0 by 0.1 and puts ±1 in the sixth field (−1 when w1 <= w3). Type 10
        // offsets w1 and puts the sign in the fifth field, from w0 <= w2.
        const std::string second =
            type == 9 ? F(w0 + 0.1) + F(w1) + F(w2) + F(w3) + F(0) + F(w1 <= w3 ? -1 : 1)
                      : F(w0) + F(w1 + 0.1) + F(w2) + F(w3) + F(w0 <= w2 ? -1 : 1) + F(0);
        Dimension(Format("DIMI%4i 0 0   0 1 0%4i   0   0   5   5 1 1", type, Chars(text)) + F(w0) + F(w1) + F(W(b, 6)),
                  "    " + second + "    ", text);
    }

    // The angle field holds tenths of a degree in six columns: the angle is taken within one turn.
    void Note(const EntityBody& b)
    {
        std::string text = ControlCharsToBlanks(GetString(m_, BodyInt32(b, 16)));
        // fmod keeps the sign: 725° gives 5 and then 50 tenths, while −30° gives −300 tenths. A
        // non-finite angle is written as 0.
        const double degrees = std::fmod(RadiansToDegrees(W(b, 2)), 360.0);
        const int tenths = std::isfinite(degrees) ? static_cast<int>(degrees * 10) : 0;
        std::string first;
        // Two-byte text is made full width and its length is written as "1" plus three digits.
        // Single-byte text writes its byte count in four columns.
        if (HasDoubleByte(text)) {
            text = SjisTruncate(ToFullWidthText(text), kTextColumns);
            first = Format("SUPT   1   0   0   11%03i%6i", Chars(text), tenths);
        } else {
            text = SjisTruncate(text, kTextColumns);
            first = Format("SUPT   1   0   0   1%4i%6i", static_cast<int>(text.size()), tenths);
        }
        Card(BmiLeft(first + F(W(b, 3)) + F(W(b, 0)) + F(W(b, 1)), kTextColumns));
        Card("    " + BmiLeft(text, kTextColumns));
    }

    void Leader(const EntityBody& b)
    {
        // The text is cut to a head of at most 28 bytes plus at most 76 more, each cut on a
        // character boundary. For example, 120 ASCII bytes become 28 + 76 = 104.
        std::string text = ToFullWidthText(ControlCharsToBlanks(GetString(m_, BodyInt32(b, 16))));
        const std::size_t head = SjisCutLength(text, kLeaderColumns);
        text.resize(head + SjisCutLength(std::string_view(text).substr(head), kTextColumns));
        const double ex = W(b, 0), ey = W(b, 1), ax = W(b, 2), ay = W(b, 3);
        Card(Format("AROW   0   0   01%03i", Chars(text)) + F(ax) + F(ay) + F(ex) + F(ey) + "   1   1    ");
        Card("     .000000E+00 .000000E+00" + F(ex) + F(ey) + BmiLeft(text.substr(0, head), kLeaderColumns));
        // The third card is written only when text runs past the head.
        if (head < text.size()) Card("    " + BmiLeft(text.substr(head), kTextColumns));
    }

    const DrawingModel& m_;
    std::string out_;
    // The total over the whole Run, which NotWrittenApart reports.
    int notApart_ = 0;
    bool clamped_ = false; // a field of the element in hand could not hold its value
};

} // namespace

std::string BmiSingleFileText(const DrawingModel& m, int* notWrittenApart)
{
    CardWriter writer(m);
    std::string text = writer.Run();
    // A null pointer discards the count, and the text is returned in either case.
    if (notWrittenApart) *notWrittenApart = writer.NotWrittenApart();
    return text;
}

std::string BmiDigitsMessage(int notWrittenApart)
{
    // The count is placed between the message's two fixed parts.
    return "ＢＭＩの桁数では書き分けられない要素が" + std::to_string(notWrittenApart) + "個あります。";
}
