#include "exchange/DxfReader.h"

#include "core/CommandState.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "core/Texts.h"
#include "exchange/DxfEscapes.h"
#include "exchange/DxfGroups.h"
#include "exchange/DxfPlane.h"
#include "exchange/ImportCapacity.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "model/Pages.h"
#include "model/StringTable.h"
#include "platform/base/Sjis.h"
#include "platform/base/UserServices.h"
#include "view/TextDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <set>
#include <unordered_map>
#include <vector>

DxfInOptions& DxfInOptionState() { return CommandState<DxfInOptions>(); }

int DxfLineTypeOfName(std::string_view name)
{
    auto has = [&](const char* s) { return name.find(s) != std::string_view::npos; };
    if (has("SOLID") || has("CONTINUOUS")) return LineSolid;
    if (has("HIDDEN") || has("DASHED")) return LineDashed;
    if (has("DASHDOT") || has("CENTER")) return LineChain;
    if (has("DOT")) return LineDotted;
    if (has("DIVIDE") || has("PHANTOM")) return LineDoubleChain;
    return LineSolid;
}

std::string DxfNoteText(std::string_view value)
{
    std::string text(CutSjis(CopyUpToControlChar(value), MaxStringBytes));
    struct Code {
        const char* code;
        const char* replacement;
    };
    static constexpr std::array<Code, 6> codes{{{"%%c", "\x83\xd3"},
                                                {"%%d", "\x81\x8b"},
                                                {"%%p", "\x81\x7d"},
                                                {"%%o", ""},
                                                {"%%u", ""},
                                                {"%%%", "\x81\x93"}}};
    for (bool changed = true; changed;) {
        changed = false;
        for (const Code& c : codes) {
            const std::size_t at = text.find(c.code);
            if (at == std::string::npos) continue;
            text.replace(at, 3, c.replacement);
            changed = true;
        }
    }
    return text;
}

namespace {

constexpr double kDxfTolerance = 0.00005;
constexpr std::string_view kBylayer = "BYLAYER";

// The Shift-JIS value texts of imported dimensions.
constexpr const char* kRotatedDimensionText = "xxx";
constexpr const char* kAlignedDimensionText = "\x95\xbd\x8d\x73"; // 平行

struct BlockRecord {
    enum Kind : std::uint8_t { Point = 0, Line = 1, Circle = 2, Arc = 3, Text = 4, Header = 255 };
    std::uint8_t kind = Header;
    std::uint8_t lineType = 0;
    double a = 0, b = 0, c = 0, d = 0, e = 0;
    std::string text;
};

std::uint8_t LineTypeByte(int t) { return static_cast<std::uint8_t>(t & 7); }

struct LayerEntry {
    std::string name;
    std::string key; // the name as names are matched (DxfNameKey)
    int lineType = 0;
    int page = -1; // with PageCheck on: the page its entities go to (-1 none)
};

// The page a layer names by its number, as the writer names a page without a name ("3"): decimal
// digits without a leading zero, 0..255.
std::optional<int> NumberedPage(std::string_view name)
{
    if (name.empty() || name.size() > 3 || (name.size() > 1 && name[0] == '0')) return std::nullopt;
    if (name.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    const std::optional<int> page = DxfInteger(name);
    if (!page || *page >= PageCount) return std::nullopt;
    return page;
}

// How reading the groups of one entity ended.
enum class GroupsEnd {
    NextEntity, // a group 0 follows (left for the caller)
    EndOfFile,  // the file ends inside the entity, which may have lost groups: it is left out
    BadValue,   // a value did not parse: the entity is dropped
};

class Reader {
public:
    Reader(DrawingModel& m, std::istream& in, const DxfInOptions& options) : m_(m), groups_(in), options_(options) {}

    DxfReadReport Run()
    {
        const int savedPage = m_.CurrentPage;
        const std::int32_t savedLineType = Settings().CurrentLineType;
        report_.endsEarly = true; // until the group 0 "EOF" is met
        ReadLayerTable();
        groups_.Rewind();
        ReadEntities();
        m_.CurrentPage = savedPage;
        Settings().CurrentLineType = savedLineType;
        if (Stopped()) report_.endsEarly = false;
        return report_;
    }

private:
    // ---- the state the groups leave ----

    void SetLineType(int lineType) { Settings().CurrentLineType = lineType; }
    int CurrentLineType() const { return Settings().CurrentLineType; }

    // Whether the element in hand may be added (ImportCapacity: at a full table the data-limit
    // box, once, and the read ends).
    bool Room()
    {
        if (capacity_.Room(m_)) return true;
        report_.capacityReached = true;
        return false;
    }
    bool Stopped() const { return report_.capacityReached; }

    // Texts and layer names in the drawing's Shift-JIS: the releases from 2007 on write UTF-8, the
    // earlier ones the drawing's own bytes with escapes for the characters their code page lacks;
    // a character Shift-JIS lacks becomes "?".
    std::string Sjis(std::string_view value) const { return DecodeDxfEscapes(utf8_ ? Utf8ToSjis(value) : value); }
    std::string LayerName(std::string_view value) const { return CopyUpToControlChar(Sjis(value)); }
    std::string NoteText(std::string_view value) const { return DxfNoteText(Sjis(value)); }

    // Group 8: the page of what follows.
    void SelectLayer(std::string_view value)
    {
        if (lastLayer_ < 0) return;
        const std::string name = LayerName(value);
        if (lastLayer_ > 0 && options_.PageCheck) {
            const LayerEntry* entry = FindLayer(name);
            m_.CurrentPage = entry && entry->page >= 0 ? entry->page : 0;
            return;
        }
        if (lastLayer_ == 0) {
            const std::optional<int> page = DxfInteger(name);
            if (!page) return;
            const int p = *page >= 0 && *page < PageCount ? *page : 0;
            m_.CurrentPage = p;
            m_.PageUsed[static_cast<std::size_t>(p)] = 1;
            m_.PageShown[static_cast<std::size_t>(p)] = 1;
            return;
        }
        const std::string key = DxfNameKey(name);
        for (int p = 0; p <= lastLayer_ && p < PageCount; ++p)
            if (DxfNameKey(GetString(m_, m_.Pages[static_cast<std::size_t>(p)].pageName)) == key) {
                m_.CurrentPage = p;
                return;
            }
        m_.CurrentPage = 0;
    }

    // The first layer entry of that name (without regard to case), or null.
    const LayerEntry* FindLayer(const std::string& name) const
    {
        const std::string key = DxfNameKey(name);
        for (int i = 0; i <= lastLayer_; ++i)
            if (layers_[static_cast<std::size_t>(i)].key == key) return &layers_[static_cast<std::size_t>(i)];
        return nullptr;
    }

    // The line type of a layer, or nothing when the table has no such name.
    std::optional<int> LayerLineType(std::string_view value) const
    {
        const LayerEntry* entry = FindLayer(LayerName(value));
        return entry ? std::optional<int>(entry->lineType) : std::nullopt;
    }

    // Reads the groups of the entity in hand; take(group) returns false for a value it cannot use.
    // Group 67 other than 0 marks the entity as one of paper space (paperSpace_).
    template <class Take>
    GroupsEnd ReadGroups(Take&& take)
    {
        paperSpace_ = false;
        DxfGroup g;
        while (groups_.Next(g)) {
            if (g.code == 0) { // even a name cut short ends the entity before it
                groups_.PushBack(g);
                return GroupsEnd::NextEntity;
            }
            if (g.cut) return GroupsEnd::EndOfFile; // a value that may have lost its rest
            if (g.code == 67) paperSpace_ = DxfInteger(g.value).value_or(0) != 0;
            if (!take(g)) return GroupsEnd::BadValue;
        }
        // Only a whole group 0 code line tells that the entity's groups were all there.
        return groups_.CutAfterCode() == 0 ? GroupsEnd::NextEntity : GroupsEnd::EndOfFile;
    }

    // Passes over the groups of an entity that is not read.
    void SkipGroups()
    {
        ReadGroups([](const DxfGroup&) { return true; });
    }

    // ---- pass 1: the layer table ----

    void ReadLayerTable()
    {
        ReadLayerEntries();
        if (options_.PageCheck) AssignLayerPages();
    }

    void ReadLayerEntries()
    {
        DxfGroup g;
        bool table = false;
        while (groups_.Next(g)) {
            if (g.code == 0 && DxfName(g.value) == "EOF") return;
            if (g.code == 9 && DxfName(g.value) == "$ACADVER") {
                DxfGroup release;
                if (!groups_.Next(release)) break;
                if (release.code == 1) utf8_ = DxfUtf8Release(release.value);
                else groups_.PushBack(release);
                continue;
            }
            if (g.code == 0 && DxfName(g.value) == "TABLE") {
                table = true;
            } else if (table && g.code == 2) {
                if (DxfName(g.value) == "LAYER") break;
                table = false;
            } else {
                table = false;
            }
        }
        std::string name;
        int lineType = LineSolid;
        while (groups_.Next(g)) {
            if (g.code != 0) continue;
            const std::string_view entry = DxfName(g.value);
            if (entry == "ENDTAB" || entry == "ENDSEC" || entry == "EOF") return;
            if (entry != "LAYER") continue;
            ReadGroups([&](const DxfGroup& e) {
                if (e.code == 2) name = LayerName(e.value);
                if (e.code == 6) {
                    lineType = DxfLineTypeOfName(e.value);
                    SetLineType(lineType);
                }
                return true;
            });
            StoreLayer(name, lineType);
        }
    }

    void StoreLayer(const std::string& name, int lineType)
    {
        if (lastLayer_ + 1 >= kDxfLayerLimit || name.empty()) return;
        ++lastLayer_;
        layers_[static_cast<std::size_t>(lastLayer_)] = {name, DxfNameKey(name), lineType, -1};
    }

    // The pages of the layers, each marked used and shown: a layer named by a page number
    // goes to that page and leaves it without a name (a page the writer wrote without one);
    // the layer of entry i names page i, or the next page above that no other layer takes.
    void AssignLayerPages()
    {
        std::array<bool, PageCount> taken{};
        for (int i = 0; i <= lastLayer_; ++i) {
            LayerEntry& e = layers_[static_cast<std::size_t>(i)];
            if (const std::optional<int> p = NumberedPage(e.name)) {
                e.page = *p;
                taken[static_cast<std::size_t>(*p)] = true;
            }
        }
        for (int i = 0; i <= lastLayer_; ++i) {
            LayerEntry& e = layers_[static_cast<std::size_t>(i)];
            if (e.page < 0) {
                int p = i;
                while (p < PageCount && taken[static_cast<std::size_t>(p)]) ++p;
                if (p == PageCount) continue;
                taken[static_cast<std::size_t>(p)] = true;
                e.page = p;
                m_.Pages[static_cast<std::size_t>(p)].pageName = AddString(m_, e.name);
            }
            m_.PageUsed[static_cast<std::size_t>(e.page)] = 1;
            m_.PageShown[static_cast<std::size_t>(e.page)] = 1;
        }
    }

    // ---- pass 2 ----

    void ReadEntities()
    {
        DxfGroup g;
        while (!Stopped() && groups_.Next(g)) {
            if (g.code == 9 && DxfName(g.value) == "$EXTMIN") {
                ReadExtents();
                continue;
            }
            if (g.code != 0) continue;
            const std::string_view name = DxfName(g.value);
            if (name == "EOF") { // what follows the end of the file is no part of it
                report_.endsEarly = false;
                return;
            }
            if (name == "SECTION") {
                DxfGroup next;
                if (!groups_.Next(next)) return;
                if (next.code == 2 && DxfName(next.value) == "BLOCKS" && options_.BlockCheck) ReadBlocks();
                else groups_.PushBack(next);
            } else if (name == "INSERT") {
                ReadInsert();
            } else if (name == "POINT") {
                ReadPoint();
            } else if (name == "LINE") {
                ReadLine();
            } else if (name == "CIRCLE" || name == "ARC") {
                ReadCircleOrArc(name == "ARC");
            } else if (name == "TEXT" || name == "ATTRIB") {
                ReadText(name == "ATTRIB");
            } else if (name == "DIMENSION") {
                ReadDimension();
            } else if (name == "POLYLINE") {
                ReadPolyline(nullptr);
            }
        }
    }

    void ReadExtents()
    {
        double x = 0, y = 0;
        bool given = false;
        DxfGroup g;
        while (groups_.Next(g)) {
            if (g.code == 0 || g.code == 9) {
                groups_.PushBack(g);
                break;
            }
            if (g.code == 10 || g.code == 20) {
                (g.code == 10 ? x : y) = DxfReal(g.value).value_or(0.0);
                given = true;
            }
        }
        auto limit = [](double v) { return v >= kDxfTolerance && v <= 1000000.0 ? v : 0.0; };
        x = limit(x);
        y = limit(y);
        shiftOn_ = given && (x != 0.0 || y != 0.0) && options_.ShiftCheck;
        shiftX_ = x;
        shiftY_ = y;
    }

    double ShiftX(double x) const { return shiftOn_ ? x - shiftX_ : x; }
    double ShiftY(double y) const { return shiftOn_ ? y - shiftY_ : y; }

    // ---- adding: an element with a value that is not finite as it is stored (doubles for
    // geometry, floats for notes and dimensions) is skipped like an unreadable one ----

    static bool Finite(std::initializer_list<double> values)
    {
        return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
    }
    static bool FiniteAsFloats(std::initializer_list<double> values)
    {
        return std::all_of(values.begin(), values.end(), FiniteAsFloat);
    }

    // A point is solid whatever the line type the groups before it left.
    void PutPoint(double x, double y)
    {
        if (Finite({x, y}) && Room()) AddSolidPoint(m_, false, x, y);
    }
    // A line whose ends lie more than 0.00005 apart.
    void PutLine(double x1, double y1, double x2, double y2)
    {
        if (PointDistance(x1, y1, x2, y2) > kDxfTolerance && Finite({x1, y1, x2, y2}) && Room())
            AddLine(m_, false, x1, y1, x2, y2);
    }
    // A circle or arc (angles in degrees) whose radius exceeds 0.00005.
    void PutCircle(double cx, double cy, double r)
    {
        if (r > kDxfTolerance && Finite({cx, cy, r}) && Room()) AddCircle(m_, false, cx, cy, r);
    }
    void PutArc(double cx, double cy, double r, double start, double end)
    {
        if (r > kDxfTolerance && Finite({cx, cy, r, start, end}) && Room())
            AddArc(m_, false, cx, cy, r, DegreesToRadians(start), DegreesToRadians(end));
    }
    void PutNote(double x, double y, double height, double angleDegrees, const std::string& text)
    {
        const double angle = DegreesToRadians(angleDegrees);
        if (!FiniteAsFloats({x, y, angle, height}) || !Room()) return;
        EntityBody body;
        SetBodyFloat(body, 0, static_cast<float>(x));
        SetBodyFloat(body, 4, static_cast<float>(y));
        SetBodyFloat(body, 8, static_cast<float>(angle));
        SetBodyFloat(body, 12, static_cast<float>(height));
        SetBodyInt32(body, 16, AddString(m_, text));
        AddNote(m_, KindNote, false, body);
    }

    // A coordinate group: the value parsed into v; false when it does not parse.
    static bool Take(const DxfGroup& g, double& v)
    {
        const std::optional<double> r = DxfReal(g.value);
        if (!r) return false;
        v = *r;
        return true;
    }
    static bool TakeInteger(const DxfGroup& g, int& v)
    {
        const std::optional<int> r = DxfInteger(g.value);
        if (!r) return false;
        v = *r;
        return true;
    }

    void ReadPoint()
    {
        double x = 0, y = 0;
        const GroupsEnd end = ReadGroups([&](const DxfGroup& g) {
            if (g.code == 8) SelectLayer(g.value);
            if (g.code == 10) return Take(g, x);
            if (g.code == 20) return Take(g, y);
            return true;
        });
        if (end != GroupsEnd::NextEntity || paperSpace_) return;
        PutPoint(ShiftX(x), ShiftY(y));
    }

    // The line type of a LINE, CIRCLE or ARC: its own group 6, else its layer's, else solid.
    struct OwnLineType {
        std::optional<int> own;
        std::optional<int> layer;
        void Take(const DxfGroup& g, const Reader& r)
        {
            if (g.code == 6 && DxfNameKey(g.value) != kBylayer) own = DxfLineTypeOfName(g.value);
            if (g.code == 8) layer = r.LayerLineType(g.value);
        }
        int Value() const { return own ? *own : layer ? *layer : LineSolid; }
    };

    void ReadLine()
    {
        double v[4] = {0, 0, 0, 0};
        OwnLineType lt;
        const GroupsEnd end = ReadGroups([&](const DxfGroup& g) {
            lt.Take(g, *this);
            if (g.code == 8) SelectLayer(g.value);
            if (g.code == 10) return Take(g, v[0]);
            if (g.code == 20) return Take(g, v[1]);
            if (g.code == 11) return Take(g, v[2]);
            if (g.code == 21) return Take(g, v[3]);
            return true;
        });
        if (end != GroupsEnd::NextEntity || paperSpace_) return;
        SetLineType(lt.Value());
        PutLine(ShiftX(v[0]), ShiftY(v[1]), ShiftX(v[2]), ShiftY(v[3]));
    }

    // CIRCLE and ARC: centre, radius, for an arc the angles in degrees, and the plane.
    bool ReadCircleGroups(double v[5], OwnLineType& lt, DxfExtrusion& extrusion)
    {
        return ReadGroups([&](const DxfGroup& g) {
                   lt.Take(g, *this);
                   if (g.code == 8) SelectLayer(g.value);
                   if (const std::optional<bool> parsed = extrusion.Take(g)) return *parsed;
                   if (g.code == 10) return Take(g, v[0]);
                   if (g.code == 20) return Take(g, v[1]);
                   if (g.code == 40) return Take(g, v[2]);
                   if (g.code == 50) return Take(g, v[3]);
                   if (g.code == 51) return Take(g, v[4]);
                   return true;
               }) == GroupsEnd::NextEntity;
    }

    // A circle (arc false) or an arc in world coordinates; one off the drawing's plane is skipped.
    void ReadCircleOrArc(bool arc)
    {
        double v[5] = {0, 0, 0, 0, 0};
        OwnLineType lt;
        DxfExtrusion extrusion;
        if (!ReadCircleGroups(v, lt, extrusion) || paperSpace_) return;
        const DxfPlane plane = extrusion.Plane();
        if (plane == DxfPlane::Tilted) return;
        SetLineType(lt.Value());
        DxfToWorld(plane, v[0], v[1]);
        if (!arc) {
            PutCircle(ShiftX(v[0]), ShiftY(v[1]), v[2]);
            return;
        }
        DxfArcToWorld(plane, v[3], v[4], 360.0);
        PutArc(ShiftX(v[0]), ShiftY(v[1]), v[2], v[3], v[4]);
    }

    // The groups of a TEXT or ATTRIB: 1, 10, 20, 11, 21, 40, 50, the alignment (72 and 73, of an
    // ATTRIB 74), the flags of an ATTRIB (70), its plane (and 8 in the drawing).
    struct TextGroups {
        double x = 0, y = 0, height = 0, angle = 0;
        std::optional<double> alignX, alignY; // group 11, 21
        int horizontal = 0, vertical = 0;     // group 72; 73 (of an ATTRIB 74)
        int flags = 0;                        // group 70 of an ATTRIB: bit 0 invisible
        std::optional<std::string> text;
        DxfExtrusion extrusion;
        // Where the note stands, in world coordinates: the insertion point and the angle, or for a
        // text placed by its alignment point (DxfTextByAlignmentPoint) the point that puts that
        // point (group 11; group 10 when the file gives none) where the file gives it, for a text as
        // wide as the note draws it (one cell of the height for each character). False off the
        // drawing's plane.
        bool ToWorld(double noteHeight)
        {
            const DxfPlane plane = extrusion.Plane();
            if (plane == DxfPlane::Tilted) return false;
            angle = DxfAngleToWorld(plane, angle, 180.0);
            if (!DxfTextByAlignmentPoint(horizontal, vertical)) {
                DxfToWorld(plane, x, y);
                return true;
            }
            if (alignX || alignY) x = alignX.value_or(0.0), y = alignY.value_or(0.0);
            DxfToWorld(plane, x, y);
            int cells = 0;
            if (text) ForEachStrokeCode(*text, [&](std::uint32_t) { ++cells; });
            DxfTextOriginFromAlignment(horizontal, vertical, DegreesToRadians(angle), cells * noteHeight, noteHeight, x,
                                       y);
            return true;
        }
    };
    bool ReadTextGroups(TextGroups& t, bool selectLayer, bool attrib)
    {
        return ReadGroups([&](const DxfGroup& g) {
                   if (g.code == 8 && selectLayer) SelectLayer(g.value);
                   if (const std::optional<bool> parsed = t.extrusion.Take(g)) return *parsed;
                   switch (g.code) {
                   case 1: t.text = NoteText(g.value); return true;
                   case 10: return Take(g, t.x);
                   case 20: return Take(g, t.y);
                   case 11: return Take(g, t.alignX.emplace());
                   case 21: return Take(g, t.alignY.emplace());
                   case 40: return Take(g, t.height);
                   case 50: return Take(g, t.angle);
                   case 70: return !attrib || TakeInteger(g, t.flags);
                   case 72: return TakeInteger(g, t.horizontal);
                   case 73: return attrib || TakeInteger(g, t.vertical);
                   case 74: return !attrib || TakeInteger(g, t.vertical);
                   default: return true;
                   }
               }) == GroupsEnd::NextEntity;
    }

    // A TEXT, or an ATTRIB that is not invisible.
    void ReadText(bool attrib)
    {
        TextGroups t;
        if (!ReadTextGroups(t, true, attrib) || paperSpace_ || !t.text || (t.flags & 1) != 0) return;
        const double height = std::clamp(t.height, 0.01, 100.0);
        if (!t.ToWorld(height)) return;
        PutNote(ShiftX(t.x), ShiftY(t.y), height, t.angle, *t.text);
    }

    // A DIMENSION: rotated ones at 0 and 90 degrees and aligned ones become linear dimensions;
    // for every other one (radius, diameter, angle, ordinate, rotated at another angle) the lines,
    // arcs, circles, points and texts of its block are laid down, as they show it on paper.
    void ReadDimension()
    {
        double p10[2] = {0, 0}, p11[2] = {0, 0}, p12[2] = {0, 0}, p13[2] = {0, 0}, p14[2] = {0, 0};
        double rotation = 0;
        int type = 0;
        std::string block;
        DxfExtrusion extrusion;
        const GroupsEnd end = ReadGroups([&](const DxfGroup& g) {
            if (const std::optional<bool> parsed = extrusion.Take(g)) return *parsed;
            switch (g.code) {
            case 2: block = g.value; return true;
            case 8: SelectLayer(g.value); return true;
            case 10: return Take(g, p10[0]);
            case 20: return Take(g, p10[1]);
            case 11: return Take(g, p11[0]);
            case 21: return Take(g, p11[1]);
            case 12: return Take(g, p12[0]);
            case 22: return Take(g, p12[1]);
            case 13: return Take(g, p13[0]);
            case 23: return Take(g, p13[1]);
            case 14: return Take(g, p14[0]);
            case 24: return Take(g, p14[1]);
            case 50: return Take(g, rotation);
            case 70: return TakeInteger(g, type);
            default: return true;
            }
        });
        if (end != GroupsEnd::NextEntity || paperSpace_) return;
        if (!AddLinearDimension(p10, p11, p13, p14, rotation, type))
            LayDownDimensionBlock(block, p12[0], p12[1], extrusion.Plane());
    }

    // The linear dimension of a rotated (0 or 90 degrees) or aligned DIMENSION; false for one the
    // drawing has no dimension for.
    bool AddLinearDimension(double* p10, double* p11, double* p13, double* p14, double rotation, int type)
    {
        for (double* p : {p10, p11, p13, p14}) {
            p[0] = ShiftX(p[0]);
            p[1] = ShiftY(p[1]);
        }
        if (PointDistance(p13[0], p13[1], p14[0], p14[1]) < kDxfTolerance) return false;
        double ux = 0, uy = 0, value = 0;
        const char* text = nullptr;
        switch (type & 31) {
        case 0: // rotated
            if (std::fabs(rotation) < kDxfTolerance) {
                ux = 0, uy = 1, value = std::fabs(p14[0] - p13[0]);
            } else if (std::fabs(rotation - 90.0) < kDxfTolerance) {
                ux = 1, uy = 0, value = std::fabs(p14[1] - p13[1]);
            } else {
                return false;
            }
            text = kRotatedDimensionText;
            break;
        case 1: // aligned
            if (PointDistance(p14[0], p14[1], p10[0], p10[1]) < 0.001) return false;
            UnitDirection(p14[0], p14[1], p10[0], p10[1], &ux, &uy);
            value = PointDistance(p13[0], p13[1], p14[0], p14[1]);
            text = kAlignedDimensionText;
            break;
        default: return false;
        }
        if (!FiniteAsFloats({p11[0], p11[1], p13[0], p13[1], p14[0], p14[1], ux, uy}) || !std::isfinite(value))
            return false;
        if (!Room()) return true;
        EntityBody body;
        const double words[8] = {p11[0], p11[1], p13[0], p13[1], p14[0], p14[1], ux, uy};
        for (int i = 0; i < 8; ++i) SetBodyFloat(body, 4 * i, static_cast<float>(words[i]));
        SetBodyDouble(body, 32, value);
        SetBodyInt32(body, 40, AddString(m_, text));
        SetBodyInt32(body, 44, -1);
        SetBodyInt32(body, 48, -1);
        AddDimension(m_, KindLinearDim, true, body);
        return true;
    }

    // POLYLINE up to its SEQEND: lines between successive vertices into the drawing, or (block not
    // null) line records of that block, and for a closed polyline the line from its last vertex
    // back to its first. The vertices of a two-dimensional polyline lie in its plane; one off the
    // drawing's plane adds nothing, nor does one of paper space. A polyface mesh (flag 64) gives the
    // visible edges of its faces, each edge once; its face records are no points. A polygon mesh
    // (flag 16) gives the edges of its faces (DxfPolygonMeshEdges).
    void ReadPolyline(const std::string* block)
    {
        bool closed = false, planar = true, polyface = false, polygonMesh = false, closedN = false;
        int mCount = 0, nCount = 0;
        DxfExtrusion extrusion;
        OwnLineType lt;
        const GroupsEnd end = ReadGroups([&](const DxfGroup& g) {
            lt.Take(g, *this);
            if (g.code == 8 && !block) SelectLayer(g.value);
            if (const std::optional<bool> parsed = extrusion.Take(g)) return *parsed;
            if (g.code == 70) {
                int flags = 0;
                if (!TakeInteger(g, flags)) return false;
                closed = (flags & 1) != 0;
                planar = (flags & (8 | 16 | 64)) == 0; // not a 3D polyline, mesh or polyface
                polyface = (flags & 64) != 0;
                polygonMesh = (flags & (16 | 64)) == 16;
                closedN = (flags & 32) != 0;
            }
            if (g.code == 71) return TakeInteger(g, mCount);
            if (g.code == 72) return TakeInteger(g, nCount);
            return true;
        });
        if (end != GroupsEnd::NextEntity) return;
        const bool skipped = !block && paperSpace_;
        const DxfPlane plane = planar ? extrusion.Plane() : DxfPlane::World;
        SetLineType(lt.Value());
        bool first = true;
        double fx = 0, fy = 0, px = 0, py = 0, x = 0, y = 0;
        std::vector<std::pair<double, double>> meshVertices;
        std::set<std::pair<std::size_t, std::size_t>> meshEdges;
        // The segments wait for the polyline's end: one the file ends inside is left out whole.
        struct Pending {
            int lineType;
            double x1, y1, x2, y2;
        };
        std::vector<Pending> pending;
        auto segment = [&](double x1, double y1, double x2, double y2) {
            pending.push_back({CurrentLineType(), x1, y1, x2, y2});
        };
        auto meshEdge = [&](std::size_t u, std::size_t v) {
            segment(meshVertices[u].first, meshVertices[u].second, meshVertices[v].first, meshVertices[v].second);
        };
        auto finish = [&] {
            if (polygonMesh && !skipped)
                DxfPolygonMeshEdges(mCount, nCount, closed, closedN, meshVertices.size(), meshEdges, meshEdge);
            const int lineType = CurrentLineType();
            for (const Pending& e : pending) {
                if (Stopped()) break;
                SetLineType(e.lineType);
                Segment(block, e.x1, e.y1, e.x2, e.y2);
            }
            SetLineType(lineType);
        };
        DxfGroup g;
        while (groups_.Next(g)) {
            if (g.code != 0) continue;
            const std::string_view name = DxfName(g.value);
            if (name == "SEQEND") {
                SkipGroups();
                if (closed && !first && !polyface && !polygonMesh && !skipped) segment(px, py, fx, fy);
                finish();
                return;
            }
            if (name != "VERTEX") { // a polyline without its SEQEND ends at the next entity
                groups_.PushBack(g);
                finish();
                return;
            }
            bool hasX = false, hasY = false;
            int flags = 0;
            std::array<int, 4> face{};
            const GroupsEnd vend = ReadGroups([&](const DxfGroup& v) {
                if (v.code == 6 && DxfNameKey(v.value) != kBylayer) SetLineType(DxfLineTypeOfName(v.value));
                if (v.code == 8 && !block) SelectLayer(v.value);
                if (v.code == 70) return TakeInteger(v, flags);
                if (v.code >= 71 && v.code <= 74) return TakeInteger(v, face[static_cast<std::size_t>(v.code - 71)]);
                if (v.code == 10 || v.code == 20) {
                    double& target = v.code == 10 ? x : y;
                    (v.code == 10 ? hasX : hasY) = true;
                    if (!Take(v, target)) {
                        if (!block) return false;
                        Services().Beep(); // in a block the old value stays
                    }
                }
                return true;
            });
            if (vend == GroupsEnd::EndOfFile) return;
            if (vend == GroupsEnd::BadValue) return finish();
            if (polyface && (flags & 128) != 0 && (flags & 64) == 0) {
                if (!skipped) DxfPolyfaceEdges(face, meshVertices.size(), meshEdges, meshEdge);
                if (Stopped()) return;
                continue;
            }
            if (!hasX || !hasY) {
                finish();
                return;
            }
            if (polyface || polygonMesh) {
                meshVertices.emplace_back(x, y);
                continue;
            }
            if (plane == DxfPlane::Tilted || skipped) continue;
            double wx = x, wy = y;
            DxfToWorld(plane, wx, wy);
            if (first) {
                fx = wx, fy = wy;
                first = false;
            } else {
                segment(px, py, wx, wy);
            }
            px = wx, py = wy;
        }
        // The file ends before the polyline does: it is left out.
    }

    // One segment of a polyline in world coordinates: a line record of the block, or a line.
    void Segment(const std::string* block, double x1, double y1, double x2, double y2)
    {
        if (block) {
            StoreRecord({BlockRecord::Line, LineTypeByte(CurrentLineType()), x1, y1, x2, y2, 0, {}}, *block);
            return;
        }
        PutLine(ShiftX(x1), ShiftY(y1), ShiftX(x2), ShiftY(y2));
    }

    // ---- blocks ----

    // A record of the named block.
    void StoreRecord(BlockRecord record, const std::string& block)
    {
        if (static_cast<int>(blocks_.size()) >= kDxfBlockRecordLimit) {
            report_.blockOverflow = true;
            return;
        }
        index_[DxfNameKey(block)].push_back(blocks_.size());
        blocks_.push_back(std::move(record));
    }

    // The BLOCKS section; a value that does not parse abandons it, and pass 2 reads what is left
    // of it as drawing entities.
    void ReadBlocks()
    {
        ReadBlockEntities();
        if (report_.blockOverflow) ShowOverflow();
    }

    void ShowOverflow()
    {
        if (overflowShown_) return;
        overflowShown_ = true;
        ShowWarning(kDxfBlockOverflowMessage);
    }


    // The entities of the BLOCKS section up to its ENDSEC; false when a value that did not parse
    // abandoned the section.
    bool ReadBlockEntities()
    {
        std::string block;
        DxfGroup g;
        while (groups_.Next(g)) {
            if (g.code != 0) continue;
            const std::string_view name = DxfName(g.value);
            if (name == "ENDSEC") return true;
            if (name == "EOF") {
                groups_.PushBack(g);
                return true;
            }
            GroupsEnd end = GroupsEnd::NextEntity;
            if (name == "BLOCK") {
                double bx = 0, by = 0;
                end = ReadGroups([&](const DxfGroup& e) {
                    if (e.code == 2 || e.code == 3) block = e.value;
                    if (e.code == 10) return Take(e, bx);
                    if (e.code == 20) return Take(e, by);
                    return true;
                });
                if (end == GroupsEnd::NextEntity) StoreRecord({BlockRecord::Header, 0, bx, by, 0, 0, 0, {}}, block);
            } else if (name == "POINT" || name == "LINE" || name == "CIRCLE" || name == "ARC") {
                double v[5] = {0, 0, 0, 0, 0};
                const bool line = name == "LINE", round = name == "CIRCLE" || name == "ARC";
                DxfExtrusion extrusion; // of circles and arcs: points and lines are given in the world
                OwnLineType lt;
                end = ReadGroups([&](const DxfGroup& e) {
                    lt.Take(e, *this);
                    if (round)
                        if (const std::optional<bool> parsed = extrusion.Take(e)) return *parsed;
                    switch (e.code) {
                    case 10: return Take(e, v[0]);
                    case 20: return Take(e, v[1]);
                    case 11: return line ? Take(e, v[2]) : true;
                    case 21: return line ? Take(e, v[3]) : true;
                    case 40: return line ? true : Take(e, v[2]);
                    case 50: return line ? true : Take(e, v[3]);
                    case 51: return line ? true : Take(e, v[4]);
                    default: return true;
                    }
                });
                if (end != GroupsEnd::NextEntity) return false;
                const DxfPlane plane = extrusion.Plane();
                if (plane == DxfPlane::Tilted) continue;
                BlockRecord r{BlockRecord::Point, LineTypeByte(lt.Value()), v[0], v[1], v[2], v[3], v[4], {}};
                if (line) r.kind = BlockRecord::Line;
                if (name == "CIRCLE") r.kind = BlockRecord::Circle;
                if (round) DxfToWorld(plane, r.a, r.b);
                if (name == "ARC") {
                    r.kind = BlockRecord::Arc;
                    DxfArcToWorld(plane, r.d, r.e, 360.0);
                }
                StoreRecord(std::move(r), block);
            } else if (name == "TEXT") {
                TextGroups t;
                if (!ReadTextGroups(t, false, false)) return false;
                if (t.text && t.ToWorld(t.height))
                    StoreRecord({BlockRecord::Text, LineSolid, t.x, t.y, t.height, t.angle, 0,
                                 *t.text},
                                block);
            } else if (name == "POLYLINE") {
                ReadPolyline(&block);
            }
            if (end != GroupsEnd::NextEntity) return false;
        }
        return false;
    }

    // The block laid down at the insertion point, which lies in the INSERT's plane with the block
    // (a mirrored INSERT lays the block down mirrored); one off the drawing's plane adds nothing,
    // nor does one of paper space. A multiple insert (MINSERT: columns 70 and rows 71, spaced by
    // 44 and 45) lays the block down in every cell of its grid, which turns with the rotation
    // (50); cells that fall on one place (a spacing of 0) are laid down once.
    void ReadInsert()
    {
        std::string name;
        double x = 0, y = 0, rotation = 0, columnSpacing = 0, rowSpacing = 0;
        int columns = 1, rows = 1;
        DxfExtrusion extrusion;
        const GroupsEnd end = ReadGroups([&](const DxfGroup& g) {
            if (g.code == 2 || g.code == 3) name = g.value;
            if (g.code == 8) SelectLayer(g.value);
            if (const std::optional<bool> parsed = extrusion.Take(g)) return *parsed;
            switch (g.code) {
            case 10: return Take(g, x);
            case 20: return Take(g, y);
            case 44: return Take(g, columnSpacing);
            case 45: return Take(g, rowSpacing);
            case 50: return Take(g, rotation);
            case 70: return TakeInteger(g, columns);
            case 71: return TakeInteger(g, rows);
            default: return true;
            }
        });
        const DxfPlane plane = extrusion.Plane();
        if (end != GroupsEnd::NextEntity || plane == DxfPlane::Tilted || paperSpace_) return;
        const auto found = index_.find(DxfNameKey(name));
        if (found == index_.end()) return;
        if (columnSpacing == 0) columns = 1;
        if (rowSpacing == 0) rows = 1;
        const double a = DegreesToRadians(rotation), c = std::cos(a), s = std::sin(a);
        // A grid of cells that add nothing (degenerate elements) ends after as many records as
        // the table could take four times over.
        const std::size_t records = found->second.size();
        const std::size_t visits = 4 * static_cast<std::size_t>(std::max(m_.ElementLimit, 1)) + records;
        std::size_t visited = 0;
        for (int row = 0; row < std::max(rows, 1); ++row)
            for (int column = 0; column < std::max(columns, 1); ++column) {
                if (Stopped() || visited > visits) return;
                visited += records;
                const double u = column * columnSpacing, v = row * rowSpacing;
                LayDownBlock(found->second, x + u * c - v * s, y + u * s + v * c, plane);
            }
    }

    // The records of a block laid down with its base point at (x, y) of the plane.
    void LayDownBlock(const std::vector<std::size_t>& records, double x, double y, DxfPlane plane)
    {
        double bx = 0, by = 0;
        // A point of the block in the drawing.
        auto at = [&](double px, double py) {
            double wx = px + x - bx, wy = py + y - by;
            DxfToWorld(plane, wx, wy);
            return std::pair{ShiftX(wx), ShiftY(wy)};
        };
        for (std::size_t i : records) {
            const BlockRecord& r = blocks_[i];
            if (r.kind == BlockRecord::Header) {
                bx = r.a, by = r.b;
                continue;
            }
            if (Stopped()) return;
            const auto [ax, ay] = at(r.a, r.b);
            switch (r.kind) {
            case BlockRecord::Point: PutPoint(ax, ay); break;
            case BlockRecord::Line: {
                SetLineType(r.lineType);
                const auto [cx, cy] = at(r.c, r.d);
                if (PointDistance(r.a, r.b, r.c, r.d) > kDxfTolerance) PutLine(ax, ay, cx, cy);
                break;
            }
            case BlockRecord::Circle:
                SetLineType(r.lineType);
                PutCircle(ax, ay, r.c);
                break;
            case BlockRecord::Arc: {
                SetLineType(r.lineType);
                double from = r.d, to = r.e;
                DxfArcToWorld(plane, from, to, 360.0);
                PutArc(ax, ay, r.c, from, to);
                break;
            }
            case BlockRecord::Text: PutNote(ax, ay, r.c, DxfAngleToWorld(plane, r.d, 180.0), r.text); break;
            default: break;
            }
        }
    }

    // The geometry of a dimension's block (group 2), drawn in the world and moved by the
    // dimension's insertion point (group 12 of its plane, none for most dimensions).
    void LayDownDimensionBlock(const std::string& name, double x, double y, DxfPlane plane)
    {
        if (plane == DxfPlane::Tilted) return;
        const auto found = index_.find(DxfNameKey(name));
        if (found == index_.end()) return;
        DxfToWorld(plane, x, y);
        LayDownBlock(found->second, x, y, DxfPlane::World);
    }

    DrawingModel& m_;
    DxfGroupReader groups_;
    const DxfInOptions& options_;
    DxfReadReport report_;
    std::array<LayerEntry, kDxfLayerLimit> layers_{};
    int lastLayer_ = -1;
    std::vector<BlockRecord> blocks_;
    std::unordered_map<std::string, std::vector<std::size_t>> index_;
    bool overflowShown_ = false;
    ImportCapacity capacity_;
    bool paperSpace_ = false; // the entity whose groups were read last lies in paper space (67)
    bool shiftOn_ = false;
    double shiftX_ = 0, shiftY_ = 0;
    bool utf8_ = false; // the file is of release 2007 or later ("$ACADVER")
};

} // namespace

DxfReadReport ReadDxfStream(DrawingModel& m, std::istream& in, const DxfInOptions& options)
{
    return Reader(m, in, options).Run();
}
