// Booleans of a shape with itself and with copies of it a rounding step to a little more than
// the tolerance away: moved, turned, its records split, reversed or put in another order. The
// answers come from the shape's exact area (lines and arcs by formula) and the band that a shift
// sweeps along its outline, never from the kernel.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "kernel/curve/KernelList.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/RegionBoolean.h"
#include "tests/kernel/region/RegionTestSupport.h"
#include "tests/kernel/region/TestShapes.h"
#include "tests/support/ToolRun.h"

namespace {

using SharedBoundaries = RegionFixture;

// ---- Shapes and copies of their records -------------------------------------------------

Point2D TurnedPoint(const Point2D& p, const Point2D& about, double angle)
{
    double c = std::cos(angle);
    double s = std::sin(angle);
    double x = p.x - about.x;
    double y = p.y - about.y;
    return Point2D{about.x + c * x - s * y, about.y + s * x + c * y};
}

std::vector<Segment> Turned(const std::vector<Segment>& records, const Point2D& about, double angle)
{
    std::vector<Segment> out;
    for (Segment s : records) {
        s.p0 = TurnedPoint(s.p0, about, angle);
        s.p1 = TurnedPoint(s.p1, about, angle);
        s.centre = TurnedPoint(s.centre, about, angle);
        out.push_back(s);
    }
    return out;
}

// Every record cut in two at a random place of it (a circle into two half arcs).
std::vector<Segment> Split(const std::vector<Segment>& records, std::mt19937& random)
{
    std::uniform_real_distribution<double> where(0.2, 0.8);
    std::vector<Segment> out;
    for (const Segment& s : records) {
        if (s.letter == 'C') {
            Point2D a{s.centre.x + s.radius, s.centre.y};
            Point2D b{s.centre.x - s.radius, s.centre.y};
            out.push_back(Arc(a, b, 1.0));
            out.push_back(Arc(b, a, 1.0));
            continue;
        }
        double f = where(random);
        if (s.letter == 'L') {
            Point2D m{s.p0.x + f * (s.p1.x - s.p0.x), s.p0.y + f * (s.p1.y - s.p0.y)};
            out.push_back(Line(s.p0, m));
            out.push_back(Line(m, s.p1));
            continue;
        }
        Point2D c;
        double r = 0.0;
        ArcCentre(s, &c, &r);
        double sweep = 4.0 * std::atan(s.bulge);
        double a0 = std::atan2(s.p0.y - c.y, s.p0.x - c.x);
        Point2D m{c.x + r * std::cos(a0 + f * sweep), c.y + r * std::sin(a0 + f * sweep)};
        out.push_back(Arc(s.p0, m, std::tan(f * sweep / 4.0)));
        out.push_back(Arc(m, s.p1, std::tan((1.0 - f) * sweep / 4.0)));
    }
    return out;
}

// The records in the other running direction and order.
std::vector<Segment> Reversed(const Shape& shape)
{
    std::vector<Segment> out;
    for (auto c = shape.contours.rbegin(); c != shape.contours.rend(); ++c) {
        Contour r = c->Reversed();
        out.insert(out.end(), r.segments.begin(), r.segments.end());
    }
    return out;
}

double Perimeter(const Shape& shape)
{
    double length = 0.0;
    for (const Contour& c : shape.contours)
        length += ContourLength(c);
    return length;
}

// A polygon of 7 to 12 corners with a random bulge on each side, arcs bowing out and in.
Shape RandomArcShape(std::mt19937& random)
{
    std::uniform_real_distribution<double> bulge(-0.2, 0.35);
    std::vector<Point2D> points = RandomStarPoints(random, 8.0, 10.0);
    int n = static_cast<int>(points.size());
    Contour c;
    for (int i = 0; i < n; ++i) {
        double b = bulge(random);
        const Point2D& p = points[static_cast<size_t>(i)];
        const Point2D& q = points[static_cast<size_t>((i + 1) % n)];
        c.segments.push_back(std::fabs(b) < 0.02 ? Line(p, q) : Arc(p, q, b));
    }
    return Shape{"arc polygon", {c}};
}

// The shapes of the table, a few of each family drawn from the seed.
std::vector<Shape> TableShapes(std::mt19937& random)
{
    std::uniform_real_distribution<double> size(2.0, 9.0);
    std::uniform_real_distribution<double> big(1.05, 3.0);
    std::uniform_real_distribution<double> lens(0.2, 0.9);
    std::vector<Shape> shapes;
    for (int i = 0; i < 3; ++i)
        shapes.push_back(RandomPolygon(random));
    for (int i = 0; i < 3; ++i)
        shapes.push_back(RandomArcShape(random));
    for (int i = 0; i < 2; ++i) {
        Point2D p{-size(random), -size(random)};
        Point2D q{size(random), size(random)};
        shapes.push_back(Shape{"D shape", {Contour{{Line(p, q), Arc(q, p, big(random))}}}});
        double b = lens(random);
        shapes.push_back(Shape{"lens", {Contour{{Arc(p, q, b), Arc(q, p, lens(random))}}}});
    }
    for (int i = 0; i < 2; ++i) {
        Point2D c{size(random) - 5.0, size(random) - 5.0};
        double r = size(random);
        shapes.push_back(Shape{"circle", {Contour{{Circle(c, r)}}}});
        Point2D a{c.x + r, c.y};
        Point2D b{c.x - r, c.y};
        shapes.push_back(Shape{"circle of two arcs", {Contour{{Arc(a, b, 1.0), Arc(b, a, 1.0)}}}});
    }
    shapes.push_back(Shape{"slot", {Contour{{Line({0, 0}, {10, 0}), Arc({10, 0}, {10, 4}, 1), Line({10, 4}, {0, 4}), Arc({0, 4}, {0, 0}, 1)}}}});
    shapes.push_back(Shape{"outline with islands", {RectContour(0, 0, 30, 20), Contour{{Circle({8, 10}, 4)}}, RoundedRectangle(16, 4, 26, 16, 1.5)}});
    return shapes;
}

// ---- The table --------------------------------------------------------------------------

using Operation = KernelList* (*)(RegionRecord*, RegionRecord*, KernelList*);

struct Result {
    int count;
    double area;
};

class Table {
public:
    Table(SharedBoundaries& fixture, RegionRecord* a) : fixture_(fixture), a_(a) {}

    // The Boolean of copies of A and of the region of B's records (the records give one region).
    Result Run(Operation op, const std::vector<Segment>& b)
    {
        KernelList* built = fixture_.Build(b);
        EXPECT_EQ(GetListCount(built), 1);
        if (GetListCount(built) != 1)
            return Result{-1, 0.0};
        RegionRecord* copyA = fixture_.Keep(CopyRegion(a_));
        RegionRecord* regionB = static_cast<RegionRecord*>(built->first->item);
        SCOPED_TRACE(op == RegionUnion ? "union" : op == RegionIntersection ? "intersection" : "difference");
        KernelList* out = op(copyA, regionB, fixture_.Regions());
        EXPECT_NE(out, nullptr) << "the Boolean failed";
        if (out == nullptr)
            return Result{-1, 0.0};
        // The loops close, and run, to the tolerance the Boolean worked to: the given one grown
        // with the largest coordinate of the two regions (as every operation grows it), or ten
        // or a hundred times it where it had to try again.
        double tolerance = KernelTol;
        double magnitude = 0.0;
        for (const RegionRecord* r : {copyA, regionB})
            for (KernelListNode* n = r->loops->first; n != nullptr; n = n->next) {
                const BoundingBox& box = static_cast<LoopRecord*>(n->item)->box;
                magnitude = std::fmax(magnitude, std::fmax(std::fmax(std::fabs(box.xmin), std::fabs(box.xmax)),
                                                           std::fmax(std::fabs(box.ymin), std::fabs(box.ymax))));
            }
        const double worked = ToleranceForMagnitude(magnitude);
        ::testing::AssertionResult valid = ::testing::AssertionFailure();
        for (double factor : {1.0, 10.0, 100.0}) {
            SetKernelTolerance(factor * worked);
            valid = ValidateRegions(out, 10.0 * factor * worked);
            if (valid)
                break;
        }
        SetKernelTolerance(tolerance);
        EXPECT_TRUE(valid);
        return Result{GetListCount(out), RegionListArea(out)};
    }

    struct Three {
        Result u, n, d;
    };
    // The union, the intersection and the difference A - B.
    Three RunAll(const std::vector<Segment>& b)
    {
        return Three{Run(RegionUnion, b), Run(RegionIntersection, b), Run(RegionDifference, b)};
    }

private:
    SharedBoundaries& fixture_;
    RegionRecord* a_;
};

// A and a copy of it moved by at most the shift: the union holds A and at most the band round it,
// the intersection A less at most the band, and A - B at most the band.
void ExpectNearCopy(const Table::Three& r, double exact, double band, double slack)
{
    EXPECT_EQ(r.u.count, 1);
    EXPECT_GE(r.u.area, exact - slack);
    EXPECT_LE(r.u.area, exact + band);
    EXPECT_GE(r.n.count, 1);
    EXPECT_GE(r.n.area, exact - band);
    EXPECT_LE(r.n.area, exact + slack);
    EXPECT_GE(r.d.area, -slack);
    EXPECT_LE(r.d.area, band);
}

// The table of one seed: the shapes it draws, each with itself and its near copies.
void ShapesWithNearCopies(SharedBoundaries& f, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> turn(0.0, 2.0 * M_PI);
    const std::vector<Shape> shapes = TableShapes(random);
    const double shifts[] = {0.0, 1e-13, 3e-12, 3e-11, 1e-10, 4e-10, 1e-9, 4e-9, 2e-8, 5e-8, 1e-7};
    for (double tol : TestTolerances()) {
        for (Point2D place : {Point2D{0, 0}, Point2D{3e4, -3e4}}) {
            for (const Shape& original : shapes) {
                Shape shape = original;
                for (Contour& c : shape.contours)
                    for (Segment& s : c.segments)
                        s = MovedSegment(s, place.x, place.y);
                SCOPED_TRACE(::testing::Message() << shape.name << " at " << place.x << " tolerance " << tol);
                SetKernelTolerance(tol);
                const std::vector<Segment> records = shape.Records();
                KernelList* built = f.Build(records);
                ASSERT_EQ(GetListCount(built), 1);
                RegionRecord* a = static_cast<RegionRecord*>(built->first->item);
                const double exact = original.Area();
                const double perimeter = Perimeter(original);
                // The Booleans work to their tolerance, grown with the coordinates to some
                // rounding steps of them; what it leaves of an area along the outline.
                const double scaled = std::fmax(tol, 16.0 * 2.3e-16 * (std::fabs(place.x) + 12.0));
                const double slack = 1e-9 * exact + 10.0 * scaled * perimeter;
                ASSERT_NEAR(RegionSignedArea(a), exact, slack);
                Table table(f, a);

                // The same records, split, in the other direction, shuffled: A itself.
                const std::vector<std::pair<const char*, std::vector<Segment>>> copies = {
                    {"itself", records}, {"split", Split(records, random)}, {"reversed", Reversed(shape)},
                    {"shuffled", Shuffled(shape, random)}};
                for (const auto& [how, b] : copies) {
                    SCOPED_TRACE(how);
                    const auto [u, n, d] = table.RunAll(b);
                    EXPECT_EQ(u.count, 1);
                    EXPECT_NEAR(u.area, exact, slack);
                    EXPECT_EQ(n.count, 1);
                    EXPECT_NEAR(n.area, exact, slack);
                    EXPECT_EQ(d.count, 0);
                }

                // Moved a rounding step to more than the snaps' reach, or turned by 1e-9: A within
                // the band the move sweeps along the outline.
                std::vector<std::pair<double, std::vector<Segment>>> near;
                for (double shift : shifts) {
                    double angle = turn(random);
                    near.emplace_back(shift, MovedRecords(records, shift * std::cos(angle), shift * std::sin(angle)));
                }
                // Turned about a point off the shape (every point moves by 5e-8 to 7.5e-8), and
                // about one amid it (by nothing to 2e-8).
                near.emplace_back(1e-9 * 75.0, Turned(records, Point2D{place.x + 60.0, place.y - 10.0}, 1e-9));
                near.emplace_back(1e-9 * 20.0, Turned(records, Point2D{place.x + 0.5, place.y - 0.3}, 1e-9));
                for (const auto& [shift, b] : near) {
                    SCOPED_TRACE(::testing::Message() << "moved by " << shift);
                    const double band = perimeter * shift + slack;
                    ExpectNearCopy(table.RunAll(b), exact, band, slack);
                }
            }
        }
    }
}

TEST_F(SharedBoundaries, ShapeWithItselfAndNearCopies)
{
    // Besides the table's own seed, the seeds of three families a wider run found: copies far from
    // the origin whose records were cut at different places along a shared stretch (a piece of
    // one lies on the other's boundary beside another that pairs with it there), copies turned a
    // hair whose crossings close a sliver thinner than the tolerance, and an arc polygon far out
    // at the coarse tolerance whose copy meets its neighbour at a corner at a small angle (the
    // crossing found there lay 0.15 along the copy from the corner, and cut it alone).
    for (unsigned seed : {83u, 1003u, 1012u, 10390u})
        for (int round = 0; round < TableRounds(); ++round) {
            SCOPED_TRACE(::testing::Message() << "seed " << seed << " round " << round);
            ShapesWithNearCopies(*this, TableSeed(seed) + static_cast<unsigned>(round));
            FreeAll();
        }
}

// Copies moved by as far as the snaps reach: a rounding step decides for each corner whether it
// lies within the reach, and the corners of one copy are snapped all or none; a copy left where
// it is meets A's edges a little from A's corners, and the pieces there (a little longer than the
// chaining gap) stay in the loops.
TEST_F(SharedBoundaries, CopiesMovedByTheSnapsReach)
{
    const Shape islands{"outline with islands", {RectContour(0, 0, 30, 20), Contour{{Circle({8, 10}, 4)}}, RoundedRectangle(16, 4, 26, 16, 1.5)}};
    struct Case {
        double tolerance;
        double shift;
        double angle;
    };
    for (const Case& c :
         {Case{1e-12, 1e-10, 2.9530970943744057}, Case{1e-12, 1e-10, 3.2986722862692828}, Case{1e-12, 1e-10, 3.3219427265236439}}) {
        SCOPED_TRACE(::testing::Message() << "moved by " << c.shift << " at " << c.angle);
        SetKernelTolerance(c.tolerance);
        const std::vector<Segment> records = islands.Records();
        KernelList* built = Build(records);
        ASSERT_EQ(GetListCount(built), 1);
        Table table(*this, static_cast<RegionRecord*>(built->first->item));
        const std::vector<Segment> moved = MovedRecords(records, c.shift * std::cos(c.angle), c.shift * std::sin(c.angle));
        const double exact = islands.Area();
        const double band = Perimeter(islands) * c.shift + 1e-9 * exact;
        const auto [u, n, d] = table.RunAll(moved);
        EXPECT_EQ(u.count, 1);
        EXPECT_NEAR(u.area, exact, band);
        EXPECT_EQ(n.count, 1);
        EXPECT_NEAR(n.area, exact, band);
        EXPECT_GE(d.area, -1e-9 * exact);
        EXPECT_LE(d.area, band);
    }
}

// Copies moved by a few nanometres almost exactly along an axis: a circle (one record, or two
// half arcs) and its copy cross at a glancing angle close to the joints of the halves, where a
// crossing's place along the two circles is known only to some micrometres; the copies must cut
// each other at the same places whatever the tolerance, and the Booleans hold the band.
TEST_F(SharedBoundaries, CopiesMovedAHairAlongAnAxis)
{
    const std::vector<Shape> shapes = {
        Shape{"circle", {Contour{{Circle({-0.379, 1.72}, 5.594)}}}},
        Shape{"circle of two arcs", {Contour{{Arc({5.215, 1.72}, {-5.973, 1.72}, 1.0), Arc({-5.973, 1.72}, {5.215, 1.72}, 1.0)}}}},
        Shape{"outline with islands", {RectContour(0, 0, 30, 20), Contour{{Circle({8, 10}, 4)}}, RoundedRectangle(16, 4, 26, 16, 1.5)}},
    };
    for (double tol : TestTolerances())
        for (Point2D place : {Point2D{0, 0}, Point2D{3e4, -3e4}})
            for (const Shape& original : shapes) {
                SCOPED_TRACE(::testing::Message() << original.name << " at " << place.x << " tolerance " << tol);
                SetKernelTolerance(tol);
                std::vector<Segment> records = MovedRecords(original.Records(), place.x, place.y);
                KernelList* built = Build(records);
                ASSERT_EQ(GetListCount(built), 1);
                Table table(*this, static_cast<RegionRecord*>(built->first->item));
                const double exact = original.Area();
                const double scaled = std::fmax(tol, 16.0 * 2.3e-16 * (std::fabs(place.x) + 40.0));
                const double slack = 1e-9 * exact + 10.0 * scaled * Perimeter(original);
                for (double shift : {4e-9, 1e-8, 2e-8})
                    for (int axis = 0; axis < 4; ++axis)
                        for (double aside : {1.8e-13, -3e-12}) {
                            // Along the axis by the shift, and aside from it by a rounding step or two.
                            double along = axis < 2 ? shift : -shift;
                            double dx = axis % 2 == 0 ? along : aside;
                            double dy = axis % 2 == 0 ? aside : along;
                            SCOPED_TRACE(::testing::Message() << "moved by " << dx << " " << dy);
                            const double band = Perimeter(original) * shift + slack;
                            ExpectNearCopy(table.RunAll(MovedRecords(records, dx, dy)), exact, band, slack);
                        }
            }
    SetKernelTolerance(1e-12);
}

// The hand-checked cases: a D shape with itself, and two circles whose centres lie 1e-9 apart.
TEST_F(SharedBoundaries, ReviewFixtures)
{
#ifdef REGION_PROBE
    const std::string folder = std::string(ZR_FIXTURES) + "/region-review-3/";
    struct Case {
        const char* op;
        const char* a;
        const char* b;
        const char* regions;
        double area;
    };
    // The D shape of the file: a chord and an arc back over more than half a circle.
    const Point2D p{-2.3201683728473315, -7.882419020219137};
    const Point2D q{0.4649362151592227, -1.2380507591133352};
    const double d = Contour{{Line(p, q), Arc(q, p, 1.9110997159959129)}}.Area();
    const double circle = M_PI * 4.7 * 4.7;
    for (const Case& c : {Case{"union", "d_shape.txt", "d_shape.txt", "regions 1\n", d},
                          Case{"inter", "d_shape.txt", "d_shape.txt", "regions 1\n", d},
                          Case{"diff", "d_shape.txt", "d_shape.txt", "regions 0\n", 0.0},
                          Case{"union", "circle_a.txt", "circle_b.txt", "regions 1\n", circle + 2 * 4.7 * 1e-9},
                          Case{"inter", "circle_a.txt", "circle_b.txt", "regions 1\n", circle - 2 * 4.7 * 1e-9},
                          Case{"diff", "circle_a.txt", "circle_b.txt", "regions 1\n", 2 * 4.7 * 1e-9}}) {
        SCOPED_TRACE(std::string(c.op) + " " + c.a + " " + c.b);
        ToolResult r = RunTool(REGION_PROBE, {"boolean", c.op, folder + c.a, folder + c.b});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(c.regions), std::string::npos) << r.out;
        double area = 0.0;
        for (size_t at = r.out.find("\nregion "); at != std::string::npos; at = r.out.find("\nregion ", at + 1))
            area += std::stod(r.out.substr(r.out.find(" area ", at) + 6));
        EXPECT_NEAR(area, c.area, 1e-9);
    }
#else
    GTEST_SKIP() << "region_probe is not built";
#endif
}

} // namespace
