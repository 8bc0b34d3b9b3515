#pragma once
// Helpers shared by the region kernel's tests: contours written as line and bulge-arc records
// with their exact geometry (area, distance, enclosure), building regions from them, a fixture
// that owns what a test makes, and the validator of the records' invariants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "kernel/curve/CurveBuild.h"
#include "kernel/curve/CurveRecord.h"
#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/LoopLinks.h"
#include "kernel/region/PocketRegions.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RecordLists.h"
#include "kernel/region/RegionBuild.h"
#include "kernel/region/RegionRecords.h"

// One record of a contour: a line (bulge 0), a bulge arc, or a full circle (c, r).
struct Segment {
    char letter; // 'L', 'A' or 'C'
    Point2D p0;
    Point2D p1;
    double bulge;
    Point2D centre;
    double radius;
};

inline Segment Line(Point2D a, Point2D b)
{
    return Segment{'L', a, b, 0.0, {0, 0}, 0.0};
}

inline Segment Arc(Point2D a, Point2D b, double bulge)
{
    return Segment{'A', a, b, bulge, {0, 0}, 0.0};
}

inline Segment Circle(Point2D c, double r)
{
    return Segment{'C', {c.x + r, c.y}, {c.x + r, c.y}, 0.0, c, r};
}

// Centre and radius of a bulge arc.
inline void ArcCentre(const Segment& s, Point2D* c, double* r)
{
    double dx = s.p1.x - s.p0.x;
    double dy = s.p1.y - s.p0.y;
    double chord = std::hypot(dx, dy);
    double k = (1.0 - s.bulge * s.bulge) / (4.0 * s.bulge);
    *c = Point2D{(s.p0.x + s.p1.x) / 2.0 - k * dy, (s.p0.y + s.p1.y) / 2.0 + k * dx};
    *r = chord * (1.0 + s.bulge * s.bulge) / (4.0 * std::fabs(s.bulge));
}

// A closed contour: consecutive records meet end to start (or one circle).
struct Contour {
    std::vector<Segment> segments;

    double Area() const
    {
        double a = 0.0;
        for (const Segment& s : segments) {
            if (s.letter == 'C')
                return M_PI * s.radius * s.radius;
            a += 0.5 * (s.p0.x * s.p1.y - s.p1.x * s.p0.y);
            if (s.letter == 'A') {
                Point2D c;
                double r;
                ArcCentre(s, &c, &r);
                double theta = 4.0 * std::atan(std::fabs(s.bulge));
                // theta - sin(theta) by its series where the difference would lose its digits (an
                // all but straight arc of a huge radius).
                double t2 = theta * theta;
                double lens = theta < 1e-3 ? theta * t2 / 6.0 * (1.0 - t2 / 20.0 * (1.0 - t2 / 42.0)) : theta - std::sin(theta);
                a += (s.bulge > 0 ? 1.0 : -1.0) * 0.5 * r * r * lens;
            }
        }
        return a;
    }

    // Points along the contour, arcs in fine steps.
    std::vector<Point2D> Polygon(int perArc = 720) const
    {
        std::vector<Point2D> out;
        for (const Segment& s : segments) {
            if (s.letter == 'L') {
                out.push_back(s.p0);
                continue;
            }
            Point2D c = s.centre;
            double r = s.radius;
            double a0 = 0.0;
            double sweep = 2.0 * M_PI;
            if (s.letter == 'A') {
                ArcCentre(s, &c, &r);
                a0 = std::atan2(s.p0.y - c.y, s.p0.x - c.x);
                sweep = (s.bulge > 0 ? 4.0 : -4.0) * std::atan(std::fabs(s.bulge));
            }
            for (int i = 0; i < perArc; ++i) {
                double a = a0 + sweep * i / perArc;
                out.push_back(Point2D{c.x + r * std::cos(a), c.y + r * std::sin(a)});
            }
        }
        return out;
    }

    // Exact distance from the point to the contour.
    double Distance(const Point2D& p) const
    {
        double best = HUGE_VAL;
        for (const Segment& s : segments) {
            if (s.letter == 'L') {
                double dx = s.p1.x - s.p0.x;
                double dy = s.p1.y - s.p0.y;
                double t = ((p.x - s.p0.x) * dx + (p.y - s.p0.y) * dy) / (dx * dx + dy * dy);
                t = std::clamp(t, 0.0, 1.0);
                best = std::min(best, std::hypot(p.x - s.p0.x - t * dx, p.y - s.p0.y - t * dy));
                continue;
            }
            Point2D c = s.centre;
            double r = s.radius;
            if (s.letter == 'C') {
                best = std::min(best, std::fabs(std::hypot(p.x - c.x, p.y - c.y) - r));
                continue;
            }
            ArcCentre(s, &c, &r);
            double a0 = std::atan2(s.p0.y - c.y, s.p0.x - c.x);
            double sweep = (s.bulge > 0 ? 4.0 : -4.0) * std::atan(std::fabs(s.bulge));
            double a = std::atan2(p.y - c.y, p.x - c.x);
            double rel = (a - a0) * (sweep > 0 ? 1.0 : -1.0);
            rel = std::fmod(std::fmod(rel, 2.0 * M_PI) + 2.0 * M_PI, 2.0 * M_PI);
            if (rel <= std::fabs(sweep))
                best = std::min(best, std::fabs(std::hypot(p.x - c.x, p.y - c.y) - r));
            best = std::min(best, std::hypot(p.x - s.p0.x, p.y - s.p0.y));
            best = std::min(best, std::hypot(p.x - s.p1.x, p.y - s.p1.y));
        }
        return best;
    }

    // Whether the point lies inside (by the fine polygon; only for points off the boundary).
    bool Encloses(const Point2D& p) const
    {
        if (segments.size() == 1 && segments[0].letter == 'C')
            return std::hypot(p.x - segments[0].centre.x, p.y - segments[0].centre.y) < segments[0].radius;
        std::vector<Point2D> poly = Polygon();
        bool inside = false;
        for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
            if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
                p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
                inside = !inside;
        }
        return inside;
    }

    Contour Reversed() const
    {
        Contour r;
        for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
            Segment s = *it;
            if (s.letter != 'C') {
                std::swap(s.p0, s.p1);
                s.bulge = -s.bulge;
            }
            r.segments.push_back(s);
        }
        return r;
    }
};

// True when the contour crosses itself: two sides of its polygon (arcs in 32 steps) that are not
// neighbours cross, each beyond a small margin on both sides of the other. A generator's outline
// whose sides run into one another has no offset of its own to compare.
inline bool CrossesItself(const Contour& c)
{
    const std::vector<Point2D> p = c.Polygon(32);
    const size_t n = p.size();
    auto side = [](const Point2D& o, const Point2D& a, const Point2D& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    const double e = 1e-9;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if ((j + 1) % n == i)
                continue;
            const Point2D &a = p[i], &b = p[(i + 1) % n], &q = p[j], &r = p[(j + 1) % n];
            if (std::max(a.x, b.x) < std::min(q.x, r.x) || std::max(q.x, r.x) < std::min(a.x, b.x) ||
                std::max(a.y, b.y) < std::min(q.y, r.y) || std::max(q.y, r.y) < std::min(a.y, b.y))
                continue;
            double d1 = side(a, b, q), d2 = side(a, b, r), d3 = side(q, r, a), d4 = side(q, r, b);
            if (((d1 > e && d2 < -e) || (d1 < -e && d2 > e)) && ((d3 > e && d4 < -e) || (d3 < -e && d4 > e)))
                return true;
        }
    return false;
}

inline Contour PolygonContour(const std::vector<Point2D>& points)
{
    Contour c;
    for (size_t i = 0; i < points.size(); ++i)
        c.segments.push_back(Line(points[i], points[(i + 1) % points.size()]));
    return c;
}

inline Contour RectContour(double x0, double y0, double x1, double y1)
{
    return PolygonContour({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// A set of contours: the outline(s), holes and islands of a drawing.
struct Shape {
    std::string name;
    std::vector<Contour> contours;

    // Inside the material: enclosed by an odd number of contours.
    bool Inside(const Point2D& p) const
    {
        int n = 0;
        for (const Contour& c : contours)
            n += c.Encloses(p) ? 1 : 0;
        return n % 2 == 1;
    }
    double Distance(const Point2D& p) const
    {
        double d = HUGE_VAL;
        for (const Contour& c : contours)
            d = std::min(d, c.Distance(p));
        return d;
    }
    // The area of material.
    double Area() const
    {
        double a = 0.0;
        for (const Contour& c : contours) {
            int depth = 0;
            std::vector<Point2D> poly = c.Polygon(8);
            Point2D probe = poly[0];
            for (const Contour& other : contours)
                if (&other != &c && other.Encloses(probe))
                    ++depth;
            a += (depth % 2 == 0 ? 1.0 : -1.0) * std::fabs(c.Area());
        }
        return a;
    }
    std::vector<Segment> Records() const
    {
        std::vector<Segment> all;
        for (const Contour& c : contours)
            all.insert(all.end(), c.segments.begin(), c.segments.end());
        return all;
    }
};

// The records of a curve file of the region review (one "L x1 y1 x2 y2" or "A x1 y1 bulge x2 y2"
// a line) in tests/fixtures/region-review.
inline std::vector<Segment> ReviewFixture(const std::string& name)
{
    std::vector<Segment> out;
    std::ifstream in(std::string(ZR_FIXTURES) + "/region-review/" + name);
    EXPECT_TRUE(in.good()) << name;
    std::string letter;
    while (in >> letter) {
        double v[5] = {0, 0, 0, 0, 0};
        if (letter == "L") {
            in >> v[0] >> v[1] >> v[2] >> v[3];
            out.push_back(Line({v[0], v[1]}, {v[2], v[3]}));
        } else {
            in >> v[0] >> v[1] >> v[2] >> v[3] >> v[4];
            out.push_back(Arc({v[0], v[1]}, {v[3], v[4]}, v[2]));
        }
    }
    return out;
}

// The kernel curve of a record.
inline CurveRecord* CurveOf(const Segment& s)
{
    if (s.letter == 'L')
        return NewLineCurve(s.p0, s.p1);
    if (s.letter == 'A')
        return NewArcCurveFromBulge(s.p0, s.p1, s.bulge);
    return NewCircleCurve(s.centre, s.radius);
}

// ---- Records made and read in few words --------------------------------------------------

// A closed loop of line edges through the points.
inline LoopRecord* Polygon(const std::vector<Point2D>& points)
{
    return NewPolygonLoop(points.data(), static_cast<int>(points.size()));
}

// A loop of line edges through the points (open unless the last point repeats the first).
inline LoopRecord* Chain(const std::vector<Point2D>& points)
{
    KernelList* edges = NewList();
    for (size_t i = 0; i + 1 < points.size(); ++i)
        AppendItem(edges, NewEdge(nullptr, NewLineCurve(points[i], points[i + 1]), 1));
    return NewLoop(nullptr, edges);
}

// The i-th edge of the loop, from 0.
inline EdgeRecord* EdgeAt(const LoopRecord* loop, int i)
{
    KernelListNode* n = loop->edges->first;
    while (i-- > 0)
        n = n->next;
    return static_cast<EdgeRecord*>(n->item);
}

// How many of the loop's edges are curves of the kind.
inline int CountKind(const LoopRecord* loop, uint8_t kind)
{
    int n = 0;
    for (KernelListNode* e = loop->edges->first; e != nullptr; e = e->next)
        n += static_cast<EdgeRecord*>(e->item)->curve->kind == kind ? 1 : 0;
    return n;
}

inline std::vector<LinkRecord*> LinksOf(const LoopRecord* loop)
{
    std::vector<LinkRecord*> out;
    if (loop->links != nullptr)
        for (KernelListNode* n = loop->links->first; n != nullptr; n = n->next)
            out.push_back(static_cast<LinkRecord*>(n->item));
    return out;
}

// Owns curve lists, region lists, loops and regions that a test makes.
struct RegionFixture : ::testing::Test {
    // The tolerance a test sets holds for that test alone.
    const ScopedTolerance keptTolerance{GetKernelTolerance()};
    std::vector<KernelList*> curveLists;
    std::vector<KernelList*> regionLists;
    std::vector<LoopRecord*> loops;
    std::vector<RegionRecord*> regions;

    KernelList* Curves(const std::vector<Segment>& records)
    {
        KernelList* list = NewList();
        for (const Segment& s : records)
            AppendItem(list, CurveOf(s));
        curveLists.push_back(list);
        return list;
    }
    KernelList* Regions()
    {
        KernelList* list = NewList();
        regionLists.push_back(list);
        return list;
    }
    // Regions built from the records as pocket milling's plain path does.
    KernelList* Build(const std::vector<Segment>& records, int* status = nullptr, double gap = -1.0)
    {
        KernelList* out = Regions();
        int s = BuildRegionsFromCurves(Curves(records), nullptr, 0.0, gap < 0.0 ? ChainGap() : gap, out);
        if (status != nullptr)
            *status = s;
        return out;
    }
    LoopRecord* Keep(LoopRecord* loop)
    {
        loops.push_back(loop);
        return loop;
    }
    RegionRecord* Keep(RegionRecord* region)
    {
        regions.push_back(region);
        return region;
    }
    // Frees every list, loop and region made so far (a long table frees each round's).
    void FreeAll()
    {
        for (KernelList* l : curveLists)
            FreeListAndItems(l, FreeCurve);
        for (KernelList* l : regionLists)
            FreeListAndItems(l, FreeRegion);
        for (LoopRecord* l : loops)
            FreeLoop(l);
        for (RegionRecord* r : regions)
            FreeRegion(r);
        curveLists.clear();
        regionLists.clear();
        loops.clear();
        regions.clear();
    }
    void TearDown() override { FreeAll(); }
};

// ---- The validator ----------------------------------------------------------------------

inline ::testing::AssertionResult ValidateLoop(const LoopRecord* loop, double gap = -1.0)
{
    if (gap < 0.0)
        gap = ChainGap();
    double meet = std::max(gap, 10.0 * KernelEps) + 1e-12;
    if (loop == nullptr || loop->edges == nullptr || loop->edges->count == 0)
        return ::testing::AssertionFailure() << "loop without edges";
    int index = 0;
    for (KernelListNode* n = loop->edges->first; n != nullptr; n = n->next, ++index) {
        auto* e = static_cast<EdgeRecord*>(n->item);
        if (e->loop != loop)
            return ::testing::AssertionFailure() << "edge " << index << " does not point to its loop";
        if (e->curve == nullptr || (e->curve->kind != CurveKindLine && e->curve->kind != CurveKindArc))
            return ::testing::AssertionFailure() << "edge " << index << " is neither a line nor an arc";
        if (e->direction != 1 && e->direction != -1)
            return ::testing::AssertionFailure() << "edge " << index << " has direction " << e->direction;
        const BoundingBox& b = loop->box;
        const BoundingBox& cb = e->curve->box;
        double m = 1e-9 * (1.0 + std::fabs(b.xmax) + std::fabs(b.ymax) + std::fabs(b.xmin) + std::fabs(b.ymin));
        if (cb.xmin < b.xmin - m || cb.ymin < b.ymin - m || cb.xmax > b.xmax + m || cb.ymax > b.ymax + m)
            return ::testing::AssertionFailure() << "the loop box does not hold edge " << index;
        KernelListNode* next = n->next != nullptr ? n->next : (loop->closed ? loop->edges->first : nullptr);
        if (next != nullptr) {
            Point2D end;
            Point2D start;
            EdgeEndPoint(e, &end);
            EdgeStartPoint(static_cast<EdgeRecord*>(next->item), &start);
            if (Distance2D(end, start) > meet)
                return ::testing::AssertionFailure() << "edge " << index << " ends " << Distance2D(end, start)
                                                     << " from the start of the next";
        }
    }
    Point2D s;
    Point2D e;
    LoopStartPoint(loop, &s);
    LoopEndPoint(loop, &e);
    int rule = (std::fabs(s.x - e.x) <= KernelEps && std::fabs(s.y - e.y) <= KernelEps) ? 1 : 0;
    if (loop->closed != rule)
        return ::testing::AssertionFailure() << "closed is " << int(loop->closed) << " but the ends say " << rule;
    if (loop->links != nullptr) {
        const LinkRecord* prev = nullptr;
        for (KernelListNode* n = loop->links->first; n != nullptr; n = n->next) {
            auto* link = static_cast<LinkRecord*>(n->item);
            if (link->edge == nullptr || link->edge->loop != loop)
                return ::testing::AssertionFailure() << "a link lies on an edge of another loop";
            if (link->partner != nullptr && link->partner->partner != link)
                return ::testing::AssertionFailure() << "a link's partner does not point back";
            if (prev != nullptr && CompareLinkOrder(prev, link) == -1)
                return ::testing::AssertionFailure() << "the links are not in running order";
            prev = link;
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult ValidateRegion(const RegionRecord* region, double gap = -1.0)
{
    if (region == nullptr || region->loops == nullptr || region->loops->count == 0)
        return ::testing::AssertionFailure() << "region without loops";
    if (!(RegionSignedArea(region) > 0.0))
        return ::testing::AssertionFailure() << "region of area " << RegionSignedArea(region);
    int index = 0;
    for (KernelListNode* n = region->loops->first; n != nullptr; n = n->next, ++index) {
        auto* loop = static_cast<LoopRecord*>(n->item);
        if (loop->region != region)
            return ::testing::AssertionFailure() << "loop " << index << " does not point to its region";
        auto valid = ValidateLoop(loop, gap);
        if (!valid)
            return valid << " (loop " << index << ")";
        if (!loop->closed)
            return ::testing::AssertionFailure() << "loop " << index << " of a region is open";
        double sweep = 0.0;
        const CurveRecord* only = static_cast<EdgeRecord*>(loop->edges->first->item)->curve;
        if (loop->edges->count == 1 && !(only->kind == CurveKindArc && GetArcCurveSweep(only, &sweep) && std::fabs(sweep) >= 2.0 * M_PI - 1e-9))
            return ::testing::AssertionFailure() << "loop " << index << " is one edge and no circle";
        int want = index == 0 ? LoopCounterClockwise : LoopClockwise;
        if (LoopOrientation(loop) != want)
            return ::testing::AssertionFailure() << "loop " << index << " runs the wrong way";
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult ValidateRegions(const KernelList* regions, double gap = -1.0)
{
    if (regions == nullptr)
        return ::testing::AssertionFailure() << "no result (the operation failed)";
    int index = 0;
    for (KernelListNode* n = regions->first; n != nullptr; n = n->next, ++index) {
        auto valid = ValidateRegion(static_cast<RegionRecord*>(n->item), gap);
        if (!valid)
            return valid << " (region " << index << ")";
    }
    return ::testing::AssertionSuccess();
}

inline double RegionListArea(const KernelList* regions)
{
    double a = 0.0;
    for (KernelListNode* n = regions != nullptr ? regions->first : nullptr; n != nullptr; n = n->next)
        a += RegionSignedArea(static_cast<RegionRecord*>(n->item));
    return a;
}

inline void ExpectPointNear(const Point2D& p, double x, double y, double tolerance = 1e-9)
{
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
}

// The seed of a seeded table of cases: its own, moved on by ZRCAD_REGION_SEED when that is set;
// and the number of rounds of it, each with the next seed (ZRCAD_REGION_ROUNDS, 1 when unset).
// Set, they run the tables over other shapes and more of them.
inline unsigned TableSeed(unsigned own)
{
    const char* moved = std::getenv("ZRCAD_REGION_SEED");
    return own + (moved != nullptr ? static_cast<unsigned>(std::strtoul(moved, nullptr, 10)) : 0u);
}

inline int TableRounds()
{
    const char* rounds = std::getenv("ZRCAD_REGION_ROUNDS");
    return rounds != nullptr ? std::max(1, std::atoi(rounds)) : 1;
}

// The initial tolerances and those pocket milling sets.
inline const std::vector<double>& TestTolerances()
{
    static const std::vector<double> tolerances = {1e-12, 1e-6};
    return tolerances;
}
