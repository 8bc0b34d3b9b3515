// The single-precision card reader: one record per keyword in columns 1-4, each reading its own
// further cards; every other card is passed over.
#include "exchange/Bmi.h"
#include "exchange/ImportCapacity.h"
#include "exchange/BmiFiles.h"

#include "core/Settings.h"
#include "core/Texts.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "model/StringTable.h"
#include "platform/base/Sjis.h"
#include "platform/base/UserServices.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr int kMaxSplinePoints = 200;
constexpr double kWholeEllipseLimit = 0.00005;
constexpr char kHalfWidthDegree = '\xDF';
constexpr std::size_t kNoteTextColumns = 43; // a note's text card is read up to this column

// A text card's text: from column 5 (up to column `last` when given), cut at the first pair of
// blanks and at the first control character.
std::string CardText(std::string_view card, std::size_t last = std::string_view::npos)
{
    std::string text(card.size() > 4 ? card.substr(4, last == std::string_view::npos ? last : last - 4) : "");
    const std::size_t pair = text.find("  ");
    if (pair != std::string::npos) text.erase(pair);
    CutAtControlChar(text);
    return text;
}

// Empty string slots of a dimension body are -1; the first takes the text.
void SetDimensionText(DrawingModel& m, std::uint8_t kind, EntityBody& body, const std::string& text)
{
    bool first = true;
    for (int at : StringFieldOffsets(kind)) {
        SetBodyInt32(body, at, first ? AddString(m, text) : -1);
        first = false;
    }
}

class CardReader {
public:
    CardReader(DrawingModel& m, std::istream& in) : m_(m), in_(in) {}

    BmiReadReport Run()
    {
        const std::int32_t savedLineType = Settings().CurrentLineType;
        std::string card;
        while (ReadCard(card)) {
            if (card.find(kBmiDoubleMarker) != std::string::npos) {
                report_.otherFormat = true;
                Services().MessageBox(kBmiDoubleGivenMessage, MsgButtons::Ok, MsgIcon::Error,
                                      Settings().MessageCaption);
                break;
            }
            const std::string_view key = std::string_view(card).substr(0, 4);
            if (key == "PONT") Point(card);
            else if (key == "LINE") Line(card);
            else if (key == "CIRC") Circle(card);
            else if (key == "ELPS") Ellipse(card);
            else if (key == "SPLN") Spline(card);
            else if (key == "DIMI") Dimension(card);
            else if (key == "SUPT") Note(card);
            else if (key == "FLST") started_ = true;
            else if (key == "FLEN") ended_ = true;
            if (capacity_.reached) {
                report_.capacityReached = true;
                break;
            }
        }
        // A file cut short: inside a card or a record, or after its "FLST" card and before its
        // "FLEN" card, or before its first card.
        report_.endsEarly =
            !ended_ && (started_ || cut_ || !read_) && !report_.otherFormat && !report_.capacityReached;
        Settings().CurrentLineType = savedLineType;
        return report_;
    }

private:
    void SetLineType(std::string_view card)
    {
        Settings().CurrentLineType = LineTypeOfBmiCode(card.size() > 7 ? card[7] : ' ');
    }

    // The fields of a card from a column, 12 columns apart; false when one does not convert.
    template <std::size_t N>
    static bool Fields(std::string_view card, int column, std::array<double, N>& out)
    {
        for (std::size_t i = 0; i < N; ++i) {
            const std::optional<double> v = BmiFieldAt(card, column + 12 * static_cast<int>(i));
            if (!v) return false;
            out[i] = *v;
        }
        return true;
    }

    // The next card; false at the end of the file, and at a card the file ends inside (but the
    // closing "FLEN" card): its fields may have lost their rest.
    bool ReadCard(std::string& card)
    {
        bool whole = true;
        if (!ReadBmiLine(in_, card, whole)) return false;
        read_ = true;
        if (whole || card.starts_with("FLEN")) return true;
        cut_ = true;
        return false;
    }
    // A further card of the record in hand; false when the file ends first (the record is left out).
    bool Next(std::string& card)
    {
        if (ReadCard(card)) return true;
        cut_ = true;
        return false;
    }

    // Solid, whatever line type the card before it set: a PONT card gives none.
    void Point(std::string_view card)
    {
        std::array<double, 2> f{};
        if (Fields(card, 5, f) && Room()) AddSolidPoint(m_, false, f[0], f[1]);
    }

    void Line(std::string_view card)
    {
        std::array<double, 4> f{};
        if (!Fields(card, 17, f)) return;
        SetLineType(card);
        if (Room()) AddLine(m_, false, f[0], f[1], f[2], f[3]);
    }

    void Circle(std::string_view card)
    {
        const char form = card.size() > 19 ? card[19] : ' ';
        std::array<double, 5> f{};
        if (form == '1') {
            std::array<double, 3> c{};
            if (!Fields(card, 21, c)) return;
            SetLineType(card);
            if (Room()) AddCircle(m_, false, c[0], c[1], c[2]);
        } else if (form == '2') {
            if (!Fields(card, 21, f)) return;
            SetLineType(card);
            if (Room()) AddArc(m_, false, f[0], f[1], f[2], DegreesToRadians(f[3]), DegreesToRadians(f[4]));
        }
    }

    // Start and end are parameters: t of a point turned back by the rotation about the centre,
    // on the ellipse scaled to a circle.
    void Ellipse(std::string_view first)
    {
        std::array<double, 3> f{};
        if (!Fields(first, 17, f)) return;
        const char flag = first.size() > 59 ? first[59] : ' ';
        const std::string lineTypeCard(first);
        std::string card;
        if (!Next(card)) return;
        std::array<double, 6> p{};
        if (!Fields(card, 5, p)) return;
        const double a = f[0] / 2, b = f[1] / 2, rotation = DegreesToRadians(f[2]);
        if (flag != '0' || !(a > 0) || !(b > 0)) return;
        auto parameter = [&](double x, double y) {
            const double dx = x - p[0], dy = y - p[1];
            const double u = dx * std::cos(rotation) + dy * std::sin(rotation);
            const double v = -dx * std::sin(rotation) + dy * std::cos(rotation);
            double t = std::atan2(v / b, u / a);
            if (t < 0) t += kTwoPi;
            return t;
        };
        double start = parameter(p[2], p[3]), end = parameter(p[4], p[5]);
        if (std::fabs(start - end) < kWholeEllipseLimit) {
            start = 0;
            end = kTwoPi;
        } else if (start > end) {
            start -= kTwoPi;
        }
        SetLineType(lineTypeCard);
        if (Room()) AddEllipse(m_, false, p[0], p[1], rotation, a, b, start, end);
    }

    void Spline(std::string_view first)
    {
        std::string head(first);
        if (head.size() > 28) head[28] = ' ';
        const std::optional<int> count = BmiIntegerAt(head, 26, 29);
        if (!count) return;
        const int n = std::min(*count, kMaxSplinePoints);
        std::vector<double> xs, ys;
        std::string card;
        for (int i = 0; i < n; ++i) {
            if (!Next(card)) return;
            std::array<double, 2> f{};
            if (!Fields(card, 5, f)) return;
            xs.push_back(f[0]);
            ys.push_back(f[1]);
        }
        if (n < 2) return;
        SetLineType(first);
        if (!Room()) return;
        if (n == 2) AddLine(m_, false, xs[0], ys[0], xs[1], ys[1]);
        else if (AddCurveChain(m_, xs, ys) < 0) capacity_.reached = true; // the chain did not fit (the box was shown)
    }

    void Dimension(std::string_view first)
    {
        const std::optional<int> type = BmiIntegerAt(first, 7, 8);
        const std::optional<int> flag = BmiIntegerAt(first, 17, 18);
        std::array<double, 3> c1{};
        if (!type || !Fields(first, 45, c1)) return;
        std::string second, text;
        if (!Next(second)) return;
        if (flag.value_or(0) != 0 && !Next(text)) return;
        if (!Next(text)) return;
        std::string dimText = CardText(text);

        EntityBody body;
        bool finite = true; // a value beyond the float range skips the record
        auto word = [&](int i, double v) {
            finite = finite && FiniteAsFloat(v);
            SetBodyFloat(body, 4 * i, static_cast<float>(v));
        };
        word(0, c1[0]);
        word(1, c1[1]);
        std::uint8_t kind = 0;
        switch (*type) {
        case 1:
        case 2:
        case 3:
        case 11: {
            std::array<double, 6> f{};
            if (*type == 11) {
                std::array<double, 4> g{};
                if (!Fields(second, 5, g)) return;
                word(2, g[0]);
                word(3, g[1]);
                word(6, g[2]);
                word(7, g[3]);
                word(4, static_cast<double>(static_cast<float>(g[2]) + static_cast<float>(g[0])));
                word(5, static_cast<double>(static_cast<float>(g[3]) + static_cast<float>(g[1])));
                kind = KindChamferDim;
            } else {
                if (!Fields(second, 5, f)) return;
                for (int i = 0; i < 6; ++i) word(2 + i, f[static_cast<std::size_t>(i)]);
                kind = KindLinearDim;
            }
            break;
        }
        case 5:
        case 6: {
            std::array<double, 3> f{};
            if (!Fields(second, 5, f)) return;
            for (int i = 0; i < 3; ++i) word(2 + i, f[static_cast<std::size_t>(i)]);
            kind = *type == 5 ? KindRadiusDim : KindDiameterDim;
            break;
        }
        case 7: {
            std::array<double, 6> f{};
            if (!Fields(second, 5, f)) return;
            const double a1 = DegreesToRadians(f[4]), a2 = DegreesToRadians(f[5]);
            double vx = 0, vy = 0;
            if (!IntersectLineLine(f[0], f[1], f[0] + 100 * std::cos(a1), f[1] + 100 * std::sin(a1), f[2], f[3],
                                   f[2] + 100 * std::cos(a2), f[3] + 100 * std::sin(a2), &vx, &vy))
                return;
            word(2, vx);
            word(3, vy);
            word(4, a1);
            word(5, a2);
            word(6, PointDistance(vx, vy, f[0], f[1]));
            word(7, PointDistance(vx, vy, f[2], f[3]));
            const std::size_t bang = dimText.find('!');
            if (bang != std::string::npos) dimText[bang] = kHalfWidthDegree;
            kind = KindAngleDim;
            break;
        }
        case 9:
        case 10: {
            std::array<double, 4> f{};
            if (!Fields(second, 5, f)) return;
            word(4, f[0]);
            word(5, f[1]);
            word(2, f[2]);
            word(3, f[3]);
            word(6, c1[2]);
            SetBodyDouble(body, 28, static_cast<double>(static_cast<float>(c1[2])));
            kind = *type == 9 ? KindLegacyDim23 : KindLegacyDim24;
            break;
        }
        default: return;
        }
        if (!finite || !Room()) return;
        SetDimensionText(m_, kind, body, dimText);
        AddDimension(m_, kind, false, body);
    }

    void Note(std::string_view first)
    {
        const std::optional<int> count = BmiIntegerAt(first, 17, 20);
        const std::optional<int> tenths = BmiIntegerAt(first, 25, 30);
        std::array<double, 3> f{};
        if (!count || !tenths || !Fields(first, 31, f)) return;
        std::string card;
        if (*count == 0 && !Next(card)) return;
        if (!Next(card)) return;
        if (!FiniteAsFloat(f[0]) || !FiniteAsFloat(f[1]) || !FiniteAsFloat(f[2]) || !Room()) return;
        // Up to column 43, never inside a two-byte character; a NUL before a blank stands for the
        // full-width blank.
        std::string raw = card.substr(0, SjisCutLength(card, kNoteTextColumns));
        for (std::size_t i = 0; i + 1 < raw.size(); ++i)
            if (raw[i] == '\0' && raw[i + 1] == ' ') {
                raw[i] = '\x81';
                raw[i + 1] = '\x40';
                ++i;
            }
        const std::string text = CardText(raw);
        EntityBody body;
        SetBodyFloat(body, 0, static_cast<float>(f[1]));
        SetBodyFloat(body, 4, static_cast<float>(f[2]));
        SetBodyFloat(body, 8, static_cast<float>(DegreesToRadians(*tenths * 0.1)));
        SetBodyFloat(body, 12, static_cast<float>(f[0]));
        SetBodyInt32(body, 16, AddString(m_, text));
        AddNote(m_, KindNote, false, body);
    }

    // Whether the next element may be added: at a full table the data-limit box, once, and the
    // read ends (ImportCapacity).
    bool Room() { return capacity_.Room(m_); }
    bool started_ = false; // the "FLST" card was read
    bool ended_ = false;   // the "FLEN" card was read
    bool cut_ = false;     // the file ended inside a card or a record
    bool read_ = false;    // a card (or part of one) was read

    DrawingModel& m_;
    std::istream& in_;
    BmiReadReport report_;
    ImportCapacity capacity_;
};

} // namespace

BmiReadReport ReadBmiSingleStream(DrawingModel& m, std::istream& in) { return CardReader(m, in).Run(); }
