// Build-time generator of the built-in stroke font.
//
//   StrokeFontGen <font.lff> <output.cpp> [--report]
//
// Reads a LibreCAD stroke font (the Japanese font KST32B: one block per Unicode code point, each
// line a polyline "x,y;x,y;..." with an optional ",A<bulge>" on a vertex), finds for every
// Shift-JIS (CP932) double-byte code of the covered ranges its Unicode character (iconv), scales
// the strokes of that character into the character cell (x 0..95, y 0..100, y up from the base),
// encodes them as two-byte pairs and writes the index and the glyph data as C++ source.
//
// Pair format: x = b0 & 0x7F, y = b1 & 0x7F; b1 bit 7 = pen up (move), b0 bit 7 = last pair.
// Offset 0 holds the empty glyph (0x80 0x80). Identical glyphs are stored once.
// With --report the coverage is written to standard output.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int IndexSize = 10592;
constexpr double CellScale = 9.2; // font units (about 10 per full-width character) to 1/100 cell
constexpr double CellOffsetX = 2.0;
constexpr double CellOffsetY = 11.0;
constexpr int MaxX = 95;
constexpr int MaxY = 100;

struct FontPoint {
    double x = 0, y = 0;
};
using Polyline = std::vector<FontPoint>;
using Glyph = std::vector<Polyline>;

struct FontFile {
    std::map<std::uint32_t, Glyph> byCodePoint;
    std::map<std::uint32_t, std::uint32_t> sjisToCodePoint; // from the font's own JIS notes
};

std::uint32_t JisToSjis(unsigned j1, unsigned j2)
{
    const unsigned lead = (j1 + 1) / 2 + (j1 <= 0x5E ? 0x70 : 0xB0);
    unsigned trail;
    if (j1 & 1)
        trail = j2 + (j2 <= 0x5F ? 0x1F : 0x20);
    else
        trail = j2 + 0x7E;
    return lead << 8 | trail;
}

// Splits one point "x,y" or "x,y,A<bulge>".
bool ParsePoint(const std::string& text, FontPoint& point, double& bulge)
{
    bulge = 0;
    std::vector<std::string> fields;
    std::stringstream in(text);
    std::string field;
    while (std::getline(in, field, ','))
        fields.push_back(field);
    if (fields.size() < 2)
        return false;
    char* end = nullptr;
    point.x = std::strtod(fields[0].c_str(), &end);
    if (end == fields[0].c_str())
        return false;
    point.y = std::strtod(fields[1].c_str(), &end);
    if (end == fields[1].c_str())
        return false;
    for (std::size_t i = 2; i < fields.size(); ++i)
        if (!fields[i].empty() && fields[i][0] == 'A')
            bulge = std::strtod(fields[i].c_str() + 1, nullptr);
    return true;
}

// Appends the arc from a to b with the given bulge (tan of a quarter of the included angle) as
// short chords, b included.
void AppendBulgeArc(Polyline& line, FontPoint a, FontPoint b, double bulge)
{
    const double sweep = 4.0 * std::atan(bulge);
    const double chord = std::hypot(b.x - a.x, b.y - a.y);
    if (chord == 0 || std::fabs(sweep) < 1e-9) {
        line.push_back(b);
        return;
    }
    const double radius = chord / (2.0 * std::sin(std::fabs(sweep) / 2.0));
    const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
    const double ux = (b.x - a.x) / chord, uy = (b.y - a.y) / chord;
    const double sagitta = radius * std::cos(sweep / 2.0);
    // Positive bulge: counter-clockwise from a to b, centre to the left of the chord.
    const double sign = sweep > 0 ? 1.0 : -1.0;
    const double cx = mx - sign * uy * sagitta, cy = my + sign * ux * sagitta;
    const double start = std::atan2(a.y - cy, a.x - cx);
    const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi / 8))));
    for (int i = 1; i < steps; ++i) {
        const double t = start + sweep * i / steps;
        line.push_back({cx + radius * std::cos(t), cy + radius * std::sin(t)});
    }
    line.push_back(b);
}

bool ReadFont(const char* path, FontFile& font)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    Glyph* current = nullptr;
    long lastJis = -1;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (line[0] == '#') {
            unsigned j1 = 0, j2 = 0;
            if (std::sscanf(line.c_str(), "# JIS : %x %x", &j1, &j2) == 2)
                lastJis = static_cast<long>(j1 << 8 | j2);
            else if (line.rfind("# JIS", 0) == 0)
                lastJis = -1;
            continue;
        }
        if (line[0] == '[') {
            const auto close = line.find(']');
            current = nullptr;
            if (close == std::string::npos)
                continue;
            const std::uint32_t cp = static_cast<std::uint32_t>(std::strtoul(line.substr(1, close - 1).c_str(), nullptr, 16));
            current = &font.byCodePoint[cp];
            if (lastJis >= 0) {
                const unsigned j1 = static_cast<unsigned>(lastJis) >> 8, j2 = static_cast<unsigned>(lastJis) & 0xFF;
                if (j1 >= 0x21 && j1 <= 0x7E && j2 >= 0x21 && j2 <= 0x7E)
                    font.sjisToCodePoint.emplace(JisToSjis(j1, j2), cp);
            }
            lastJis = -1;
            continue;
        }
        if (!current)
            continue;
        Polyline poly;
        std::stringstream points(line);
        std::string item;
        while (std::getline(points, item, ';')) {
            FontPoint p;
            double bulge = 0;
            if (!ParsePoint(item, p, bulge))
                continue;
            if (bulge != 0 && !poly.empty())
                AppendBulgeArc(poly, poly.back(), p, bulge);
            else
                poly.push_back(p);
        }
        if (!poly.empty())
            current->push_back(std::move(poly));
    }
    return true;
}

int CellX(double x)
{
    return std::clamp(static_cast<int>(std::lround(CellOffsetX + CellScale * x)), 0, MaxX);
}

int CellY(double y)
{
    return std::clamp(static_cast<int>(std::lround(CellOffsetY + CellScale * y)), 0, MaxY);
}

// Encodes the strokes of one glyph; empty when nothing visible remains after scaling.
std::vector<std::uint8_t> EncodeGlyph(const Glyph& glyph)
{
    std::vector<std::uint8_t> out;
    int penX = -1, penY = -1;
    for (const Polyline& poly : glyph) {
        std::vector<std::pair<int, int>> points;
        for (const FontPoint& p : poly) {
            const std::pair<int, int> q{CellX(p.x), CellY(p.y)};
            if (points.empty() || points.back() != q)
                points.push_back(q);
        }
        if (points.size() < 2)
            continue;
        std::size_t first = 0;
        if (points[0].first == penX && points[0].second == penY)
            first = 1; // continues the previous stroke
        else {
            out.push_back(static_cast<std::uint8_t>(points[0].first));
            out.push_back(static_cast<std::uint8_t>(0x80 | points[0].second));
            first = 1;
        }
        for (std::size_t i = first; i < points.size(); ++i) {
            out.push_back(static_cast<std::uint8_t>(points[i].first));
            out.push_back(static_cast<std::uint8_t>(points[i].second));
        }
        penX = points.back().first;
        penY = points.back().second;
    }
    if (!out.empty())
        out[out.size() - 2] |= 0x80;
    return out;
}

int PositionOf(std::uint32_t code)
{
    return static_cast<int>(code <= 0xA000 ? code - 0x813F : code - 0xC13F);
}

bool ValidTrail(unsigned trail)
{
    return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC);
}

// The codes the font covers: the JIS non-kanji, level-1 and level-2 ranges.
bool InCoveredRange(std::uint32_t code)
{
    if (code >= 0x8140 && code <= 0x9872)
        return true;
    return code >= 0x989F && code <= 0xEA9E && !(code >= 0x9FFD && code <= 0xE03F);
}

// The Unicode character CP932 assigns to a double-byte code, 0 when none.
std::uint32_t DecodeCp932(iconv_t cd, std::uint32_t code)
{
    char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    unsigned char out[8] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = 2, outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0 ||
        sizeof out - outLeft != 4)
        return 0;
    return static_cast<std::uint32_t>(out[0]) << 24 | static_cast<std::uint32_t>(out[1]) << 16 |
           static_cast<std::uint32_t>(out[2]) << 8 | out[3];
}

const std::vector<std::uint8_t> FullWidthA = {0x05, 0x91, 0x2B, 0x5E, 0x51, 0x11, 0x12, 0xAB, 0xC4, 0x2B};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: StrokeFontGen font.lff output.cpp [--report]\n";
        return 2;
    }
    const bool report = argc > 3 && std::string(argv[3]) == "--report";
    FontFile font;
    if (!ReadFont(argv[1], font)) {
        std::cerr << "StrokeFontGen: cannot read " << argv[1] << "\n";
        return 1;
    }
    iconv_t cd = iconv_open("UTF-32BE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::cerr << "StrokeFontGen: iconv has no CP932\n";
        return 1;
    }

    std::vector<std::int32_t> index(IndexSize, 0);
    std::vector<std::uint8_t> data = {0x80, 0x80}; // the empty glyph at offset 0
    std::map<std::vector<std::uint8_t>, std::int32_t> shared;
    int assigned = 0, drawn = 0, blank = 0, missing = 0, byJisNote = 0;
    std::vector<std::uint32_t> missingCodes;

    for (std::uint32_t code = 0x8140; code <= 0xEA9E; ++code) {
        if (!InCoveredRange(code) || !ValidTrail(code & 0xFF))
            continue;
        const std::uint32_t cp = DecodeCp932(cd, code);
        if (cp == 0)
            continue;
        ++assigned;
        std::vector<std::uint8_t> bytes;
        if (code == 0x8260) {
            bytes = FullWidthA;
        } else {
            auto it = font.byCodePoint.find(cp);
            if (it == font.byCodePoint.end()) {
                // The font may list the character under a variant code point; its own JIS note
                // then names the code.
                auto note = font.sjisToCodePoint.find(code);
                if (note != font.sjisToCodePoint.end()) {
                    it = font.byCodePoint.find(note->second);
                    if (it != font.byCodePoint.end())
                        ++byJisNote;
                }
            }
            if (it == font.byCodePoint.end()) {
                ++missing;
                missingCodes.push_back(code);
                continue;
            }
            bytes = EncodeGlyph(it->second);
        }
        if (bytes.empty()) {
            ++blank; // a space: the empty glyph
            continue;
        }
        ++drawn;
        auto found = shared.find(bytes);
        std::int32_t offset;
        if (found != shared.end()) {
            offset = found->second;
        } else {
            offset = static_cast<std::int32_t>(data.size());
            data.insert(data.end(), bytes.begin(), bytes.end());
            shared.emplace(bytes, offset);
        }
        index[static_cast<std::size_t>(PositionOf(code))] = offset;
    }
    iconv_close(cd);

    const std::string target = argv[2], temporary = target + ".tmp";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::cerr << "StrokeFontGen: cannot write " << argv[2] << "\n";
        return 1;
    }
    out << "// Generated by StrokeFontGen from the KST32B stroke font (GPL v2 or later / KST32B).\n"
        << "// Do not edit.\n"
        << "#include \"view/StrokeFont.h\"\n\n"
        << "const std::int32_t StrokeFontIndex[StrokeFontIndexSize] = {\n";
    for (int i = 0; i < IndexSize; ++i)
        out << index[static_cast<std::size_t>(i)] << (i % 16 == 15 ? ",\n" : ",");
    out << "};\n\nconst std::uint8_t StrokeFontGlyphs[" << data.size() << "] = {\n";
    char hex[8];
    for (std::size_t i = 0; i < data.size(); ++i) {
        std::snprintf(hex, sizeof hex, "0x%02X,", data[i]);
        out << hex << (i % 24 == 23 ? "\n" : "");
    }
    out << "\n};\n\nconst std::size_t StrokeFontGlyphBytes = " << data.size() << ";\n";
    out.close();
    if (!out || std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::cerr << "StrokeFontGen: cannot write " << argv[2] << "\n";
        std::remove(temporary.c_str());
        return 1;
    }

    if (report) {
        std::cout << "CP932 codes assigned in the covered ranges: " << assigned << "\n"
                  << "  with strokes: " << drawn << " (" << byJisNote << " found through the font's JIS notes)\n"
                  << "  blank in the font (spaces): " << blank << "\n"
                  << "  missing from the font: " << missing << "\n"
                  << "distinct glyphs: " << shared.size() + 1 << ", glyph bytes: " << data.size() << "\n";
        if (!missingCodes.empty()) {
            std::cout << "missing codes:";
            for (std::uint32_t c : missingCodes) {
                std::snprintf(hex, sizeof hex, " %04X", c);
                std::cout << hex;
            }
            std::cout << "\n";
        }
    }
    return 0;
}
