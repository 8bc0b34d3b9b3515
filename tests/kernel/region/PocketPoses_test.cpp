// Pockets of outlines whose joints turn by a hair (1e-7 to 1e-2 rad) and whose rounded corners
// include arcs of the tool's very radius, drawn in many poses (turned, mirrored, moved): in every
// pose the outline shrunk by the tool radius is made, its points lie as far from the outline as
// the geometry of the outline drawn in place says, and both kinds of pocket path are made in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "kernel/curve/KernelList.h"
#include "kernel/region/PathParams.h"
#include "kernel/region/PocketDrivers.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/ToolPath.h"
#include "tests/kernel/region/PocketPathCheck.h"
#include "tests/kernel/region/RegionTestSupport.h"
#include "tests/kernel/region/TestShapes.h"
#include "tests/support/Sanitizers.h"

namespace {

using PocketPoses = RegionFixture;

// Mirrored in the y axis first (when asked), then turned about the origin and moved.
struct Pose {
    double angle;
    bool mirrored;
    Point2D move;
};

Point2D PosedPoint(const Pose& pose, Point2D p)
{
    if (pose.mirrored)
        p.x = -p.x;
    double c = std::cos(pose.angle);
    double s = std::sin(pose.angle);
    return Point2D{c * p.x - s * p.y + pose.move.x, s * p.x + c * p.y + pose.move.y};
}

Point2D UnposedPoint(const Pose& pose, const Point2D& q)
{
    double c = std::cos(pose.angle);
    double s = std::sin(pose.angle);
    Point2D w{q.x - pose.move.x, q.y - pose.move.y};
    Point2D p{c * w.x + s * w.y, -s * w.x + c * w.y};
    if (pose.mirrored)
        p.x = -p.x;
    return p;
}

std::vector<Segment> PosedRecords(const std::vector<Segment>& records, const Pose& pose)
{
    std::vector<Segment> out;
    for (Segment s : records) {
        s.p0 = PosedPoint(pose, s.p0);
        s.p1 = PosedPoint(pose, s.p1);
        if (pose.mirrored)
            s.bulge = -s.bulge;
        out.push_back(s);
    }
    return out;
}

double RecordLength(const Segment& s)
{
    return ContourLength(Contour{{s}});
}

// A polygon of 5 to 8 corners round the origin (18 to 30 from it) with every corner rounded: one
// or two convex ones by an arc of radius r, the others by arcs of 0.5 to 8; some sides bent into
// arcs of a sweep of 8e-5 to 0.02 rad. Then every joint between two records neither of which is
// an arc of radius r is moved by a turn of 1e-7 to 1e-2 times the shorter record beside it, so
// that the records beside the arcs of radius r turn at their joints with them by about as much.
// The arcs of radius r are marked in knife.
Contour NearTangentOutline(std::mt19937& random, double r, std::vector<bool>& knife)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto between = [&](double a, double b) { return a + (b - a) * unit(random); };
    for (;;) {
        int n = 5 + static_cast<int>(random() % 4);
        std::vector<Point2D> corners;
        for (int i = 0; i < n; ++i) {
            double a = 2.0 * M_PI * (i + 0.3 * unit(random)) / n;
            double distance = between(18.0, 30.0);
            corners.push_back(Point2D{distance * std::cos(a), distance * std::sin(a)});
        }
        std::vector<double> turn(static_cast<size_t>(n));
        std::vector<Point2D> in(static_cast<size_t>(n));
        std::vector<Point2D> out(static_cast<size_t>(n));
        std::vector<size_t> convex;
        for (size_t i = 0; i < corners.size(); ++i) {
            const Point2D& p = corners[(i + corners.size() - 1) % corners.size()];
            const Point2D& q = corners[i];
            const Point2D& s = corners[(i + 1) % corners.size()];
            double lu = Distance2D(p, q);
            double lv = Distance2D(q, s);
            in[i] = Point2D{(q.x - p.x) / lu, (q.y - p.y) / lu};
            out[i] = Point2D{(s.x - q.x) / lv, (s.y - q.y) / lv};
            turn[i] = std::atan2(in[i].x * out[i].y - in[i].y * out[i].x, in[i].x * out[i].x + in[i].y * out[i].y);
            if (turn[i] > 0.3)
                convex.push_back(i);
        }
        if (convex.empty())
            continue;
        std::vector<double> radius(static_cast<size_t>(n));
        std::vector<bool> sharp(static_cast<size_t>(n), false);
        for (double& rr : radius)
            rr = between(0.5, 8.0);
        std::shuffle(convex.begin(), convex.end(), random);
        for (size_t k = 0; k < std::min<size_t>(convex.size(), 1 + random() % 2); ++k) {
            radius[convex[k]] = r;
            sharp[convex[k]] = true;
        }
        // The rounding of a corner takes tan(turn / 2) of its radius from each side beside it.
        auto cut = [&](size_t i) { return radius[i] * std::tan(std::fabs(turn[i]) / 2.0); };
        bool fits = true;
        for (size_t i = 0; i < corners.size() && fits; ++i) {
            size_t j = (i + 1) % corners.size();
            double side = Distance2D(corners[i], corners[j]);
            for (int tries = 0; cut(i) + cut(j) > 0.8 * side && tries < 20; ++tries) {
                if (!sharp[i])
                    radius[i] *= 0.7;
                if (!sharp[j])
                    radius[j] *= 0.7;
            }
            fits = cut(i) + cut(j) <= 0.8 * side;
        }
        if (!fits)
            continue;
        Contour c;
        knife.clear();
        for (size_t i = 0; i < corners.size(); ++i) {
            size_t j = (i + 1) % corners.size();
            Point2D a{corners[i].x - in[i].x * cut(i), corners[i].y - in[i].y * cut(i)};
            Point2D b{corners[i].x + out[i].x * cut(i), corners[i].y + out[i].y * cut(i)};
            Point2D next{corners[j].x - in[j].x * cut(j), corners[j].y - in[j].y * cut(j)};
            c.segments.push_back(Arc(a, b, std::tan(turn[i] / 4.0)));
            knife.push_back(sharp[i]);
            double bend = random() % 3 == 0 ? std::copysign(std::pow(10.0, between(-4.7, -2.3)), unit(random) - 0.5) : 0.0;
            c.segments.push_back(bend != 0.0 ? Arc(b, next, bend) : Line(b, next));
            knife.push_back(false);
        }
        size_t m = c.segments.size();
        for (size_t k = 0; k < m; ++k) {
            size_t before = (k + m - 1) % m;
            if (knife[before] || knife[k])
                continue;
            double reach = std::min(RecordLength(c.segments[before]), RecordLength(c.segments[k]));
            double step = std::pow(10.0, between(-7.0, -2.0)) * reach;
            double a = between(0.0, 2.0 * M_PI);
            Point2D moved{c.segments[k].p0.x + step * std::cos(a), c.segments[k].p0.y + step * std::sin(a)};
            c.segments[before].p1 = moved;
            c.segments[k].p0 = moved;
        }
        return c;
    }
}

// The outline of a pocket that once failed when drawn moved or mirrored (as drawn, mirrored): nine
// records whose joints turn by 1e-6 to 0.006 rad, among them an arc of radius 5, the tool's radius.
Contour NineRecordOutline()
{
    return Contour{{
        Arc({9.8966497920343226, -11.433988456657486}, {-4.9109668093211789e-16, 0}, 0.45701565564404878),
        Line({0, 0}, {-11.0655312639876, -3.1086244689504383e-15}),
        Arc({-11.065531263987603, -5.3290705182007514e-15}, {-13.858490518195607, -0.85283356080696482}, 0.14926648539826026),
        Line({-13.858490518195604, -0.85283356080696437}, {-24.929382068412906, -8.3943221182249985}),
        Arc({-24.929382068412906, -8.394322118224995}, {-30.65012761927559, -25.721086826771469}, 0.33907725061473448),
        Arc({-30.650127619275587, -25.721086826771472}, {-26.001743542593285, -29.236226863061489}, 0.30299340967752469),
        Line({-26.001743542593285, -29.236226863061486}, {-6.7199961734768916, -30.376313693424621}),
        Arc({-6.719996173476896, -30.376313693424621}, {9.022108493603378, -17.469959869320029}, 0.39119608594794075),
        Line({9.0221084936033797, -17.469959869320025}, {9.8966497920343244, -11.43398845665749}),
    }};
}

// The outline shrunk by r from its records in the pose, judged against the outline in place: the
// offset is made;
// each point of its boundary lies r from the outline; a point of the outline deeper than r (by
// more than 1e-4) lies inside it and any other point (likewise) outside; both pocket kinds make
// a path in it. Its area is given back.
double ExpectPocketOf(RegionFixture& f, const Contour& outline, const std::vector<Segment>& records, double r, const Pose& pose,
                      const std::vector<Point2D>& probes)
{
    bool failed = true;
    KernelList* regions = PocketRegionsOf(f, records, r, &failed);
    EXPECT_FALSE(failed);
    EXPECT_TRUE(ValidateRegions(regions));
    EXPECT_GE(GetListCount(regions), 1);
    double worst = 0.0;
    for (const Point2D& q : SamplePoints(regions, 4))
        worst = std::max(worst, std::fabs(outline.Distance(UnposedPoint(pose, q)) - r));
    EXPECT_LE(worst, 1e-5) << "a point of the offset lies off the distance";
    int wrong = 0;
    for (const Point2D& p : probes) {
        double depth = outline.Encloses(p) ? outline.Distance(p) : -outline.Distance(p);
        if (std::fabs(depth - r) <= 1e-4)
            continue;
        int code = PointInRegionList(regions, PosedPoint(pose, p));
        wrong += (code == PointInside) != (depth > r) ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0) << "points located on the wrong side of the offset";
    for (bool parallel : {true, false}) {
        ToolPath* path = CreateToolPath();
        PathParams* params = PocketParams(r, r, nullptr);
        EXPECT_EQ(parallel ? BuildParallelPocketPath(regions, params, path) : BuildZigzagPocketPath(regions, params, path), 1) << parallel;
        EXPECT_TRUE(CheckPocketPath(path, regions, r, parallel)) << parallel;
        FreePathParams(params);
        FreeToolPath(path);
    }
    return RegionListArea(regions);
}

// The same of the outline's records in the pose, in a random order, some run the other way.
double ExpectPosedPocket(RegionFixture& f, const Contour& outline, double r, const Pose& pose, const std::vector<Point2D>& probes,
                         std::mt19937& random)
{
    return ExpectPocketOf(f, outline, PosedRecords(Shuffled(Shape{"outline", {outline}}, random), pose), r, pose, probes);
}

// Points over the outline's box and a little beyond it.
std::vector<Point2D> ProbePoints(std::mt19937& random, const Contour& outline, int n)
{
    BoundingBox box{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const Point2D& p : outline.Polygon(16)) {
        box.xmin = std::min(box.xmin, p.x);
        box.ymin = std::min(box.ymin, p.y);
        box.xmax = std::max(box.xmax, p.x);
        box.ymax = std::max(box.ymax, p.y);
    }
    std::uniform_real_distribution<double> ux(box.xmin - 1.0, box.xmax + 1.0);
    std::uniform_real_distribution<double> uy(box.ymin - 1.0, box.ymax + 1.0);
    std::vector<Point2D> probes;
    for (int i = 0; i < n; ++i)
        probes.push_back(Point2D{ux(random), uy(random)});
    return probes;
}

// The poses: in place, mirrored, turned by quarter turns and at random, moved by random amounts
// and by amounts that are no round numbers in binary (0, 31.197).
std::vector<Pose> SeededPoses(std::mt19937& random, int n)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Pose> poses = {{0.0, false, {0, 0}}, {0.0, true, {0, 0}}, {0.0, false, {0, 31.197}}, {0.0, true, {0, 31.197}}};
    while (static_cast<int>(poses.size()) < n) {
        int kind = static_cast<int>(random() % 3);
        double angle = kind == 0 ? 0.5 * M_PI * static_cast<double>(random() % 4) : 2.0 * M_PI * unit(random);
        double scale = kind == 2 ? 1e4 : 100.0;
        poses.push_back(Pose{angle, random() % 2 == 0, {scale * (2.0 * unit(random) - 1.0), scale * (2.0 * unit(random) - 1.0)}});
    }
    return poses;
}

TEST_F(PocketPoses, TheNineRecordOutlineIsPocketedInEveryPose)
{
    std::mt19937 random(TableSeed(9311));
    Contour outline = NineRecordOutline();
    std::vector<Point2D> probes = ProbePoints(random, outline, 200);
    double area = 0.0;
    for (const Pose& pose : SeededPoses(random, kUnderSanitizers ? 8 : 24)) {
        SCOPED_TRACE(testing::Message() << "turned " << pose.angle << (pose.mirrored ? " mirrored" : "") << " moved " << pose.move.x << " "
                                        << pose.move.y);
        double a = ExpectPosedPocket(*this, outline, 5.0, pose, probes, random);
        if (area == 0.0)
            area = a;
        EXPECT_NEAR(a, area, 1e-6 * area);
        FreeAll();
    }
}

// Outlines whose corner of the tool's very radius comes first or last in the walk of the offset,
// their records in the order, and run the way, that made it so: far from the origin, last, between
// a line and a side bent by 0.0081 rad (the line's offset, cut where it meets the disc about the
// corner's far end, runs on to the corner drawn there, not to the bent side's offset); and first,
// between two lines (the offsets beside it meet across it when the walk closes).
TEST_F(PocketPoses, ACornerOfTheToolsRadiusFirstOrLastInTheWalkJoinsItsNeighbours)
{
    struct Case {
        const char* name;
        Contour outline;
        std::vector<Segment> records;
        double r;
    };
    const std::vector<Case> cases = {
        {"last, far from the origin",
         Contour{{
             Arc({4263.9029762791042, 6357.1887639083789}, {4274.1644695532104, 6355.2800862526483}, 0.41884801004231154),
             Line({4274.1644695532104, 6355.2800862526483}, {4288.0572368245994, 6364.9713738162727}),
             Arc({4288.0572368245994, 6364.9713738162727}, {4288.3265001847467, 6365.2972947564467}, 0.13642010077824526),
             Line({4288.3265001847467, 6365.2972947564467}, {4296.2007439522877, 6382.9594365517223}),
             Arc({4296.2007439522877, 6382.9594365517223}, {4292.6202720876418, 6391.0802262945635}, 0.44335927654250018),
             Line({4292.6202720876418, 6391.0802262945635}, {4276.2794256761399, 6396.5112303716605}),
             Arc({4276.2794256761399, 6396.5112303716605}, {4270.8498537947262, 6395.7700165549086}, 0.23233234977400091),
             Arc({4270.8498537947262, 6395.7700165549086}, {4252.9835058622702, 6383.7497878120985}, 0.0020211412553699801),
             Arc({4252.9835058622702, 6383.7497878120985}, {4251.4145995346726, 6375.7065454912808}, 0.41452469822856192),
             Line({4251.4145995346726, 6375.7065454912808}, {4263.9029762791042, 6357.1887639083789}),
         }},
         {
             Arc({4263.9029762791042, 6357.1887639083789}, {4274.1644695532104, 6355.2800862526483}, 0.41884801004231154),
             Line({4263.9029762791042, 6357.1887639083789}, {4251.4145995346726, 6375.7065454912808}),
             Arc({4292.6202720876418, 6391.0802262945635}, {4296.2007439522877, 6382.9594365517223}, -0.44335927654250018),
             Line({4274.1644695532104, 6355.2800862526483}, {4288.0572368245994, 6364.9713738162727}),
             Line({4296.2007439522877, 6382.9594365517223}, {4288.3265001847467, 6365.2972947564467}),
             Arc({4288.0572368245994, 6364.9713738162727}, {4288.3265001847467, 6365.2972947564467}, 0.13642010077824526),
             Arc({4252.9835058622702, 6383.7497878120985}, {4251.4145995346726, 6375.7065454912808}, 0.41452469822856192),
             Line({4276.2794256761399, 6396.5112303716605}, {4292.6202720876418, 6391.0802262945635}),
             Arc({4270.8498537947262, 6395.7700165549086}, {4276.2794256761399, 6396.5112303716605}, -0.23233234977400091),
             Arc({4270.8498537947262, 6395.7700165549086}, {4252.9835058622702, 6383.7497878120985}, 0.0020211412553699801),
         },
         5.7915438233302723},
        {"first, between two lines",
         Contour{{
             Line({-8.7104268620280383, 13.031728899660138}, {-20.209269251022711, 25.929297005844674}),
             Arc({-20.209269251022711, 25.929297005844674}, {-21.265713509528933, 33.506846135161354}, -0.30323436204334842),
             Line({-21.265713509528933, 33.506846135161354}, {-14.859315401684155, 46.758271659939616}),
             Arc({-14.859315401684155, 46.758271659939616}, {-7.7687508119803326, 50.812089494994019}, -0.30960999535351325),
             Line({-7.7687508119803326, 50.812089494994019}, {6.5293706704535426, 49.658128515828643}),
             Arc({6.5293706704535426, 49.658128515828643}, {11.476338020527391, 46.715855555798626}, -0.23205159344285428),
             Line({11.476338020527391, 46.715855555798626}, {19.506776162755845, 34.415516432099608}),
             Arc({19.506776162755845, 34.415516432099608}, {20.332128912591141, 29.237145351766774}, -0.20968291231954914),
             Line({20.332128912591141, 29.237145351766774}, {16.297990409859867, 13.28102267893096}),
             Arc({16.297990409859867, 13.28102267893096}, {13.615149088546719, 11.223478608654638}, -0.34699830877806331),
             Line({13.615149088546719, 11.223478608654638}, {-5.3533978394289514, 11.484024415706468}),
             Arc({-5.3533978394289514, 11.484024415706468}, {-8.7104268620280383, 13.031728899660138}, -0.21044915372781742),
         }},
         {
             Line({-8.7104268620280383, 13.031728899660138}, {-20.209269251022711, 25.929297005844674}),
             Arc({-20.209269251022711, 25.929297005844674}, {-21.265713509528933, 33.506846135161354}, -0.30323436204334842),
             Arc({11.476338020527391, 46.715855555798626}, {6.5293706704535426, 49.658128515828643}, 0.23205159344285428),
             Line({-21.265713509528933, 33.506846135161354}, {-14.859315401684155, 46.758271659939616}),
             Line({-5.3533978394289514, 11.484024415706468}, {13.615149088546719, 11.223478608654638}),
             Arc({13.615149088546719, 11.223478608654638}, {16.297990409859867, 13.28102267893096}, 0.34699830877806331),
             Arc({-5.3533978394289514, 11.484024415706468}, {-8.7104268620280383, 13.031728899660138}, -0.21044915372781742),
             Arc({-7.7687508119803326, 50.812089494994019}, {-14.859315401684155, 46.758271659939616}, 0.30960999535351325),
             Line({19.506776162755845, 34.415516432099608}, {11.476338020527391, 46.715855555798626}),
             Arc({19.506776162755845, 34.415516432099608}, {20.332128912591141, 29.237145351766774}, -0.20968291231954914),
             Line({-7.7687508119803326, 50.812089494994019}, {6.5293706704535426, 49.658128515828643}),
             Line({16.297990409859867, 13.28102267893096}, {20.332128912591141, 29.237145351766774}),
         },
         2.7291868763425482},
    };
    std::mt19937 random(TableSeed(9313));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPocketOf(*this, c.outline, c.records, c.r, Pose{0.0, false, {0, 0}}, ProbePoints(random, c.outline, 200));
        FreeAll();
    }
}

// Outlines whose corners of the tool's very radius lie between sides bent by a hair (arcs of a
// sweep of 1e-4 to 0.009 rad), or between such a side and a line: the offsets of the sides meet
// across the lost corner, cut where they run into the discs of the tool's radius about its ends,
// in every pose (they failed in place, or mirrored, before).
TEST_F(PocketPoses, ACornerOfTheToolsRadiusBetweenBentSidesJoinsThem)
{
    struct Case {
        const char* name;
        Contour outline;
        double r;
    };
    const std::vector<Case> cases = {
        {"between a line and a bent side",
         Contour{{
             Arc({22.311179019642072, 3.882143469617529}, {21.589102242154091, 9.1729499628123143}, 0.34248508620072554),
             Arc({21.589102242154091, 9.1729499628123143}, {4.7678150028929949, 25.621836007252242}, 5.5557938396167328e-05),
             Arc({4.7678150028929949, 25.621836007252242}, {-0.16640989324969274, 26.333517952643426}, 0.32882517356491014),
             Line({-0.16640989324969274, 26.333517952643426}, {-23.077485840833056, 13.947011762557473}),
             Arc({-23.077485840833056, 13.947011762557473}, {-24.135700451009544, 11.917893674724253}, 0.30643512084401509),
             Arc({-24.135700451009544, 11.917893674724253}, {-20.979916265489532, -15.612681307821616}, 0.00040372461966845744),
             Arc({-20.979916265489532, -15.612681307821616}, {-17.011497493301597, -19.4570389046124}, 0.35776381878996144),
             Line({-17.011497493301597, -19.4570389046124}, {3.1444760935212552, -21.125975244384378}),
             Arc({3.1444760935212552, -21.125975244384378}, {9.8977710250261435, -17.584335384074549}, 0.28995897059787967),
             Line({9.8977710250261435, -17.584335384074549}, {22.311179019642072, 3.882143469617529}),
         }},
         4.3550775116290055},
        {"two, between bent sides, sharing one",
         Contour{{
             Arc({18.03349674131352, 0.83508140257119601}, {18.006926376947391, 1.5656326492914308}, 0.067903592648008618),
             Line({18.006926376947391, 1.5656326492914308}, {15.336405600524209, 16.955574466007889}),
             Arc({15.336405600524209, 16.955574466007889}, {9.2181989442737002, 23.396722908415704}, 0.30289099762952826),
             Line({9.2181989442737002, 23.396722908415704}, {-2.5534276388477939, 26.043357145386612}),
             Arc({-2.5534276388477939, 26.043357145386612}, {-3.5171501711221755, 25.788398624136235}, 0.24519189321799836),
             Line({-3.5171501711221755, 25.788398624136235}, {-17.067578208918171, 13.428701529709057}),
             Arc({-17.067578208918171, 13.428701529709057}, {-18.034572360498743, 12.16773650124823}, 0.088130697931960433),
             Arc({-18.034572360498743, 12.16773650124823}, {-26.643826629601275, -4.3835926858372023}, 0.00040325959692844975),
             Arc({-26.643826629601275, -4.3835926858372023}, {-26.456419058316722, -8.5005654450548462}, 0.26845451086689337),
             Arc({-26.456419058316722, -8.5005654450548462}, {-17.528704535844799, -22.447189490477381}, 0.00055571376646748095),
             Arc({-17.528704535844799, -22.447189490477381}, {-14.447055841314164, -24.044274270810035}, 0.26776893652499378),
             Arc({-14.447055841314164, -24.044274270810035}, {-0.42148305241006689, -23.410923804108005}, -0.00012824345961108042),
             Arc({-0.42148305241006689, -23.410923804108005}, {1.7053802963955946, -22.903305515103401}, 0.094849333933875388),
             Arc({1.7053802963955946, -22.903305515103401}, {13.263839961300132, -17.694131480317154}, -0.0022055479264702655),
             Arc({13.263839961300132, -17.694131480317154}, {16.661157930063769, -12.967808241907544}, 0.26823876525524498),
             Arc({16.661157930063769, -12.967808241907544}, {18.03349674131352, 0.83508140257119601}, -3.732633550946174e-05),
         }},
         5.8152030701285788},
    };
    std::mt19937 random(TableSeed(9314));
    for (const Case& c : cases) {
        std::vector<Point2D> probes = ProbePoints(random, c.outline, 150);
        double area = 0.0;
        for (const Pose& pose : SeededPoses(random, kUnderSanitizers ? 4 : 8)) {
            SCOPED_TRACE(testing::Message() << c.name << ", turned " << pose.angle << (pose.mirrored ? " mirrored" : "") << " moved "
                                            << pose.move.x << " " << pose.move.y);
            double a = ExpectPosedPocket(*this, c.outline, c.r, pose, probes, random);
            if (area == 0.0)
                area = a;
            EXPECT_NEAR(a, area, 1e-6 * area);
            FreeAll();
        }
    }
}

TEST_F(PocketPoses, NearTangentOutlinesArePocketedInEveryPose)
{
    std::mt19937 random(TableSeed(9312));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int outlines = (kUnderSanitizers ? 4 : 16) * TableRounds();
    for (int i = 0; i < outlines; ++i) {
        double r = 2.0 + 4.0 * unit(random);
        std::vector<bool> knife;
        Contour outline = NearTangentOutline(random, r, knife);
        std::vector<Point2D> probes = ProbePoints(random, outline, 150);
        double area = 0.0;
        for (const Pose& pose : SeededPoses(random, kUnderSanitizers ? 5 : 10)) {
            SCOPED_TRACE(testing::Message() << "outline " << i << " of " << outline.segments.size() << " records, tool radius " << r
                                            << ", turned " << pose.angle << (pose.mirrored ? " mirrored" : "") << " moved "
                                            << pose.move.x << " " << pose.move.y);
            double a = ExpectPosedPocket(*this, outline, r, pose, probes, random);
            if (area == 0.0)
                area = a;
            EXPECT_NEAR(a, area, 1e-6 * area);
            FreeAll();
        }
    }
}

// An outline whose corner of the tool's very radius lies between a side bent by 0.0115 rad and a
// line, its records in many orders and poses: where the corner came last in the walk, the cut of
// the bent side's offset carried over it to the corner at the closing joint failed in a few.
TEST_F(PocketPoses, ACornerOfTheToolsRadiusAfterABentSideIsMadeInEveryOrder)
{
    Contour outline{{
        Arc({25.500848538859287, 0.66701439764065884}, {25.604852045821268, 2.985580512580424}, 0.37327508435671886),
        Line({25.604852045821268, 2.985580512580424}, {12.711986049883844, 19.226230017614622}),
        Arc({12.711986049883844, 19.226230017614622}, {12.159447010348531, 19.713221333831573}, 0.088380931834355428),
        Line({12.159447010348531, 19.713221333831573}, {-1.9425212657430626, 28.308707779343571}),
        Arc({-1.9425212657430626, 28.308707779343571}, {-5.2380935999217852, 28.046977234260055}, 0.32392701011994957),
        Line({-5.2380935999217852, 28.046977234260055}, {-16.989591641505953, 18.036688316728942}),
        Arc({-16.989591641505953, 18.036688316728942}, {-18.91626696560126, 14.850116665698938}, 0.16150634755444748),
        Arc({-18.91626696560126, 14.850116665698938}, {-23.036969443037975, -3.1932339927015878}, -0.0028871234703189766),
        Arc({-23.036969443037975, -3.1932339927015878}, {-22.688999114468125, -5.459320404510148}, 0.19070907006443724),
        Line({-22.688999114468125, -5.459320404510148}, {-16.11845342410815, -16.692991686943895}),
        Arc({-16.11845342410815, -16.692991686943895}, {-15.21722368217222, -17.467504301059456}, 0.16727572113849126),
        Line({-15.21722368217222, -17.467504301059456}, {-2.0139664006903106, -22.719116238657769}),
        Arc({-2.0139664006903106, -22.719116238657769}, {7.276151735168761, -20.140839346445752}, 0.33655501686648309),
        Line({7.276151735168761, -20.140839346445752}, {13.31752554510043, -12.206668196880834}),
        Arc({13.31752554510043, -12.206668196880834}, {13.479093832301333, -12.016910276091929}, -0.02683902791112959),
        Line({13.479093832301333, -12.016910276091929}, {25.500848538859287, 0.66701439764065884}),
    }};
    double r = 3.1147320559791636;
    std::mt19937 random(11);
    int fails = 0;
    std::vector<Pose> poses = {{6.2493458518469183, true, {-3015.1403425993817, 9002.3419266577021}}};
    for (int k = 0; k < 60; ++k)
        poses.push_back(Pose{6.2 * k / 60.0, k % 2 == 1, {-3000.0 + 17.3 * k, 9000.0 - 11.1 * k}});
    for (size_t k = 0; k < poses.size(); ++k) {
        for (int shuffle = 0; shuffle < 3; ++shuffle) {
            bool failed = true;
            std::vector<Segment> recs = shuffle == 0 ? outline.segments : Shuffled(Shape{"outline", {outline}}, random);
            PocketRegionsOf(*this, PosedRecords(recs, poses[k]), r, &failed);
            fails += failed ? 1 : 0;
            FreeAll();
        }
    }
    EXPECT_EQ(fails, 0);
}

} // namespace
