/*
 * Builds the fixed and seeded shapes that the region tests give the kernel, with helpers that
 * measure, move, shuffle and sample them. A Shape holds contours of line, arc and circle records.
 * An arc carries a bulge, the tangent of a quarter of its swept angle, so reversing an arc means
 * swapping its ends and negating the bulge. The generators that take a std::mt19937 draw from it
 * in a fixed order, so a given seed rebuilds the same shapes. SamplePoints works the other way,
 * reading points back off the edges of regions the kernel has built.
 */
#pragma once
// Generated shapes for the region kernel's property tests: polygons, rotated and rounded
// rectangles, slots, concave arcs, circles, stars, outlines with islands and islands in holes.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tests/kernel/region/RegionTestSupport.h"

// The length of a contour's records.
inline double ContourLength(const Contour& c)
{
    // The letter picks the formula: 'C' is a full circle, 'L' a chord, and any other letter is
    // treated as an arc.
    double length = 0.0;
    for (const Segment& s : c.segments) {
        if (s.letter == 'C') {
            length += 2 * M_PI * s.radius;
        } else if (s.letter == 'L') {
            length += Distance2D(s.p0, s.p1);
        } else {
            Point2D centre;
            double r = 0.0;
            ArcCentre(s, &centre, &r);
            // The swept angle is 4·atan(|bulge|). Bulge 1 gives π, a half circle of length πr, and
            // tan(π/8) gives a quarter circle. Only the radius from ArcCentre is used here.
            length += r * 4.0 * std::atan(std::fabs(s.bulge));
        }
    }
    return length;
}

// The records moved by (dx, dy).
inline Segment MovedSegment(Segment s, double dx, double dy)
{
    // The segment is taken by value, so the caller's record is left unchanged. The centre moves
    // with the ends, so a record placed by its centre keeps its place relative to them.
    s.p0 = Point2D{s.p0.x + dx, s.p0.y + dy};
    s.p1 = Point2D{s.p1.x + dx, s.p1.y + dy};
    s.centre = Point2D{s.centre.x + dx, s.centre.y + dy};
    return s;
}

inline std::vector<Segment> MovedRecords(const std::vector<Segment>& records, double dx, double dy)
{
    std::vector<Segment> out;
    for (const Segment& s : records)
        out.push_back(MovedSegment(s, dx, dy));
    return out;
}

// 7 to 12 corners at even angles about the origin, each at a random distance within the range.
inline std::vector<Point2D> RandomStarPoints(std::mt19937& random, double nearest, double farthest)
{
    std::uniform_real_distribution<double> radius(nearest, farthest);
    // random() % 6 gives 0 to 5, so there are 7 to 12 corners. The angles rise in equal steps and,
    // with the positive ranges used here, every radius is positive, so the corners run
    // counter-clockwise and the polygon never crosses itself.
    int n = 7 + static_cast<int>(random() % 6);
    std::vector<Point2D> points;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n;
        double r = radius(random);
        points.push_back(Point2D{r * std::cos(a), r * std::sin(a)});
    }
    return points;
}

inline Shape RandomPolygon(std::mt19937& random)
{
    // Every corner is 3 to 10 from the origin and the corners are less than π apart in angle, so
    // the polygon always contains the origin.
    return Shape{"polygon", {PolygonContour(RandomStarPoints(random, 3.0, 10.0))}};
}

inline Shape RotatedRectangle(double angle)
{
    std::vector<Point2D> pts = {{0, 0}, {12, 0}, {12, 5}, {0, 5}};
    // Each corner is rotated about the origin first and then moved by (3, −1), so the 12 x 5
    // rectangle keeps its area and its counter-clockwise order at every angle.
    for (Point2D& p : pts)
        p = Point2D{p.x * std::cos(angle) - p.y * std::sin(angle) + 3, p.x * std::sin(angle) + p.y * std::cos(angle) - 1};
    return Shape{"rotated rectangle", {PolygonContour(pts)}};
}

inline Contour RoundedRectangle(double x0, double y0, double x1, double y1, double r)
{
    // tan(π/8) is the bulge of a quarter circle. r must stay within half the shorter side, or the
    // straight records would run backwards.
    double b = std::tan(M_PI / 8);
    return Contour{{Line({x0 + r, y0}, {x1 - r, y0}), Arc({x1 - r, y0}, {x1, y0 + r}, b), Line({x1, y0 + r}, {x1, y1 - r}),
                    Arc({x1, y1 - r}, {x1 - r, y1}, b), Line({x1 - r, y1}, {x0 + r, y1}), Arc({x0 + r, y1}, {x0, y1 - r}, b),
                    Line({x0, y1 - r}, {x0, y0 + r}), Arc({x0, y0 + r}, {x0 + r, y0}, b)}};
}

inline std::vector<Shape> GeneratedShapes(std::mt19937& random)
{
    std::vector<Shape> shapes;
    shapes.push_back(RandomPolygon(random));
    shapes.push_back(RandomPolygon(random));
    shapes.push_back(RotatedRectangle(0.3));
    shapes.push_back(RotatedRectangle(M_PI / 2));
    shapes.push_back(Shape{"rounded rectangle", {RoundedRectangle(0, 0, 14, 8, 2)}});
    // Bulge 1 makes each end a half circle through two points 4 apart, so the caps have radius 2
    // on a slot 10 long.
    shapes.push_back(Shape{"slot", {Contour{{Line({0, 0}, {10, 0}), Arc({10, 0}, {10, 4}, 1), Line({10, 4}, {0, 4}), Arc({0, 4}, {0, 0}, 1)}}}});
    // The corners run counter-clockwise, so the positive bulge bows the right side outward and the
    // negative bulges bow the top and left sides inward.
    shapes.push_back(Shape{"concave arcs",
                           {Contour{{Line({0, 0}, {10, 0}), Arc({10, 0}, {10, 8}, 0.4), Arc({10, 8}, {0, 8}, -0.3),
                                     Arc({0, 8}, {0, 0}, -0.2)}}}});
    shapes.push_back(Shape{"circle", {Contour{{Circle({1, 2}, 6)}}}});
    shapes.push_back(Shape{"outline with islands",
                           {RectContour(0, 0, 30, 20), Contour{{Circle({8, 10}, 4)}}, RoundedRectangle(16, 4, 26, 16, 1.5)}});
    // Four contours, each inside the last: the outer square, a square hole, a square island in
    // that hole, and a circle at the island's centre.
    shapes.push_back(Shape{"island inside a hole",
                           {RectContour(0, 0, 30, 30), RectContour(5, 5, 25, 25), RectContour(10, 10, 20, 20),
                            Contour{{Circle({15, 15}, 2)}}}});
    return shapes;
}

// The records shuffled, some run the other way.
inline std::vector<Segment> Shuffled(const Shape& shape, std::mt19937& random)
{
    // The whole list is shuffled, then each line or arc is reversed with even odds. Swapping the
    // ends alone would move an arc to the other side of its chord, so the bulge is negated as
    // well. Circles have no ends and are left as they are.
    std::vector<Segment> records = shape.Records();
    std::shuffle(records.begin(), records.end(), random);
    for (Segment& s : records)
        if (s.letter != 'C' && random() % 2 == 0) {
            std::swap(s.p0, s.p1);
            s.bulge = -s.bulge;
        }
    return records;
}


inline Shape Star(int points, double outer, double inner)
{
    std::vector<Point2D> pts;
    for (int i = 0; i < 2 * points; ++i) {
        // There are 2·points corners, alternating between the outer and inner radius, π/points
        // apart and turned 0.1 rad off the x-axis. For example, Star(5, 14, 7) has 10 corners.
        double a = M_PI * i / points + 0.1;
        double r = i % 2 == 0 ? outer : inner;
        pts.push_back(Point2D{r * std::cos(a), r * std::sin(a)});
    }
    return Shape{"star", {PolygonContour(pts)}};
}

inline Shape RegularPolygon(int n, double r)
{
    std::vector<Point2D> pts;
    for (int i = 0; i < n; ++i)
        pts.push_back(Point2D{r * std::cos(2 * M_PI * i / n + 0.2), r * std::sin(2 * M_PI * i / n + 0.2)});
    return Shape{"convex polygon", {PolygonContour(pts)}};
}

// Two 10 x 10 squares joined by a 4 x 2 neck.
inline Shape Dumbbell()
{
    // Twelve corners run counter-clockwise. The neck spans x 10 to 14 and y 4 to 6, so it adds 8
    // to the two squares' 200.
    return Shape{"dumbbell", {PolygonContour({{0, 0}, {10, 0}, {10, 4}, {14, 4}, {14, 0}, {24, 0}, {24, 10}, {14, 10}, {14, 6}, {10, 6}, {10, 10}, {0, 10}})}};
}

// The pockets the path tests cut: one of each kind of outline, islands, and more than one region.
inline std::vector<Shape> PocketShapes()
{
    // The D-shape's half circle on its 16-long side has radius 8. "two outlines" is two separate
    // rectangles, so it builds more than one region.
    return {
        Shape{"rectangle", {RectContour(0, 0, 30, 20)}},
        RotatedRectangle(0.4),
        Shape{"L-shape", {PolygonContour({{0, 0}, {20, 0}, {20, 8}, {8, 8}, {8, 20}, {0, 20}})}},
        Shape{"rounded rectangle", {RoundedRectangle(0, 0, 24, 14, 3)}},
        Shape{"slot", {Contour{{Line({0, 0}, {20, 0}), Arc({20, 0}, {20, 8}, 1), Line({20, 8}, {0, 8}), Arc({0, 8}, {0, 0}, 1)}}}},
        Shape{"D-shape", {Contour{{Line({0, 0}, {12, 0}), Arc({12, 0}, {12, 16}, 1), Line({12, 16}, {0, 16}), Line({0, 16}, {0, 0})}}}},
        Shape{"concave arcs", {Contour{{Line({0, 0}, {16, 0}), Arc({16, 0}, {16, 12}, -0.3), Line({16, 12}, {0, 12}), Arc({0, 12}, {0, 0}, -0.3)}}}},
        Star(5, 14, 7),
        Shape{"circle", {Contour{{Circle({0, 0}, 12)}}}},
        Shape{"one island", {RectContour(0, 0, 30, 20), Contour{{Circle({15, 10}, 4)}}}},
        Shape{"two islands", {RectContour(0, 0, 40, 24), Contour{{Circle({12, 12}, 4)}}, RectContour(24, 8, 30, 16)}},
        Shape{"islands at one height",
              {RectContour(0, 0, 44, 20), Contour{{Circle({11, 10}, 3)}}, Contour{{Circle({22, 10}, 3)}}, Contour{{Circle({33, 10}, 3)}}}},
        Dumbbell(),
        Shape{"two outlines", {RectContour(0, 0, 12, 12), RectContour(20, 0, 34, 10)}},
    };
}

// The shapes of the offset and Boolean property tests.
inline std::vector<Shape> OffsetShapes(std::mt19937& random)
{
    // Only the random polygon draws from the generator, so it is the one shape here that changes
    // with the seed.
    return {RegularPolygon(6, 8),
            RandomPolygon(random),
            Shape{"rounded rectangle", {RoundedRectangle(0, 0, 14, 8, 2)}},
            Shape{"slot", {Contour{{Line({0, 0}, {10, 0}), Arc({10, 0}, {10, 4}, 1), Line({10, 4}, {0, 4}), Arc({0, 4}, {0, 0}, 1)}}}},
            Star(5, 10, 4),
            Shape{"circle", {Contour{{Circle({1, 2}, 6)}}}},
            Shape{"concave arcs", {Contour{{Line({0, 0}, {10, 0}), Arc({10, 0}, {10, 8}, 0.4), Arc({10, 8}, {0, 8}, -0.3), Arc({0, 8}, {0, 0}, -0.2)}}}},
            Shape{"outline with islands", {RectContour(0, 0, 30, 20), Contour{{Circle({8, 10}, 4)}}, RoundedRectangle(16, 4, 26, 16, 1.5)}},
            Dumbbell()};
}

// Points spread over every edge of every loop of the regions.
inline std::vector<Point2D> SamplePoints(const KernelList* regions, int perEdge = 5)
{
    std::vector<Point2D> out;
    for (KernelListNode* n = regions->first; n != nullptr; n = n->next) {
        auto* region = static_cast<RegionRecord*>(n->item);
        for (KernelListNode* m = region->loops->first; m != nullptr; m = m->next) {
            auto* loop = static_cast<LoopRecord*>(m->item);
            for (KernelListNode* e = loop->edges->first; e != nullptr; e = e->next) {
                auto* edge = static_cast<EdgeRecord*>(e->item);
                // Each edge is sampled at perEdge + 1 evenly spaced parameters, both ends
                // included. With the default of 5, an edge gives up to 6 points, and a corner
                // shared by two edges appears twice.
                for (int i = 0; i <= perEdge; ++i) {
                    double t = edge->curve->start.t + (edge->curve->end.t - edge->curve->start.t) * i / perEdge;
                    CurveParam u{t, 0};
                    // Each parameter goes through FixParamSegment before EdgePointAt, and any
                    // point EdgePointAt does not give is dropped.
                    FixParamSegment(edge->curve, &u);
                    Point2D p;
                    if (EdgePointAt(edge, u, &p))
                        out.push_back(p);
                }
            }
        }
    }
    return out;
}
