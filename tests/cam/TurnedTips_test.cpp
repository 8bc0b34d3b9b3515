// Compensated outlines whose joints turn by a hair where the tool cannot tell them from tangent
// ones: cut as the tangent outline is.
#include "cam/UnreachablePieces.h"

#include "cam/CompensatedToolPath.h"
#include "cam/OutlineChecks.h"
#include "drafting/RecordGeometry.h"
#include "model/Geometry.h"
#include "tests/support/ControlPathRound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Records = std::vector<ContourRecord>;

ContourRecord TipArc(double cx, double cy, double r, double from, double to)
{
    return {ContourArcCcw, -1, -1, cx, cy, r, from, to};
}

// Half an oval of 24 arcs closed by a line, counter-clockwise: its tip two arcs of radius 0.89 and
// 0.8908 whose centres lie 0.0013 apart, their joint turning 0.001 rad away from a tool inside, as
// every other joint of the arcs does one way or the other.
Records TurnedTip()
{
    return {
        TipArc(10.435883174685479, -23.935106814402282, 51.25931952345754, 2.0969551389476924, 2.1787676248247547),
        TipArc(27.03218007985453, -47.78366977000044, 80.31428512336237, 2.1787676248247547, 2.2310004125344665),
        TipArc(42.36880702001922, -67.3648533293893, 105.18648702652044, 2.232000412534472, 2.26949838248593),
        TipArc(100.76731368433022, -136.88092392912412, 195.97673789217723, 2.26949838248593, 2.2896263263809424),
        TipArc(177.4730599884826, -225.01967866448533, 312.8191544073487, 2.288626326380951, 2.299240517093669),
        ReversedRecord(TipArc(-355.9453168131364, 372.9028159672873, 488.4588711844905, 5.434035585979964, 5.440833170683462)),
        ReversedRecord(TipArc(-165.23167008870115, 155.87710483155874, 199.54407946929697, 5.422828251012568, 5.435035585980125)),
        ReversedRecord(TipArc(-131.8121873495227, 117.0304649807653, 148.3003163926893, 5.406402952927909, 5.422828251012567)),
        ReversedRecord(TipArc(-106.17052476572077, 86.38449702101796, 108.34216146686816, 5.391684660844991, 5.40540295292792)),
        TipArc(-23.044259544941166, -16.558610818142032, 23.97283927431884, 2.2500920072551973, 2.31207118661294),
        TipArc(-30.967742005381517, -7.885029913425958, 12.224976194413792, 2.3130711866129254, 2.3721307596423142),
        TipArc(-39.10817971072779, -1.1102230246251565e-16, 0.8918202892722089, 2.3721307596423156, 3.1415926535897922),
        TipArc(-39.10918282976776, -0.0008908174671706508, 0.8908176156410109, 3.1405926535897932, 3.9109791312103765),
        TipArc(-31.12281422038639, 7.7337366292931025, 12.008665667538892, 3.9109791312103757, 3.9711141206131426),
        TipArc(-22.79693281343889, 16.864871463082714, 24.36575399591265, 3.972114120613103, 4.033093747182077),
        ReversedRecord(TipArc(-101.54262591116156, -80.65344928092432, 100.97660541291513, 0.8767823542259595, 0.8915010935922838)),
        ReversedRecord(TipArc(-138.08244176389215, -124.3189778158889, 157.91359320830176, 0.8603570416160364, 0.8757823542259531)),
        ReversedRecord(TipArc(-176.84362997037306, -169.37478810117597, 217.34805923300846, 0.84914972118821, 0.8603570416160364)),
        ReversedRecord(TipArc(-314.2418650950324, -326.1563095814463, 425.81538986996645, 0.8423521303692524, 0.8501497211881984)),
        TipArc(199.13457878763887, 249.300655486218, 345.35650522120227, 3.9839447839590454, 3.9935589808031904),
        TipArc(94.80029880694806, 129.77795419869182, 186.70199496885155, 3.9925589808030817, 4.013687051979199),
        TipArc(40.610851166568764, 65.27222183192639, 102.4554179241895, 4.013687051979199, 4.05218489467099),
        TipArc(27.92812089133121, 49.071103448196745, 81.88068839987743, 4.053184894670986, 4.104417190232915),
        TipArc(10.798626072497466, 24.456371069825256, 51.892279925813625, 4.104417190232915, 4.1852301681927795),
        LineRecord(-15.307337294603613, -20.391007812051175, -15.307337294603581, 20.391007812051193)
    };
}

// The outline turned about the origin by `angle`.
Records TurnedAbout(const Records& outline, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    Records out;
    for (ContourRecord r : outline) {
        const double x = r.g1, y = r.g2;
        r.g1 = c * x - s * y, r.g2 = s * x + c * y;
        if (r.kind == ContourLine) {
            const double x2 = r.g3, y2 = r.g4;
            r.g3 = c * x2 - s * y2, r.g4 = s * x2 + c * y2;
        } else {
            r.g4 += angle, r.g5 += angle;
        }
        out.push_back(r);
    }
    return out;
}

} // namespace

TEST(TurnedTips, TwoArcsAtATipSmallerThanTheToolAreLeftOutLikeOne)
{
    // Inside the half oval, the 6 mm tool cannot stand beside either tip arc, nor beside the arcs
    // next to them, which lie in the shadow of those beyond: they are left out and their neighbours
    // written meeting. The tool comes round the whole outline as the control runs it, keeping its
    // radius (less what the control takes off at the joints it runs through) and reaching as near
    // the tip as the tool can.
    const double r = 3;
    const Records drawn = TurnedTip();
    // Where the part's inside offset by the radius comes nearest the tip (measured on the drawing).
    const double cuspX = -35.9302, cuspY = 0.0005;
    for (const double angle : {0.0, 0.7, 2.9}) {
        const Records outline = TurnedAbout(drawn, angle);
        for (const double least : {0.0, kPrintedLeast * 0.001}) {
            ASSERT_EQ(CompensatedPathFault(outline, true, true, r, least), CompensationFault::None) << angle;
            const Records written = CompensatedProgramMoves(outline, true, true, r, least);
            const Records path = ControlPathRoundFromLast(written, r); // from inside the closing line
            ASSERT_FALSE(path.empty()) << angle;
            EXPECT_GT(RecordsDistance(path, outline), r - ControlStraightJointCut(r) - 1e-6) << angle;
            const double cx = std::cos(angle) * cuspX - std::sin(angle) * cuspY;
            const double cy = std::sin(angle) * cuspX + std::cos(angle) * cuspY;
            EXPECT_LT(PathNearest(path, cx, cy), 0.02) << angle;
        }
    }
}
