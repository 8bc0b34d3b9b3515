// Elements put straight into the drawing through the add functions, drawn at once, with no undo
// record and nothing marked: the drawing a script starts from.
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/StringTable.h"
#include "platform/base/Sjis.h"
#include "tools/replay/DirectiveGroups.h"
#include "tools/replay/Directives.h"
#include "tools/replay/ScriptWords.h"
#include "view/Colours.h"
#include "view/DrawEntity.h"

#include <map>
#include <vector>

namespace {

// The words after the form's name.
struct AddForm {
    // The form borrows the call, whose word 0 is the form's name, so every index here is shifted
    // by one. Count() subtracts one from the call's count, which is why Add rejects an empty call
    // before building a form.
    DirectiveCall& call;
    std::size_t Count() const { return call.Count() - 1; }
    double Real(std::size_t i) const { return call.Real(i + 1); }
    const std::string& Word(std::size_t i) const { return call.Word(i + 1); }
    void Expect(std::size_t n) const
    {
        if (Count() != n)
            throw ScriptError("add " + call.Word(0) + ": " + std::to_string(n) + " values expected, " +
                              std::to_string(Count()) + " given");
    }
    // All words as reals, in groups of `group`, between lo and hi groups.
    std::vector<double> Reals(std::size_t group, std::size_t lo, std::size_t hi) const
    {
        // The count must split into whole groups and the group count must lie in lo..hi. A curve
        // with 7 values fails (7 % 2 = 1), one with 6 values gives 3 groups and passes, and no
        // values gives 0 groups, which fails whenever lo is at least 1.
        if (Count() % group != 0 || Count() / group < lo || Count() / group > hi)
            throw ScriptError("add " + call.Word(0) + ": " + std::to_string(lo) + " to " + std::to_string(hi) +
                              " groups of " + std::to_string(group) + " values expected");
        std::vector<double> values;
        for (std::size_t i = 0; i < Count(); ++i) values.push_back(Real(i));
        return values;
    }
};

void Point(const AddForm& f)
{
    f.Expect(2);
    AddPoint(f.call.window, true, f.Real(0), f.Real(1));
}

void Line(const AddForm& f)
{
    f.Expect(4);
    AddLine(f.call.window, true, f.Real(0), f.Real(1), f.Real(2), f.Real(3));
}

void Circle(const AddForm& f)
{
    f.Expect(3);
    AddCircle(f.call.window, true, f.Real(0), f.Real(1), f.Real(2));
}

void Arc(const AddForm& f)
{
    f.Expect(5);
    AddArc(f.call.window, true, f.Real(0), f.Real(1), f.Real(2), f.Real(3), f.Real(4));
}

void Ellipse(const AddForm& f)
{
    f.Expect(7);
    AddEllipse(f.call.window, true, f.Real(0), f.Real(1), f.Real(2), f.Real(3), f.Real(4), f.Real(5), f.Real(6));
}

void Symbol(const AddForm& f)
{
    f.Expect(5);
    // Word 0 is the symbol's text, converted from UTF-8 to Shift JIS before it is stored; the
    // other four words are read as reals.
    AddSymbol(f.call.window, Utf8ToSjis(f.Word(0)), true, f.Real(1), f.Real(2), f.Real(3), f.Real(4));
}

// A note (kind 32): floats x, y, angle, height and the text's index.
void Note(const AddForm& f)
{
    f.Expect(5);
    DrawingWindow& w = f.call.window;
    EntityBody body;
    // x, y, angle and height are narrowed to 32-bit floats and stored at body offsets 0, 4, 8 and
    // 12.
    for (int i = 0; i < 4; ++i) SetBodyFloat(body, 4 * i, static_cast<float>(f.Real(static_cast<std::size_t>(i))));
    // The text is added to the string table first, and the index it returns goes at offset 16.
    SetBodyInt32(body, 16, AddString(w, Utf8ToSjis(f.Word(4))));
    AddNote(w, KindNote, true, body);
}

// A dimension (kinds 16-24) or note (32-37) with its whole 64-byte body given in hex.
void Raw(const AddForm& f)
{
    f.Expect(2);
    const long long kind = ParseInteger(f.Word(0));
    const bool dimension = kind >= KindLinearDim && kind <= KindLegacyDim24;
    const bool note = kind >= KindNote && kind <= KindBalloon;
    // Both ends of each range are given by the kind constants, so a kind such as 25 or 31 falls
    // between the ranges and is refused.
    if (!dimension && !note) throw ScriptError("add raw: kind 16..24 or 32..37 expected");
    const std::string& hex = f.Word(1);
    // Two hex digits make one byte, high nibble first, so "1f" becomes 1 * 16 + 15 = 31. This is
    // why the string must be exactly 128 digits for the 64-byte body.
    if (hex.size() != 128) throw ScriptError("add raw: 128 hex digits expected");
    auto digit = [&](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw ScriptError("add raw: not a hex digit in " + hex);
    };
    EntityBody body;
    for (std::size_t i = 0; i < 64; ++i)
        body.bytes[i] = static_cast<std::uint8_t>(digit(hex[2 * i]) * 16 + digit(hex[2 * i + 1]));
    DrawingWindow& w = f.call.window;
    // The range check above keeps the kind between 16 and 37, so it fits in a byte.
    const auto k = static_cast<std::uint8_t>(kind);
    if (dimension)
        AddDimension(w, k, true, body);
    else
        AddNote(w, k, true, body);
}

void DrawChain(DrawingWindow& w, EntitySlot first)
{
    // A negative slot from the chain builder is taken to mean nothing was added, and nothing is
    // drawn. Otherwise the returned slot is drawn in its own colour.
    if (first >= 0) DrawEntity(w, first, EntityColor(w, first));
}

void Curve(const AddForm& f)
{
    // The curve takes 3 to 200 points given as x y pairs, which are split into two parallel
    // vectors for the chain builder.
    const std::vector<double> v = f.Reals(2, 3, 200);
    std::vector<double> x, y;
    for (std::size_t i = 0; i < v.size(); i += 2) {
        x.push_back(v[i]);
        y.push_back(v[i + 1]);
    }
    DrawChain(f.call.window, AddCurveChain(f.call.window, x, y));
}

void Hatch(const AddForm& f)
{
    // Each hatch segment takes four reals, in the order of HatchSegment's fields, and there may be
    // 1 to 999 segments.
    const std::vector<double> v = f.Reals(4, 1, 999);
    std::vector<HatchSegment> segments;
    for (std::size_t i = 0; i < v.size(); i += 4) segments.push_back({v[i], v[i + 1], v[i + 2], v[i + 3]});
    DrawChain(f.call.window, AddHatchChain(f.call.window, segments));
}

void Add(DirectiveCall& c)
{
    using Form = void (*)(const AddForm&);
    // The std::less<> comparator lets find look up by key without building a new key string, and
    // the static table is built only on the first call.
    static const std::map<std::string, Form, std::less<>> forms{
        {"point", &Point},   {"line", &Line}, {"circle", &Circle}, {"arc", &Arc},     {"ellipse", &Ellipse},
        {"symbol", &Symbol}, {"note", &Note}, {"raw", &Raw},       {"curve", &Curve}, {"hatch", &Hatch},
    };
    // This check must come before the form is built, because AddForm::Count subtracts one from the
    // call's count.
    if (c.Count() == 0) throw ScriptError("add: the kind of element is missing");
    auto it = forms.find(c.Word(0));
    if (it == forms.end()) throw ScriptError("add: unknown kind " + c.Word(0));
    it->second(AddForm{c});
}

} // namespace

void RegisterAddDirectives() { AddDirective("add", &Add); }
