// The double-precision keyword file: a record is a keyword line followed by attribute lines
// " KEYW value" (values from column 7).
#include "exchange/Bmi.h"
#include "exchange/BmiFiles.h"
#include "exchange/ExchangeFiles.h"
#include "exchange/ImportCapacity.h"

#include "core/Settings.h"
#include "core/Texts.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "model/StringTable.h"
#include "platform/base/UserServices.h"

#include <cmath>

namespace {

// Written verbatim at the head of every double-precision export, ahead of the elements; the reader
// skips these keywords, as it acts only on LINE, CIRC and DIMI and passes over lines starting with
// a blank outside a record.
constexpr const char* kStartLines[] = {
    "********** BMI DOUBLE DATA FORMAT **********",
    "FLST",
    " GRPN CAD",
    " USER TRAIN",
    " PNFN CADBMI          DAT",
    " UNIT +2.540000000000000E+001",
    " DIME 2",
    " CORD 2",
    " VERS  BMI V4.0",
    "MTXT",
    " TEXT",
    " DATE 99058",
    "BEGV",
    " VWNO 0",
    " VWID PV",
    " TYPE 0",
    " IFEX 1",
    " VSCL +1.000000000000000E+000",
    " PAIX +0.000000000000000E+000,+0.000000000000000E+000",
    " COSX +1.000000000000000E+000,+0.000000000000000E+000",
    " VORG +0.000000000000000E+000,+0.000000000000000E+000,+0.000000000000000E+000",
    " XARY +1.000000000000000E+000,+0.000000000000000E+000,+0.000000000000000E+000",
    " YARY +0.000000000000000E+000,+1.000000000000000E+000,+0.000000000000000E+000",
    " ZARY +0.000000000000000E+000,+0.000000000000000E+000,+1.000000000000000E+000",
};
// Closes the file after the last element; the "FLEN" line is what the reader takes as the proper
// end of the file.
constexpr const char* kEndLines[] = {"ENDV", " VWNO 0", " VWID PV", "FLEN", " GRPN CAD", " USER TRAIN",
                                     " PNFN CADBMI          DAT"};

// Width of one real as FormatBmwReal writes it: sign, digit, point, 15 digits, E, exponent sign
// and 3 digits, as in "+1.000000000000000E+000".
constexpr std::size_t kValueWidth = 23;

struct Pair {
    double x = 0, y = 0;
};

// Splits at the first comma and both halves must parse, so "1.5" with no comma, or "1.5,x", gives
// nothing and the attribute fails.
std::optional<Pair> ParsePair(std::string_view value)
{
    const std::size_t comma = value.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const std::optional<double> x = ParseBmiNumber(value.substr(0, comma), kValueWidth);
    const std::optional<double> y = ParseBmiNumber(value.substr(comma + 1), kValueWidth);
    if (!x || !y) return std::nullopt;
    return Pair{*x, *y};
}

// The attributes a record gave; absent values are 0.
struct Attributes {
    // IIPT defaults to 1, so a CIRC without it becomes a full circle; ITYP 0 matches no dimension
    // case, so a DIMI without it adds nothing.
    int iipt = 1, ityp = 0;
    Pair stxy, edxy, ctrp, txtp, exy1, exy2, eab1;
    double rads = 0, sang = 0, eang = 0, dimv = 0, ang1 = 0, ang2 = 0;
    std::string text;
};

// One pass over the stream: Run finds the keyword lines, Record gathers each record's attributes
// through Attribute, and Add turns them into an element of m_.
class KeywordReader {
public:
    KeywordReader(DrawingModel& m, std::istream& in) : m_(m), in_(in) {}

    BmiReadReport Run()
    {
        // LTYP attributes overwrite the global current line type while the file is read; the saved
        // value is put back before Run returns.
        const std::int32_t savedLineType = Settings().CurrentLineType;
        std::string line;
        bool ended = false; // the "FLEN" line was read
        // The first line must carry the double-precision marker; otherwise nothing is read and
        // only the error box is shown.
        if (!ReadBmiLine(in_, line) || line.find(kBmiDoubleMarker) == std::string::npos) {
            report_.otherFormat = true;
            Services().MessageBox(kBmiSingleGivenMessage, MsgButtons::Ok, MsgIcon::Error, Settings().MessageCaption);
        } else {
            bool have = ReadBmiLine(in_, line);
            while (have) {
                const std::string_view key = std::string_view(line).substr(0, 4);
                // Attribute lines outside a recognised record, such as those under BEGV or FLST,
                // are skipped one at a time.
                if (!line.empty() && line[0] == ' ') {
                    have = ReadBmiLine(in_, line);
                } else if (key == "LINE" || key == "CIRC" || key == "DIMI") {
                    // The key is copied because Record reads new text into line, which key views.
                    // On return, line already holds the line after the record, so the loop must
                    // not read again.
                    have = Record(std::string(key), line);
                    if (capacity_.reached) {
                        report_.capacityReached = true;
                        break;
                    }
                } else {
                    // Only a FLEN met here counts; a FLEN that ends a record is left in line by
                    // Record and is seen here on the next turn.
                    if (key == "FLEN") ended = true;
                    have = ReadBmiLine(in_, line);
                }
            }
        }
        // A record the file ends inside is left out (Record); the file says where it ends.
        report_.endsEarly = !ended && !report_.otherFormat && !report_.capacityReached;
        Settings().CurrentLineType = savedLineType;
        return report_;
    }

private:
    // Reads the record's attribute lines; line is left at the first line it did not take. False
    // at the end of the file (the record cut off adds nothing).
    bool Record(const std::string& key, std::string& line)
    {
        Attributes a;
        for (;;) {
            // End of the file inside the record: false, and the attributes gathered so far are
            // dropped.
            if (!ReadBmiLine(in_, line)) return false;
            if (line.empty() || line[0] != ' ') break;
            // A bad value leaves line on that blank-led attribute line and returns without Add;
            // Run then skips the record's remaining attribute lines one by one.
            if (!Attribute(a, line)) return true; // the rest of the record is passed over
        }
        Add(key, a);
        return true;
    }

    // True when the line is taken; false only when a known numeric attribute's value does not
    // parse. The name is columns 2-5 and the value starts at column 7; unknown names are accepted
    // and ignored.
    bool Attribute(Attributes& a, const std::string& line)
    {
        const std::string_view name = std::string_view(line).substr(1, 4);
        const std::string_view value = line.size() > 6 ? std::string_view(line).substr(6) : std::string_view();
        auto real = [&](double& out) {
            const std::optional<double> v = ParseBmiNumber(value, kValueWidth);
            if (v) out = *v;
            return v.has_value();
        };
        auto pair = [&](Pair& out) {
            const std::optional<Pair> p = ParsePair(value);
            if (p) out = *p;
            return p.has_value();
        };
        auto integer = [&](int& out) {
            // The integer runs from column 7 to the end of the line; max keeps the range valid for
            // short lines, e.g. " IIPT" asks for column 7 to 7, past the end, and gives nothing.
            const std::optional<int> v = BmiIntegerAt(line, 7, static_cast<int>(std::max<std::size_t>(line.size(), 7)));
            if (v) out = *v;
            return v.has_value();
        };
        if (name == "LTYP") {
            // The code is the single character in column 7; a line without one maps to solid.
            Settings().CurrentLineType = LineTypeOfBmiCode(line.size() > 6 ? line[6] : ' ');
            return true;
        }
        if (name == "STXY") return pair(a.stxy);
        if (name == "EDXY") return pair(a.edxy);
        if (name == "CTRP") return pair(a.ctrp);
        if (name == "TXTP") return pair(a.txtp);
        if (name == "EXY1") return pair(a.exy1);
        if (name == "EXY2") return pair(a.exy2);
        if (name == "EAB1") return pair(a.eab1);
        if (name == "RADS") return real(a.rads);
        if (name == "SANG") return real(a.sang);
        if (name == "EANG") return real(a.eang);
        if (name == "DIMV") return real(a.dimv);
        if (name == "ANG1") return real(a.ang1);
        if (name == "ANG2") return real(a.ang2);
        if (name == "IIPT") return integer(a.iipt);
        if (name == "ITYP") return integer(a.ityp);
        if (name == "TEXT") {
            a.text = ControlCharsToBlanks(value);
            return true;
        }
        return true;
    }

    // The record's element; at a full table the data-limit box, once, and the read ends
    // (ImportCapacity).
    void Add(const std::string& key, const Attributes& a)
    {
        if (!capacity_.Room(m_)) return;
        if (key == "LINE") {
            AddLine(m_, false, a.stxy.x, a.stxy.y, a.edxy.x, a.edxy.y);
        } else if (key == "CIRC") {
            // IIPT 2 gives an arc with SANG and EANG turned from degrees to radians; any other
            // IIPT value gives a full circle of RADS about CTRP.
            if (a.iipt == 2)
                AddArc(m_, false, a.ctrp.x, a.ctrp.y, a.rads, DegreesToRadians(a.sang), DegreesToRadians(a.eang));
            else AddCircle(m_, false, a.ctrp.x, a.ctrp.y, a.rads);
        } else {
            // Only DIMI reaches this branch, as Run passes no other key.
            Dimension(a);
        }
    }

    // Builds the dimension body: word i is a float at byte offset 4*i and words 0-1 hold the text
    // position; the layout after them depends on ITYP, and an ITYP outside 1-3 and 5-7 adds
    // nothing.
    void Dimension(const Attributes& a)
    {
        EntityBody body;
        bool finite = true; // a value beyond the float range skips the record
        auto word = [&](int i, double v) {
            finite = finite && FiniteAsFloat(v);
            SetBodyFloat(body, 4 * i, static_cast<float>(v));
        };
        word(0, a.txtp.x);
        word(1, a.txtp.y);
        std::uint8_t kind = 0;
        // Byte offset of the string slot that receives the text; every other string slot of the
        // kind is set to -1.
        int textAt = 40;
        switch (a.ityp) {
        case 1:
        case 2:
        case 3:
            kind = KindLinearDim;
            word(2, a.exy1.x);
            word(3, a.exy1.y);
            word(4, a.exy2.x);
            word(5, a.exy2.y);
            word(6, a.eab1.x);
            word(7, a.eab1.y);
            // Linear: words 2-7 take EXY1, EXY2 and EAB1, bytes 32-39 hold DIMV as a double, and
            // the text index sits at 40, the layout KeywordWriter reads back.
            SetBodyDouble(body, 32, a.dimv);
            break;
        case 5:
        case 6:
            kind = a.ityp == 5 ? KindRadiusDim : KindDiameterDim;
            word(2, a.ctrp.x);
            word(3, a.ctrp.y);
            word(4, a.rads);
            SetBodyDouble(body, 24, a.dimv);
            // Radius and diameter: centre and radius in words 2-4, DIMV as a double at 24, text
            // index at 32.
            textAt = 32;
            break;
        case 7: {
            // The vertex is where the line through EXY1 at ANG1 meets the one through EXY2 at
            // ANG2; e.g. (0,0) at 0° and (10,10) at 90° meet at about (10,0), so words 6-7 are
            // both 10. No intersection drops the record.
            const double a1 = DegreesToRadians(a.ang1), a2 = DegreesToRadians(a.ang2);
            double vx = 0, vy = 0;
            if (!IntersectLineLine(a.exy1.x, a.exy1.y, a.exy1.x + 100 * std::cos(a1), a.exy1.y + 100 * std::sin(a1),
                                   a.exy2.x, a.exy2.y, a.exy2.x + 100 * std::cos(a2), a.exy2.y + 100 * std::sin(a2),
                                   &vx, &vy))
                return;
            kind = KindAngleDim;
            word(2, vx);
            word(3, vy);
            word(4, a1);
            word(5, a2);
            word(6, PointDistance(vx, vy, a.exy1.x, a.exy1.y));
            word(7, PointDistance(vx, vy, a.exy2.x, a.exy2.y));
            break;
        }
        default: return;
        }
        // Checked before AddString, so a skipped record leaves no string behind; DIMV, stored as a
        // double, is not part of the check.
        if (!finite) return;
        for (int at : StringFieldOffsets(kind)) SetBodyInt32(body, at, at == textAt ? AddString(m_, a.text) : -1);
        AddDimension(m_, kind, false, body);
    }

    DrawingModel& m_;
    std::istream& in_;
    // Filled in by Run and returned to the caller.
    BmiReadReport report_;
    ImportCapacity capacity_;
};

// Builds the whole export text in memory: the header lines, one record per written element of the
// current page, then the closing lines.
class KeywordWriter {
public:
    explicit KeywordWriter(const DrawingModel& m) : m_(m) {}

    std::string Run()
    {
        for (const char* line : kStartLines) Line(line);
        for (EntitySlot s = 0; s < m_.EntityCount; ++s) {
            const EntityHeader h = m_.EntityHeaders[static_cast<std::size_t>(s)];
            const std::uint8_t kind = HeaderKind(h);
            // A chain is passed over as a whole: s jumps to the slot ChainLast gives, and the
            // loop's ++s moves past it.
            if (IsChainKind(kind)) {
                s = ChainLast(m_, s);
                continue;
            }
            // Elements on other pages, deleted ones and construction elements are left out.
            if (HeaderPage(h) != m_.CurrentPage || IsDeleted(m_, s) || IsConstructionElement(h)) continue;
            Element(h, m_.EntityBodies[static_cast<std::size_t>(s)]);
        }
        for (const char* line : kEndLines) Line(line);
        return std::move(out_);
    }

private:
    void Line(std::string_view line)
    {
        out_ += line;
        // CR LF line ends; the reader strips the CR again.
        out_ += "\r\n";
    }
    // Every real is 23 characters wide, the width the reader parses back with kValueWidth.
    static std::string R(double v) { return FormatBmwReal(v); }
    void Attr(const char* name, const std::string& value) { Line(std::string(" ") + name + " " + value); }
    void Pair(const char* name, double x, double y) { Attr(name, R(x) + "," + R(y)); }
    // Thick lines (and a point of the construction line type) are written as solid: the format has
    // no code for them.
    void LineType(int lineType) { Attr("LTYP", std::string(1, BmiLineTypeCode(lineType))); }

    // Writes one record; kinds with no case here write nothing. The doubles of points, lines,
    // circles and arcs sit at byte offsets 0, 8, 16, 24 and 32 of the body.
    void Element(EntityHeader h, const EntityBody& b)
    {
        const int lineType = HeaderLineType(h);
        auto d = [&](int offset) { return BodyDouble(b, offset); };
        switch (HeaderKind(h)) {
        case KindPoint:
            Line("PONT");
            LineType(lineType);
            Pair("PTXY", d(0), d(8));
            break;
        case KindLine:
            Line("LINE");
            LineType(lineType);
            Pair("STXY", d(0), d(8));
            Pair("EDXY", d(16), d(24));
            break;
        case KindCircle:
        case KindArc:
            Line("CIRC");
            LineType(lineType);
            // IIPT 1 for a circle and 2 for an arc, the values the reader uses to choose between
            // them; the arc's angles are stored in radians and written in degrees.
            Attr("IIPT", HeaderKind(h) == KindCircle ? "1" : "2");
            Attr("RADS", R(d(16)));
            Pair("CTRP", d(0), d(8));
            if (HeaderKind(h) == KindArc) {
                Attr("SANG", R(RadiansToDegrees(d(24))));
                Attr("EANG", R(RadiansToDegrees(d(32))));
            }
            break;
        case KindLinearDim: {
            // The float words follow the reader's layout (text position, EXY1, EXY2, EAB1), with
            // DIMV as a double at 32 and the string index at 40.
            auto w = [&](int i) { return static_cast<double>(BodyFloat(b, 4 * i)); };
            const std::string text = ControlCharsToBlanks(GetString(m_, BodyInt32(b, 40)));
            Line("DIMI");
            for (const char* fixed : {" ITYP 3", " END1 31", " END2 32", " END3 4", " END4 4", " SHO1 1", " SHO2 1"})
                Line(fixed);
            Pair("TXTP", w(0), w(1));
            Attr("DIMV", R(d(32)));
            Pair("EXY1", w(2), w(3));
            Pair("EXY2", w(4), w(5));
            Pair("EAB1", w(6), w(7));
            // NCHR is the text's length in bytes after control characters have been blanked.
            Attr("NCHR", std::to_string(text.size()));
            Attr("TEXT", text);
            break;
        }
        default: break;
        }
    }

    const DrawingModel& m_;
    std::string out_;
};

} // namespace

// Reads one double-precision stream into m; the report tells whether the file was the other
// format, hit the capacity limit or ended early.
BmiReadReport ReadBmiDoubleStream(DrawingModel& m, std::istream& in) { return KeywordReader(m, in).Run(); }

// The complete export text for m, with CR LF line ends.
std::string BmiDoubleFileText(const DrawingModel& m) { return KeywordWriter(m).Run(); }
