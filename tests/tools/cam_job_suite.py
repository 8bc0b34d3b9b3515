# A seeded random suite of wire-cut and milling jobs, run through zrcmd and measured by geometry:
#   cam_job_suite.py ZRCMD POSTS WORK SEED COUNT|N,N,... WORKERS [KEEP]
# Each job draws a part of lines and arcs (convex and concave outlines with fillets and bulged
# edges, stars, plates with a notch about the tool's width, circles; turned through any angle, near
# the origin or far from it, its elements in random order and direction, lines split), opens a job
# with a post of POSTS made over (I/J or R words, 2, 3 or 4 digits, with or without the decimal
# point, arc lead-ins and lead-out arcs) and runs one operation: contour, compensated contour,
# compensated open contour or pocket milling (contour-parallel and zigzag, with circle and square
# islands), wire closed contour (die or punch, circles among them), wire open contour, automatic
# holes or coreless cut. The program goes through LinuxCNC's rs274, which works out the tool centre
# where the program compensates, and python3-shapely measures every cutting move against the drawn
# part on the side the job knows is material:
# - no cutting move nearer the material than the tool radius (plus the finish allowance when
#   milling without compensation; the allowance itself for coreless passes), give or take three of
#   the post's last digit;
# - no whole circle but about the centre of a drawn circle;
# - the tool reaches every point of the outline it can reach (measured against the ideal offset
#   path), and a pocket (contour-parallel or zigzag) clears every point where the tool centre may stand;
# - rs274 reads the program without an error;
# - a job that writes no move says why (a warning line).
# The answers come from the drawn geometry alone. A failing job with R words is run again with I/J
# words, and the report says when the fault goes away there. Failing jobs are listed with their
# scripts; with KEEP their folders (script, transcript, program, canonical moves) are kept there.
# ZRCAD_CAM_SUITE_OPS (a comma-separated choice of the operation names below) narrows the jobs.
# Foot jobs (comp_foot, open_foot, wire_foot; only when named there) put the way in a hair from a
# joint: the approach point's foot on a compensated or wire closed contour 0, 1, 2 or 5 of the
# post's last digit or 0.01 to 0.05 mm before or after a convex, concave or tangent joint, or an
# open chain whose first or last element is that short; measured as the operations they run.
# ZRCAD_CAM_SUITE_DRAWN=KINDS (twice, trim, split, corner, extension, or 1 for all) draws the parts
# as people draw them and puts the way in where people put it: lines drawn twice, reversed or under
# a collinear piece of themselves (the script clicks the way on at the trace's branches), arcs drawn
# as circles and trimmed or split (the rest deleted), approach points off a joint and on the line
# of an edge beyond its end; every operation that traces an outline, measured as ever (Drawing).
# Island jobs (pocket_isle, zigzag_isle; only when named there) draw the pockets of
# island_layouts.py: islands touching the wall or one another, overlapping, at a corner, a tool's
# width off or 1% either side, ring islands with material in their holes, walls with slots of the
# tool's width; measured as the pockets are against the wall less the islands by their nesting.
# ZRCAD_CAM_SUITE_SCALE=LO-HI (mm, say 2-8) draws every part LO to HI across instead: the same
# outlines, fillets and bulges shrunk with them, turned and moved as ever; the ways in, the coreless
# start hole and steps, the automatic holes and the pocket's start point made to fit inside them.
# The tools stay as the posts define them (most milling of such a part is refused, with a message).
# A wire closed or open contour refused with 「工具径より狭い箇所があります。」 or
# 「工具半径より小さい円弧があります。」 is judged by geometry (wire_refusal_faults): the refusal is
# false where a wire of the post's radius and a little more could follow the part (see there).
# Drilling jobs ('drill', numbered from 100000 on) draw circles of a few radii (one a hair larger
# within the radius tolerance, one beyond it, one drawn twice) and drill them by a process of the
# post, picked one by one or found by radius in a search window with a centre on its edge; from the
# post's process and tools and the typed depth alone: every hole asked for is drilled once by each
# tool of the process, at its centre, to the step's depth; nothing else is fed into the work; rapids
# cross the work only above its top and go down only into a hole as deep as it is drilled.
import math, os, random, re, shutil, struct, subprocess, sys, warnings
from concurrent.futures import ProcessPoolExecutor

warnings.simplefilter('ignore')
from shapely.geometry import GeometryCollection, LineString, MultiLineString, Point, Polygon
from shapely.ops import nearest_points, unary_union
from shapely.prepared import prep

TWO_PI = 2 * math.pi
WIRE_R = 0.15                       # the wire's radius in rs274's tool table
MILL_R = {1: 3.0, 2: 5.0}           # tools 1 and 2 of M.MIL, and its finish allowance
ALLOWANCE = 0.5
CORE_HOLE, CORE_STEP, CORE_FINISH = 3.0, 0.5, 0.1
CORE_SMALL = (0.4, 0.2, 0.05)       # start hole, step and finish typed for small parts

# ---- Elements in travel order: ('L', p, q) and ('A', centre, radius, start angle, signed sweep).


def a_point(c, r, t):
    return (c[0] + r * math.cos(t), c[1] + r * math.sin(t))


def e_start(e):
    return e[1] if e[0] == 'L' else a_point(e[1], e[2], e[3])


def e_end(e):
    return e[2] if e[0] == 'L' else a_point(e[1], e[2], e[3] + e[4])


def e_points(e, sag=2e-5):
    """The element as points, arcs within sag of their chords."""
    if e[0] == 'L':
        return [e[1], e[2]]
    c, r, a, s = e[1:]
    n = max(2, int(math.ceil(abs(s) / (2 * math.acos(max(-1.0, 1 - sag / r))))) if r > sag else 2)
    return [a_point(c, r, a + s * i / n) for i in range(n + 1)]


def e_mid(e):
    """Middle point and the unit normal to the left of travel there."""
    if e[0] == 'L':
        (x1, y1), (x2, y2) = e[1], e[2]
        d = math.hypot(x2 - x1, y2 - y1)
        return ((x1 + x2) / 2, (y1 + y2) / 2), (-(y2 - y1) / d, (x2 - x1) / d)
    c, r, a, s = e[1:]
    t = a + s / 2
    out = (math.cos(t), math.sin(t))
    return a_point(c, r, t), (out if s < 0 else (-out[0], -out[1]))


def e_length(e):
    return math.dist(e[1], e[2]) if e[0] == 'L' else abs(e[4]) * e[2]


def loop_ring(loop):
    pts = []
    for e in loop:
        pts += e_points(e)[:-1]
    return pts


def transform(e, turn, dx, dy):
    cs, sn = math.cos(turn), math.sin(turn)
    tp = lambda p: (p[0] * cs - p[1] * sn + dx, p[0] * sn + p[1] * cs + dy)
    if e[0] == 'L':
        return ('L', tp(e[1]), tp(e[2]))
    return ('A', tp(e[1]), e[2], e[3] + turn, e[4])


def moved(e, turn, dx, dy):
    """The element or circle turned about the origin and moved."""
    if e[0] == 'C':
        c = e[1]
        return ('C', (c[0] * math.cos(turn) - c[1] * math.sin(turn) + dx, c[0] * math.sin(turn) + c[1] * math.cos(turn) + dy), e[2])
    return transform(e, turn, dx, dy)


def scaled(e, k):
    """The element (or circle) shrunk or grown about the origin by k."""
    sp = lambda p: (p[0] * k, p[1] * k)
    if e[0] == 'L':
        return ('L', sp(e[1]), sp(e[2]))
    if e[0] == 'C':
        return ('C', sp(e[1]), e[2] * k)
    return ('A', sp(e[1]), e[2] * k, e[3], e[4])


# ---- Outlines: a counter-clockwise vertex list, filleted and bulged into lines and arcs.


def radial_vertices(rng):
    n = rng.randint(3, 9)
    big = rng.uniform(12, 50)
    while True:
        angles = sorted(rng.uniform(0, TWO_PI) for _ in range(n))
        gaps = [(angles[(i + 1) % n] - angles[i]) % TWO_PI for i in range(n)]
        if min(gaps) > 0.3 and max(gaps) < math.pi * 0.95:
            break
    concave = rng.random() < 0.6
    return [a_point((0, 0), big * (rng.uniform(0.45, 1) if concave else rng.uniform(0.92, 1)), t) for t in angles]


def star_vertices(rng):
    m = rng.randint(5, 14)
    big = rng.uniform(20, 60)
    inner = big * rng.uniform(0.55, 0.85)
    return [a_point((0, 0), big if i % 2 == 0 else inner, math.pi * i / m) for i in range(2 * m)]


def notch_vertices(rng, tool_d):
    """A plate with a notch (a slot from one edge) about the tool's width."""
    w, h = rng.uniform(40, 90), rng.uniform(30, 60)
    width = tool_d * rng.choice([1.0, 0.99, 1.01, rng.uniform(0.8, 1.6), rng.uniform(1.6, 3)]) + 2 * ALLOWANCE * rng.random()
    depth = rng.uniform(0.2, 0.7) * h
    x = rng.uniform(0.2, 0.8) * w
    return [(0, 0), (w, 0), (w, h), (x + width / 2, h), (x + width / 2, h - depth), (x - width / 2, h - depth),
            (x - width / 2, h), (0, h)]


def flower_loop(rng):
    """A flower: corners on a circle joined by arcs that all bulge out (petals) or all bulge in,
    meeting at sharp corners."""
    vs = radial_vertices(rng)
    big = max(math.hypot(*v) for v in vs)
    vs = [(v[0] * big / math.hypot(*v), v[1] * big / math.hypot(*v)) for v in vs]
    out = rng.random() < 0.5
    loop = []
    for i, s in enumerate(vs):
        e = vs[(i + 1) % len(vs)]
        c = math.dist(s, e)
        h = c * (rng.uniform(0.05, 0.5) if out else -rng.uniform(0.02, 0.22))
        u = ((e[0] - s[0]) / c, (e[1] - s[1]) / c)
        d = (u[1], -u[0]) if h > 0 else (-u[1], u[0])
        rho = (c * c / 4 + h * h) / (2 * abs(h))
        m = ((s[0] + e[0]) / 2 + abs(h) * d[0], (s[1] + e[1]) / 2 + abs(h) * d[1])
        cc = (m[0] - rho * d[0], m[1] - rho * d[1])
        loop.append(('A', cc, rho, math.atan2(s[1] - cc[1], s[0] - cc[0]), 4 * math.atan(2 * abs(h) / c) * (1 if h > 0 else -1)))
    return loop


def build_loop(rng, vs, p_fillet, p_bulge, fillet=None):
    """The vertices joined by lines and bulges, corners filleted (by `fillet` mm, when given)."""
    n = len(vs)
    unit = lambda p, q: ((q[0] - p[0]) / math.dist(p, q), (q[1] - p[1]) / math.dist(p, q))
    fil = [None] * n
    for i in range(n):
        if rng.random() >= p_fillet:
            continue
        p, v, q = vs[i - 1], vs[i], vs[(i + 1) % n]
        u1, u2 = unit(p, v), unit(v, q)
        turn = math.atan2(u1[0] * u2[1] - u1[1] * u2[0], u1[0] * u2[0] + u1[1] * u2[1])
        if abs(turn) < 0.05 or abs(turn) > math.pi - 0.05:
            continue
        rho = fillet or rng.choice([rng.uniform(0.3, 3), rng.uniform(2, 8), rng.uniform(5, 15)])
        t = rho * math.tan(abs(turn) / 2)
        if t > 0.45 * min(math.dist(p, v), math.dist(v, q)):
            continue
        t1, t2 = (v[0] - u1[0] * t, v[1] - u1[1] * t), (v[0] + u2[0] * t, v[1] + u2[1] * t)
        nl = (-u1[1], u1[0]) if turn > 0 else (u1[1], -u1[0])
        c = (t1[0] + nl[0] * rho, t1[1] + nl[1] * rho)
        fil[i] = (t1, t2, ('A', c, rho, math.atan2(t1[1] - c[1], t1[0] - c[0]), turn))
    loop = []
    for i in range(n):
        j = (i + 1) % n
        s = fil[i][1] if fil[i] else vs[i]
        e = fil[j][0] if fil[j] else vs[j]
        c = math.dist(s, e)
        if c > 1e-9 and rng.random() < p_bulge:
            h = rng.uniform(0.05, 0.5) * c * rng.choice([1, -1])   # + bulges out (convex), - in
            u = unit(s, e)
            right = (u[1], -u[0])
            d = right if h > 0 else (-right[0], -right[1])
            rho = (c * c / 4 + h * h) / (2 * abs(h))
            m = ((s[0] + e[0]) / 2 + abs(h) * d[0], (s[1] + e[1]) / 2 + abs(h) * d[1])
            cc = (m[0] - rho * d[0], m[1] - rho * d[1])
            sweep = 4 * math.atan(2 * abs(h) / c) * (1 if h > 0 else -1)
            loop.append(('A', cc, rho, math.atan2(s[1] - cc[1], s[0] - cc[0]), sweep))
        elif c > 1e-9:
            loop.append(('L', s, e))
        if fil[j]:
            loop.append(fil[j][2])
    return loop


def tangent(e, at_end):
    if e[0] == 'L':
        d = math.dist(e[1], e[2])
        return ((e[2][0] - e[1][0]) / d, (e[2][1] - e[1][1]) / d)
    t = e[3] + (e[4] if at_end else 0)
    sgn = 1 if e[4] > 0 else -1
    return (-math.sin(t) * sgn, math.cos(t) * sgn)


def valid_loop(loop, least=0.2):
    # No joint turns back on itself (a spike of no width touches itself).
    for a, b in zip(loop, loop[1:] + loop[:1]):
        ta, tb = tangent(a, True), tangent(b, False)
        if ta[0] * tb[0] + ta[1] * tb[1] < -0.97:
            return None
    ring = loop_ring(loop)
    if len(ring) < 3:
        return None
    poly = Polygon(ring)
    if not poly.is_valid or poly.area < 1 or not poly.exterior.is_ccw:
        return None
    # Parts that nearly touch themselves are other tests' business: keep elements that do not
    # meet apart by a little.
    lines = [LineString(e_points(e)) for e in loop]
    for i in range(len(loop)):
        for j in range(i + 2, len(loop)):
            if i == 0 and j == len(loop) - 1:
                continue
            if lines[i].distance(lines[j]) < least:
                return None
    return poly


# ZRCAD_CAM_SUITE_FAMILY (a comma-separated choice; none by default, so that a seed makes the same
# jobs without it) draws families the jobs above do not:
# - far: each outline moved 10,000 to 30,000 mm out along x and y, posts of 2 digits;
# - gear: stars, every corner that fits filleted by the tool's offset radius (the tool's or the
#   wire's radius, with the finish allowance where the job leaves one) within 1% either side, one
#   radius for the whole gear;
# - half: outlines with arcs of nearly 180 or 360 degrees, posts with R words: tapered slots (two
#   circles joined by tangents, half circles when the ends are alike), arches (a half circle and a
#   hair more or less over a rectangle), circles with a flat and keyholes (a circle with a stem).
# - shadow: pieces beside corners that the tool may not reach, sized by the job's tool radius r (the
#   mill's or the wire's): polygons with corners chamfered (legs of 0.1 to 1.5 r) or filleted (radii
#   of 0.1 to 1.5 r), plates with saw edges of pieces 0.2 to 1.5 r long turning 0.01 to 0.5 rad at
#   each joint, and polygons of such pieces; cut inside and outside, closed and open, by both milling
#   tools and the wire (on posts of four digits). A refusal fails the job unless the geometry shows
#   that no compensated program keeps the tool beside the outline (comp_fit.py, the pieces it touches
#   between two corners along less than 0.05 mm or ten of the post's last digit counting as none);
#   the ways in are put on an element six tool radii (for the wire 3 mm) long, the mill's two to four
#   radii from it, or beside a polygon of short pieces where it has none (a way in refused there is
#   the way in's business).
# - tip: ovals of 8 to 64 arcs, their joints turned by 1e-7 to 3e-2 rad (each joint its own way):
#   racetracks of four mirrored quarters joined by flat sides, or their half closed by a line, the
#   radius at the tip from a third of the tool's radius to five radii; mirrored, turned, moved and
#   grown or shrunk; cut inside and outside, closed and open, milled and by the wire; refusals
#   judged as in the shadow family.
# - legs: open chains of a floor between two legs at concave joints (turning 0.6 to 2.2 rad, a
#   quarter turn half the time), each leg as long as the tool's cut-back at its joint give or take
#   up to three of the post's last digit (or a millionth); milled with the tool between the legs
#   (from either end: the chain is mirrored) and cut by the wire between its leads; turned, moved
#   and scaled. The tool comes into both corners: every point of the chain lies no farther from
#   the cuts than from where the tool can stand beside the chain (a leg it can stand beside for
#   less than ten of the last digit may be left uncut, leaving a few thousandths at most).
# - steps: steps and risers behind concave arcs of 1 to 2 tool radii (steps_outline), inside and
#   outside, now and then mirrored, closed, milled by both tools and cut by the wire (posts of four
#   digits), ways in put and refusals judged as in the shadow family; a cut job is measured besides
#   for the material the tool reaches that it leaves (uncut_faults).
# - tangent: chains of arcs whose joints are tangent or turn by a hair (ovals of one to four arcs a
#   quarter, now and then with straight pieces between, and their halves closed by a line), one to
#   three arcs bent through their ends by 1e-7 to 3e-2 rad either way (both joints turn that much),
#   mirrored or not, drawn 0.1, 1 or 10 times as large; the ways in beside a bent arc or one next to
#   it, the mill's beyond the tool's reach, cut to the left and the right. A refusal fails the job
#   unless the geometry shows that no program fits (tangent_refusal_faults).
# - reach: the ways in 1 to 20 tool radii from the outline (the wire's 1 to 20 half millimetres, the
#   coreless start point 1 to 20 times its step and allowance in), square to an element at a point
#   15% to 85% along it, no nearer any other point of the outline than half as far (so that the
#   outline may rise towards it beside the element): contour, compensated contour, wire die and
#   punch and coreless jobs; automatic holes as ever (their ways in are the holes' radii). Half the
#   wire's ways in come 0.05 to 1.5 mm before an element's end, with posts whose over-cut runs 0.1
#   to 5 mm. A way in refused as too close fails the job where the straight way from the approach
#   point to the tool's place beside its foot keeps the tool clear (reach_refusal_faults).
FAMILY = [f for f in os.environ.get('ZRCAD_CAM_SUITE_FAMILY', '').split(',') if f]
FAMILIES = ('far', 'gear', 'half', 'shadow', 'tip', 'legs', 'steps', 'tangent', 'reach')
# The families whose pieces are sized by the job's tool radius, cut closed (and shadow open too).
SIZED = bool({'shadow', 'steps'} & set(FAMILY))


def shadow_corners(rng, u, size):
    """A polygon (counter-clockwise) of 3 to 8 corners about 8 to 25 `size` out, some pulled in, its
    corners now and then chamfered (legs of 0.1 to 1.5 u) or filleted (radii of 0.1 to 1.5 u)."""
    n = rng.randint(3, 8)
    big = rng.uniform(8, 25) * size
    while True:
        angles = sorted(rng.uniform(0, TWO_PI) for _ in range(n))
        gaps = [(angles[(i + 1) % n] - angles[i]) % TWO_PI for i in range(n)]
        if min(gaps) > 0.4 and max(gaps) < math.pi * 0.9:
            break
    vs = [a_point((0, 0), big * (rng.uniform(0.4, 1) if rng.random() < 0.5 else 1), t) for t in angles]
    unit = lambda p, q: ((q[0] - p[0]) / math.dist(p, q), (q[1] - p[1]) / math.dist(p, q))
    cuts = []   # per corner: (in point, out point, element between them) or None
    for i in range(n):
        p, v, q = vs[i - 1], vs[i], vs[(i + 1) % n]
        u1, u2 = unit(p, v), unit(v, q)
        turn = math.atan2(u1[0] * u2[1] - u1[1] * u2[0], u1[0] * u2[0] + u1[1] * u2[1])
        how = rng.choice(['sharp', 'chamfer', 'fillet', 'fillet'])
        size = rng.uniform(0.1, 1.5) * u
        if how == 'sharp' or abs(turn) < 0.1 or abs(turn) > math.pi - 0.2:
            cuts.append(None)
            continue
        t = size if how == 'chamfer' else size * math.tan(abs(turn) / 2)
        if t > 0.4 * min(math.dist(p, v), math.dist(v, q)):
            cuts.append(None)
            continue
        t1, t2 = (v[0] - u1[0] * t, v[1] - u1[1] * t), (v[0] + u2[0] * t, v[1] + u2[1] * t)
        if how == 'chamfer':
            cuts.append((t1, t2, ('L', t1, t2)))
        else:
            nl = (-u1[1], u1[0]) if turn > 0 else (u1[1], -u1[0])
            c = (t1[0] + nl[0] * size, t1[1] + nl[1] * size)
            cuts.append((t1, t2, ('A', c, size, math.atan2(t1[1] - c[1], t1[0] - c[0]), turn)))
    loop = []
    for i in range(n):
        j = (i + 1) % n
        loop.append(('L', cuts[i][1] if cuts[i] else vs[i], cuts[j][0] if cuts[j] else vs[j]))
        if cuts[j]:
            loop.append(cuts[j][2])
    return loop


def saw_points(rng, start, heading, length, u):
    """The corners of a saw edge from `start` along `heading` about `length` long: pieces of 0.2 to
    1.5 u (one length for the saw, or each its own), each turned from the heading by half of 0.01 to
    0.5 rad, left and right in turn, so that each joint turns by 0.01 to 0.5 rad."""
    fixed = rng.random() < 0.5
    piece = rng.uniform(0.2, 1.5) * u
    lo, hi = sorted((rng.uniform(0.01, 0.5), rng.uniform(0.01, 0.5)))
    pts, along, k = [start], 0.0, 0
    side = rng.choice([1, -1])
    while True:
        step = piece if fixed else rng.uniform(0.2, 1.5) * u
        if along + step > length - 0.2 * u:
            break
        h = heading + side * (-1) ** k * rng.uniform(lo, hi) / 2
        x, y = pts[-1]
        pts.append((x + step * math.cos(h), y + step * math.sin(h)))
        along += step * math.cos(h - heading)
        k += 1
    return pts


def shadow_saw(rng, u, size):
    """A plate (counter-clockwise) 12 to 40 `size` wide and 8 to 25 high whose bottom edge, and now
    and then its right edge too, is a saw (saw_points) from corner to corner."""
    w, h = rng.uniform(12, 40) * size, rng.uniform(8, 25) * size
    bottom = saw_points(rng, (0.0, 0.0), 0.0, w, u)
    right = saw_points(rng, bottom[-1], math.pi / 2, h, u) if rng.random() < 0.4 else [bottom[-1]]
    pts = bottom + right[1:] + [(right[-1][0], h) if len(right) == 1 else (right[-1][0], right[-1][1] + 0.2 * u),
                                (0.0, right[-1][1] + 0.2 * u if len(right) > 1 else h)]
    return [('L', pts[i], pts[(i + 1) % len(pts)]) for i in range(len(pts))]


def shadow_polygon(rng, u, size):
    """A polygon (counter-clockwise) of 12 to 160 sides of 0.2 to 1.5 u, its corners moved by up to a
    tenth of a side: joints turning about 0.04 to 0.5 rad."""
    n = rng.randint(12, 160)
    side = rng.uniform(0.2, 1.5) * u
    big = side / (2 * math.sin(math.pi / n))
    pts = [a_point((0, 0), big, TWO_PI * i / n) for i in range(n)]
    pts = [(x + rng.uniform(-0.1, 0.1) * side, y + rng.uniform(-0.1, 0.1) * side) for x, y in pts]
    return [('L', pts[i], pts[(i + 1) % n]) for i in range(n)]


def shadow_outline(rng, u):
    """A shadow family outline whose pieces are sized by u (the tool radius) and whose size is
    that of a part for the tool: a polygon or a plate at least 4 mm across (the wire's parts are not
    shrunk with its radius)."""
    size = max(u, 0.5)
    while True:
        kind = rng.choice(['corners', 'corners', 'saw', 'saw', 'polygon'])
        loop = {'corners': shadow_corners, 'saw': shadow_saw, 'polygon': shadow_polygon}[kind](rng, u, size)
        if valid_loop(loop, least=0.002):
            return kind, loop


def tip_quarter(rng, u, arcs, tip, flat, turns):
    """A quarter of an oval (counter-clockwise from its tip on the x axis, heading up, to its top,
    heading left): `arcs` arcs whose radii grow from `tip` to `flat`, each joint turned by the next
    of `turns` (the first turns the start). Gives the arcs and where the quarter ends."""
    weights = [rng.uniform(0.5, 1.5) for _ in range(arcs)]
    radii = [tip * (flat / tip) ** (k / max(arcs - 1, 1)) for k in range(arcs)]
    heading = math.pi / 2 + turns[0]
    at, out = (0.0, 0.0), []
    for k in range(arcs):
        if k > 0:
            heading += turns[k]
        # (the last arc ends heading left, turned by the quarter's last turn)
        sweep = (math.pi / 2 * weights[k] / sum(weights) if k + 1 < arcs else
                 math.pi + turns[arcs] - heading)
        if sweep <= 1e-4:
            return None, None
        c = (at[0] - radii[k] * math.sin(heading), at[1] + radii[k] * math.cos(heading))
        start = heading - math.pi / 2
        out.append(('A', c, radii[k], start, sweep))
        at = a_point(c, radii[k], start + sweep)
        heading += sweep
    return out, at


def tip_outline(rng, u):
    """A tip family outline (counter-clockwise) for a tool of radius u."""
    arcs = rng.choice([2, 3, 4, 6, 8, 12, 16])
    tip = u * rng.choice([0.3, 0.64, 0.9, 0.99, 1.01, 1.5, 2, 5])
    flat = tip * rng.uniform(5, 60)
    size = max(u, 0.5) / max(u, 1e-9)
    most = rng.choice([1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 3e-2])
    turns = [rng.choice([1, -1]) * most * rng.choice([1, 1, 0.5, 0]) for _ in range(arcs + 1)]
    quarter, top = tip_quarter(rng, u, arcs, tip * size, flat * size, turns)
    if quarter is None:
        return 'tip', None
    # The tip at x = a: the quarter moved so that its top ends right of the y axis.
    a = -top[0] + rng.uniform(0.5, 3) * max(u, 0.5)
    q1 = [('A', (c[0] + a, c[1]), rr, t, sw) for _, c, rr, t, sw in quarter]
    reverse = lambda e: ('A', e[1], e[2], e[3] + e[4], -e[4])
    mx = lambda e: ('A', (-e[1][0], e[1][1]), e[2], math.pi - e[3], -e[4])    # mirrored in the y axis
    my = lambda e: ('A', (e[1][0], -e[1][1]), e[2], -e[3], -e[4])             # mirrored in the x axis
    q2 = [reverse(mx(e)) for e in reversed(q1)]
    q3 = [mx(my(e)) for e in q1]
    q4 = [reverse(my(e)) for e in reversed(q1)]
    te, be = e_end(q1[-1]), e_end(q3[-1])
    kind = rng.choice(['oval', 'half'])
    if kind == 'oval':
        loop = q1 + [('L', te, e_start(q2[0]))] + q2 + q3 + [('L', be, e_start(q4[0]))] + q4
    else:
        loop = q1 + [('L', te, (0.0, te[1])), ('L', (0.0, te[1]), (0.0, -te[1])), ('L', (0.0, -te[1]), e_start(q4[0]))] + q4
    if rng.random() < 0.5:   # mirrored, still counter-clockwise
        loop = [('L', (-e[2][0], e[2][1]), (-e[1][0], e[1][1])) if e[0] == 'L' else reverse(mx(e)) for e in reversed(loop)]
    loop = [e for e in loop if e_length(e) > 1e-9]
    grow = rng.choice([1, 1, 0.1, 10]) if u >= 1 else 1
    if grow != 1:
        loop = [scaled(e, grow) for e in loop]
    return ('tip %d arcs r %.3g turns %.0e' % (4 * arcs if kind == 'oval' else 2 * arcs, tip * grow, most),
            loop if valid_loop(loop, least=0.002) else None)


def legs_chain(rng, u, unit):
    """A legs family chain: a leg, a floor and a leg, the tool of radius u on the left (between the
    legs), each leg as long as its joint's cut-back u tan(turn / 2) and a few of `unit` (the post's
    last digit) more or less."""
    width = rng.uniform(4, 12) * max(u, 0.5)
    turns = [math.pi / 2 if rng.random() < 0.5 else rng.uniform(0.6, 2.2) for _ in range(2)]
    lengths = []
    for t in turns:
        by = rng.choice([rng.randint(-3, 3) * unit, rng.choice([1e-6, -1e-6])])
        lengths.append(u * math.tan(t / 2) + by)
    # The floor along x from (0, 0) to (width, 0): the first leg comes down onto it turning left by
    # the first turn, the last leaves it turning left by the second.
    s = (-lengths[0] * math.cos(turns[0]), lengths[0] * math.sin(turns[0]))
    e = (width + lengths[1] * math.cos(turns[1]), lengths[1] * math.sin(turns[1]))
    return [('L', s, (0.0, 0.0)), ('L', (0.0, 0.0), (width, 0.0)), ('L', (width, 0.0), e)]


def steps_outline(rng, u):
    """A steps family outline sized by u (the tool radius): a plate whose edge runs along a line, dives
    at a corner (or tangent) into a concave arc of 1 to 2 u, rises on a riser 0.05 to 1.5 u long
    (leaning forward or back over the arc, or stepping down) and runs on along a line; the plate
    below the edge cut from outside, or the hole above it cut from inside, so that the arc's centre
    lies on the tool's side; now and then mirrored. Returns the side and the loop, counter-clockwise."""
    size = max(u, 0.5)
    while True:
        side = rng.choice(['in', 'out'])
        rho = u * rng.choice([rng.uniform(1.0, 2.0), rng.uniform(1.0, 1.3), 1.0 + rng.uniform(0, 0.01)])
        dive = rng.choice([0.0, rng.uniform(0.1, 1.5)])            # the corner at the arc's start
        leave = rng.uniform(-0.6, 1.6)                            # the arc's heading at its end
        if leave + dive < 0.3:
            continue
        c = (rho * math.sin(dive), rho * math.cos(dive))
        a0 = -dive - math.pi / 2
        arc = ('A', c, rho, a0, leave + dive)
        v = e_end(arc)
        rise = leave + rng.choice([rng.uniform(0.3, 2.7), -rng.uniform(0.2, 1.2)])
        s = rng.uniform(0.05, 1.5) * u
        a = (v[0] + s * math.cos(rise), v[1] + s * math.sin(rise))
        on = rng.uniform(-0.6, 0.6)
        left, right = -rng.uniform(6, 12) * size, max(a[0], v[0], 0.0) + rng.uniform(6, 12) * size
        b = (right, a[1] + (right - a[0]) * math.tan(on))
        edge = [('L', (left, 0.0), (0.0, 0.0)), arc, ('L', v, a), ('L', a, b)]
        ys = [p[1] for e in edge for p in e_points(e)]
        depth = rng.uniform(6, 12) * size
        if side == 'out':   # the plate below the edge: clockwise along it, turned round
            low = min(ys) - depth
            ring = edge + [('L', b, (right, low)), ('L', (right, low), (left, low)), ('L', (left, low), (left, 0.0))]
            loop = [('L', e[2], e[1]) if e[0] == 'L' else ('A', e[1], e[2], e[3] + e[4], -e[4]) for e in reversed(ring)]
        else:               # the hole above it: counter-clockwise along it
            high = max(ys) + depth
            loop = edge + [('L', b, (right, high)), ('L', (right, high), (left, high)), ('L', (left, high), (left, 0.0))]
        if rng.random() < 0.5:   # mirrored: x to -x, the loop turned round to stay counter-clockwise
            m = lambda p: (-p[0], p[1])
            loop = [('L', m(e[2]), m(e[1])) if e[0] == 'L' else ('A', m(e[1]), e[2], math.pi - e[3] - e[4], e[4])
                    for e in reversed(loop)]
        if valid_loop(loop, least=0.002):
            return side, loop


def near_half(rng):
    """How far (radians) an arc strays from a half or whole turn."""
    return rng.choice([0.0, 1e-5, 1e-4, 1e-3, 0.01, rng.uniform(0, 0.05), rng.uniform(0.05, 0.3)])


def half_loop(rng):
    """A counter-clockwise outline with an arc of nearly 180 or 360 degrees."""
    kind = rng.choice(['slot', 'arch', 'flat', 'keyhole'])
    if kind == 'slot':
        r1 = rng.uniform(2, 20)
        length = r1 + rng.uniform(1, 60)
        beta = near_half(rng) * rng.choice([1, -1])
        r2 = r1 - length * math.sin(beta)
        if r2 < 1:
            return kind, None
        n, m = (math.sin(beta), math.cos(beta)), (math.sin(beta), -math.cos(beta))
        c2 = (length, 0.0)
        return kind, [('L', (r1 * m[0], r1 * m[1]), (length + r2 * m[0], r2 * m[1])),
                      ('A', c2, r2, math.atan2(m[1], m[0]), math.pi - 2 * beta),
                      ('L', (length + r2 * n[0], r2 * n[1]), (r1 * n[0], r1 * n[1])),
                      ('A', (0.0, 0.0), r1, math.atan2(n[1], n[0]), math.pi + 2 * beta)]
    if kind == 'arch':
        w, h = rng.uniform(10, 80), rng.uniform(5, 60)
        sweep = math.pi + near_half(rng) * rng.choice([1, -1])
        rho = w / (2 * math.sin(sweep / 2))
        c = (0.0, h - rho * math.cos(sweep / 2))
        return kind, [('L', (-w / 2, 0.0), (w / 2, 0.0)), ('L', (w / 2, 0.0), (w / 2, h)),
                      ('A', c, rho, math.atan2(h - c[1], w / 2), sweep), ('L', (-w / 2, h), (-w / 2, 0.0))]
    r = rng.uniform(3, 40)
    alpha = max(near_half(rng), 0.15 / r)   # (the flat or the stem at least 0.3 wide)
    if alpha > 1.2:
        return kind, None
    s, e = (r * math.sin(alpha), -r * math.cos(alpha)), (-r * math.sin(alpha), -r * math.cos(alpha))
    arc = ('A', (0.0, 0.0), r, -math.pi / 2 + alpha, TWO_PI - 2 * alpha)
    if kind == 'flat':
        return kind, [arc, ('L', e, s)]
    stem = rng.uniform(1, 30)
    return kind, [arc, ('L', e, (e[0], e[1] - stem)), ('L', (e[0], e[1] - stem), (s[0], s[1] - stem)),
                  ('L', (s[0], s[1] - stem), s)]


def mirrored_back(elements, axis, at):
    """The elements mirrored in the line x = at (axis 'x') or y = at (axis 'y') and travelled back,
    so that a counter-clockwise run stays counter-clockwise."""
    mp = (lambda p: (2 * at - p[0], p[1])) if axis == 'x' else (lambda p: (p[0], 2 * at - p[1]))
    out = []
    for e in reversed(elements):
        if e[0] == 'L':
            out.append(('L', mp(e[2]), mp(e[1])))
        else:
            c, r, a, sw = e[1:]
            end = a + sw
            out.append(('A', mp(c), r, (math.pi - end if axis == 'x' else -end), sw))
    return out


def bent_arc(e, turn):
    """The arc through the same ends with its sweep grown by twice the turn: both its joints turn by
    the turn (towards the part's side where it grows)."""
    c, r, a, sw = e[1:]
    p, q = e_start(e), e_end(e)
    chord = math.dist(p, q)
    sweep = sw + math.copysign(2 * turn, sw)
    if not 0 < abs(sweep) < TWO_PI - 0.01:
        return e
    rho = chord / (2 * math.sin(abs(sweep) / 2))
    u = ((q[0] - p[0]) / chord, (q[1] - p[1]) / chord)
    left = (-u[1], u[0]) if sweep > 0 else (u[1], -u[0])
    h = rho * math.cos(abs(sweep) / 2)
    cc = ((p[0] + q[0]) / 2 + left[0] * h, (p[1] + q[1]) / 2 + left[1] * h)
    return ('A', cc, rho, math.atan2(p[1] - cc[1], p[0] - cc[0]), sweep)


TANGENT_TURNS = (1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 3e-2)


def tangent_loop(rng):
    """A counter-clockwise chain of tangent arcs (and lines) with one to three arcs bent through their
    ends: (kind, loop, the elements beside which the ways in go), or None for the loop where the
    arcs' sweeps come out too small."""
    n = rng.randint(1, 4)
    cuts = sorted(rng.uniform(0, 1) for _ in range(n - 1))
    sweeps = [(b - a) * math.pi / 2 for a, b in zip([0] + cuts, cuts + [1])]
    if min(sweeps) < 0.03:
        return None, None, None
    radii = [rng.uniform(10, 60)]
    for _ in range(n - 1):
        radii.append(radii[-1] * rng.uniform(0.3, 0.9))
    flat, side = (rng.choice([0, 0, rng.uniform(2, 40)]), rng.choice([0, 0, rng.uniform(2, 40)]))
    quarter, p, h = [], (flat / 2, 0.0), 0.0
    for r, sw in zip(radii, sweeps):
        c = (p[0] - r * math.sin(h), p[1] + r * math.cos(h))
        e = ('A', c, r, h - math.pi / 2, sw)
        quarter.append(e)
        p, h = e_end(e), h + sw
    run = (([('L', (0.0, 0.0), (flat / 2, 0.0))] if flat else []) + quarter +
           ([('L', p, (p[0], p[1] + side))] if side else []))
    right = run + mirrored_back(run, 'y', p[1] + side / 2)
    kind = rng.choice(['oval', 'oval', 'half_oval'])
    if kind == 'oval':
        loop = right + mirrored_back(right, 'x', 0.0)
    else:
        loop = right + [('L', e_end(right[-1]), (0.0, 0.0))]
    size = rng.choice([0.1, 1, 1, 1, 10])
    loop = [scaled(e, size) for e in loop]
    # (Half the time arcs that meet their own mirror image, where the two share a circle: bent,
    # they meet an arc of nearly the same centre and radius.)
    m = len(loop)
    arcs = [k for k, e in enumerate(loop) if e[0] == 'A']
    twins = [k for k in arcs if any(loop[j][0] == 'A' and math.dist(loop[j][1], loop[k][1]) < 1e-9 * size
                                    for j in ((k - 1) % m, (k + 1) % m))]
    pool = twins if twins and rng.random() < 0.5 else arcs
    bent = rng.sample(pool, min(len(pool), rng.randint(1, 3)))
    for k in bent:
        turn = rng.choice(TANGENT_TURNS + (math.exp(rng.uniform(math.log(1e-7), math.log(3e-2))),))
        loop[k] = bent_arc(loop[k], turn * rng.choice([1, -1]))
    if rng.random() < 0.5:
        loop, bent = mirrored_back(loop, 'x', 0.0), [m - 1 - k for k in bent]
    # The ways in go beside a bent arc or an element next to one.
    return kind, loop, sorted({(k + j) % m for k in bent for j in (-1, 0, 1)})


def make_outline(rng, tool_d, fillet=None):
    if 'half' in FAMILY:
        while True:
            kind, loop = half_loop(rng)
            if loop and valid_loop(loop):
                return kind, loop
    if fillet:
        # One radius for every corner of a gear, so that the tool follows all or none of them.
        fillet *= rng.choice([1.0, 0.99, 1.01, 0.999, 1.001, rng.uniform(0.99, 1.01)])
        while True:
            vs = star_vertices(rng)
            loop = build_loop(rng, vs, 1.0, 0, fillet)
            if sum(e[0] == 'A' for e in loop) * 2 >= len(vs) and valid_loop(loop):
                return 'gear', loop
    while True:
        # (flowers of arcs among small parts only: the other jobs keep their outlines for a seed)
        kind = rng.choices(['radial', 'star', 'notch', 'circle', 'flower'], [5, 2, 2, 1, 3 if SCALE else 0])[0]
        if kind == 'circle':
            return kind, [('C', (0.0, 0.0), rng.uniform(4, 40))]
        if kind == 'flower':
            loop = flower_loop(rng)
            if valid_loop(loop):
                return kind, loop
            continue
        vs = {'radial': lambda: radial_vertices(rng), 'star': lambda: star_vertices(rng),
              'notch': lambda: notch_vertices(rng, tool_d)}[kind]()
        loop = build_loop(rng, vs, rng.choice([0, 0.3, 0.7]), 0 if kind == 'notch' else rng.choice([0, 0.3, 0.6]))
        if len(loop) >= 3 and valid_loop(loop):
            return kind, loop


# ---- Posts: the review's posts made over for each form of numbers.


def make_posts(src, dst):
    """M<digits><point><R words><lead-out arcs>.MIL and W<digits><point><R words><arc lead-in>.CUT."""
    m = bytearray(open(os.path.join(src, 'M.MIL'), 'rb').read())
    w = bytearray(open(os.path.join(src, 'W.CUT'), 'rb').read())
    # The drill (tool 4) pecks shallow holes with G73 by 1.5 (deep ones with G83 as it comes).
    m[1720 + 128 * 3 + 46:1720 + 128 * 3 + 48] = (73).to_bytes(2, 'little')
    m[1720 + 128 * 3 + 52:1720 + 128 * 3 + 60] = struct.pack('<d', 1.5)
    for digits in (2, 3, 4):
        for point in (0, 1):
            for rword in (0, 1):
                for extra in (0, 1):
                    m[1708], m[1714], m[1715], m[1716] = point, rword, digits, extra   # FloatOut, ROut, FloatRound, ContROut
                    open(os.path.join(dst, 'M%d%d%d%d.MIL' % (digits, point, rword, extra)), 'wb').write(m)
                    w[25041], w[25045], w[25126], w[25127] = extra, point, rword, digits  # ParmArcIn, ParmFloat, ParmROut, ParmFloatRound
                    open(os.path.join(dst, 'W%d%d%d%d.CUT' % (digits, point, rword, extra)), 'wb').write(w)
                    # (the reach family's over-cuts of 0 to 5 mm: W....Vnn.CUT, nn tenths)
                    for over in (0, 1, 3, 5, 10, 20, 50):
                        v = bytearray(w)
                        v[25084:25092] = struct.pack('<d', over / 10)   # ParmOverCut
                        open(os.path.join(dst, 'W%d%d%d%dV%02d.CUT' % (digits, point, rword, extra, over)), 'wb').write(v)


# ---- The jobs.


# ZRCAD_CAM_SUITE_DECIMALS=N prints every number of the scripts to N decimals, as a script or a DXF
# file written by hand gives them (the jobs are still judged against the outline as generated).
DECIMALS = os.environ.get('ZRCAD_CAM_SUITE_DECIMALS', '')
# ZRCAD_CAM_SUITE_SCALE=LO-HI: every part drawn LO to HI mm across (None: as generated, 12 to 120).
SCALE = tuple(float(v) for v in os.environ['ZRCAD_CAM_SUITE_SCALE'].split('-')) if os.environ.get('ZRCAD_CAM_SUITE_SCALE') else None


def fmt(v):
    return '%.*f' % (int(DECIMALS), float(v)) if DECIMALS else repr(float(v))


def drawn(v):
    """The number as the script draws it."""
    return float(fmt(v))


def draw_lines(rng, loop, split=True, least=4, drawing=None, closed=True):
    """Drawing lines for the elements in random order and direction; a line longer than `least` now
    and then split in two. Returns the lines and, for each element, its slot. With a Drawing, lines
    are now and then drawn twice and arcs drawn as circles trimmed (see Drawing)."""
    items = []   # (element, text, piece number or None, primary piece or not)
    pid = 0
    for k, e in enumerate(loop):
        if e[0] == 'C':
            items.append((k, 'add circle %s %s %s' % (fmt(e[1][0]), fmt(e[1][1]), fmt(e[2])), None, True))
        elif e[0] == 'L':
            p, q = e[1], e[2]
            pieces = [(p, q)]
            travel = pieces
            if split and rng.random() < 0.1 and math.dist(p, q) > least:
                t = rng.uniform(0.3, 0.7)
                m = (p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t)
                travel = [(p, m), (m, q)]
                pieces = travel if rng.random() < 0.5 else travel[::-1]
            for a, b in pieces:
                n = pid + travel.index((a, b))
                if rng.random() < 0.5:
                    a, b = b, a
                items.append((k, 'add line %s %s %s %s' % (fmt(a[0]), fmt(a[1]), fmt(b[0]), fmt(b[1])), n, True))
            if drawing:
                drawing.add_pieces(k, [('L', a, b) for a, b in travel])
            pid += len(travel)
        else:
            c, r, a, s = e[1:]
            lo, hi = (a, a + s) if s > 0 else (a + s, a)
            shift = rng.choice([0, 0, -1, 1, 2]) * TWO_PI
            lo, hi = lo - math.floor(lo / TWO_PI) * TWO_PI + shift, hi - math.floor(lo / TWO_PI) * TWO_PI + shift
            text = 'add arc %s %s %s %s %s' % (fmt(c[0]), fmt(c[1]), fmt(r), fmt(lo), fmt(hi))
            if drawing:
                drawing.add_pieces(k, [e])
                if drawing.trims_arc():
                    text = 'add circle %s %s %s' % (fmt(c[0]), fmt(c[1]), fmt(r))
            items.append((k, text, pid, True))
            pid += 1
    if drawing:
        items += drawing.twice(items)
    rng.shuffle(items)
    slot = {}
    for n, (k, _, _, primary) in enumerate(items):
        if primary:
            slot.setdefault(k, n)   # the first piece of a split line is picked at its middle below
    if drawing:
        drawing.place(items, loop, closed, slot)
    return [t for _, t, _, _ in items], slot


# ---- Parts drawn as people draw them (ZRCAD_CAM_SUITE_DRAWN), and ways in where people put them.

# ZRCAD_CAM_SUITE_DRAWN=KINDS (a comma-separated choice of twice, trim, split, corner, extension, or
# 1 for all) changes the drawing and the way in of every job but drilling and holes, from a random
# stream of its own (the other jobs of a seed stay as they are):
# - twice: lines drawn a second time as they are, reversed, or a collinear piece of one drawn over
#   it (sharing an end or inside it); the part's trace then stops at branches, where the script
#   clicks the element that goes on round the part, as the user does (worked out by walking the
#   drawn elements as the tracer does; a job whose walk would need more is left out);
# - trim: arcs drawn as whole circles and trimmed with the trim command (0x0600), each end onto the
#   neighbouring element that crosses it or onto a point clicked at the joint;
# - split: arcs drawn as whole circles, cut at both ends with the split command (0x0602), as trim,
#   and the two pieces not wanted deleted (0x0607): the arc is then the copy the split made (an
#   arc over the circle's angle 0 is trimmed instead);
# - corner: the approach point off a joint of the outline, along the bisector inwards or outwards or
#   at any angle, a hair (0.001 to 0.05 mm) to four tool radii away; the element picked one whose
#   foot the point has where there is one;
# - extension: the approach point on the line of an element beyond its end (or that line a hair
#   to either side), the neighbour at that end picked; an open chain's beyond its start; a
#   coreless cut's start hole either way where it lies inside the part.
# The side the tool runs on is the one the trace takes: the approach point's side of the picked
# element's line (see way_in).
DRAWN = os.environ.get('ZRCAD_CAM_SUITE_DRAWN', '')
DRAWN_KINDS = ['twice', 'trim', 'split', 'corner', 'extension']


def drawn_kinds():
    if DRAWN in ('1', 'all'):
        return set(DRAWN_KINDS)
    return {k for k in DRAWN.split(',') if k in DRAWN_KINDS}


def seg_distance(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    ll = dx * dx + dy * dy
    t = 0.0 if ll == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / ll))
    return math.dist(p, (a[0] + dx * t, a[1] + dy * t))


def e_distance(g, p):
    """Distance of a point from a line or arc as the tracer measures it at a branch."""
    if g[0] == 'L':
        return seg_distance(p, g[1], g[2])
    c, r, a, s = g[1:]
    lo = a if s > 0 else a + s
    ang = (math.atan2(p[1] - c[1], p[0] - c[0]) - lo) % TWO_PI
    if 0 < ang < abs(s):
        return abs(math.dist(c, p) - r)
    return min(math.dist(p, e_start(g)), math.dist(p, e_end(g)))


def e_at(g, t):
    return e_left(g, t)[0]


class Drawing:
    """What a job draws beyond the part's elements, and what the script does about it."""

    def __init__(self, rng, kinds):
        self.rng, self.kinds = rng, kinds
        self.pieces = []        # piece number -> the primary piece in travel order ('L' or 'A')
        self.of_element = {}    # element -> its piece numbers in travel order
        self.trimmed = {}       # piece numbers of arcs drawn as circles: 'trim' or 'split'
        self.added = 0          # slots the split command adds after the drawing
        self.slots = []         # slot -> (piece number or None, geometry or None for a circle)
        self.slot_of = {}       # piece number -> slot of its primary drawing
        self.after = []         # directives after the drawing
        self.notes = set()
        self.p_twice = rng.choice([0.15, 0.3, 0.5])
        self.p_trim = rng.choice([0.4, 0.7, 1.0])

    def add_pieces(self, k, geoms):
        self.of_element[k] = list(range(len(self.pieces), len(self.pieces) + len(geoms)))
        self.pieces += geoms

    def trims_arc(self):
        ways = [k for k in ('trim', 'split') if k in self.kinds]
        if ways and self.rng.random() < self.p_trim:
            self.trimmed[len(self.pieces) - 1] = self.rng.choice(ways) if len(ways) > 1 else ways[0]
            return True
        return False

    def twice(self, items):
        """The second drawings of lines: the same, reversed, or a collinear piece over it."""
        if 'twice' not in self.kinds:
            return []
        lines = [n for n, g in enumerate(self.pieces) if g[0] == 'L' and math.dist(g[1], g[2]) > 1e-3]
        chosen = [n for n in lines if self.rng.random() < self.p_twice]
        if lines and not chosen:
            chosen = [self.rng.choice(lines)]
        extra = []
        element = {n: k for k, ns in self.of_element.items() for n in ns}
        for n in chosen:
            g = self.pieces[n]
            how = self.rng.choice(['same', 'reversed', 'overlap', 'overlap'])
            a, b = g[1], g[2]
            if how == 'same':
                a, b = next(((w[0], w[1]) for w in self.drawn_ends(items, n)), (a, b))
            elif how == 'reversed':
                a, b = next(((w[1], w[0]) for w in self.drawn_ends(items, n)), (b, a))
            else:
                t = self.rng.uniform(0.2, 0.8)
                t0, t1 = self.rng.choice([(0, t), (t, 1), tuple(sorted((t, self.rng.uniform(0.1, 0.9))))])
                at = lambda u: (a[0] + (b[0] - a[0]) * u, a[1] + (b[1] - a[1]) * u)
                a, b = (at(t0), at(t1)) if self.rng.random() < 0.5 else (at(t1), at(t0))
                if math.dist(a, b) < 1e-3:
                    continue
            self.notes.add(how)
            extra.append((element[n], 'add line %s %s %s %s' % (fmt(a[0]), fmt(a[1]), fmt(b[0]), fmt(b[1])),
                          n if how != 'overlap' else None, False))
        return extra

    @staticmethod
    def drawn_ends(items, n):
        for _, text, pid, primary in items:
            if primary and pid == n and text.startswith('add line'):
                w = [float(v) for v in text.split()[2:6]]
                yield (w[0], w[1]), (w[2], w[3])

    def place(self, items, loop, closed, slot):
        """Slots of what was drawn, the element to pick for each element now and then a second
        drawing of it, and the trims."""
        for n, (k, text, pid, primary) in enumerate(items):
            w = text.split()
            if w[1] == 'line':
                x1, y1, x2, y2 = (drawn(v) for v in w[2:6])
                self.slots.append((pid, ('L', (x1, y1), (x2, y2))))
            elif pid is None:
                self.slots.append((None, None))       # a circle: never traced
            else:
                self.slots.append((pid, self.pieces[pid]))
            if primary and pid is not None:
                self.slot_of[pid] = n
        for k in list(slot):
            twins = [n for n, (pid, _) in enumerate(self.slots) if pid is not None and pid == self.slots[slot[k]][0]
                     and n != slot[k]]
            if twins and self.rng.random() < 0.3:
                slot[k] = self.rng.choice(twins)      # the user's click took the line drawn over it
        for pid in sorted(self.trimmed):
            cut = self.split(pid, closed) if self.trimmed[pid] == 'split' else None
            if cut:
                self.after += cut
                for k, ns in self.of_element.items():
                    if ns == [pid]:
                        slot[k] = self.slot_of[pid]
            else:
                self.after += self.trim(pid, loop, closed)
            self.notes.add('split' if cut else 'trim')
        if self.trimmed:
            self.after = ['fit'] + self.after

    def neighbour(self, pid, before, closed):
        n = len(self.pieces)
        q = pid - 1 if before else pid + 1
        if not closed and not 0 <= q < n:
            return None
        return q % n

    def boundary(self, e, end, nb, at_start_of_e):
        """The boundary a trim or split of arc e at its end `end` is given: the neighbour that crosses
        it there, picked at the joint, or a point clicked at the joint or on its radius."""
        c = e[1]
        if nb is not None and self.rng.random() < 0.7:
            g = self.pieces[nb]
            u1, u2 = (tangent(g, True), tangent(e, False)) if at_start_of_e else (tangent(e, True), tangent(g, False))
            turn = abs(math.atan2(u1[0] * u2[1] - u1[1] * u2[0], u1[0] * u2[0] + u1[1] * u2[1]))
            if turn > 0.15:
                return ['pick %d %s %s' % (self.slot_of[nb], fmt(end[0]), fmt(end[1]))]
        if self.rng.random() < 0.7:
            return ['rclick %s %s' % (fmt(end[0]), fmt(end[1]))]
        f = self.rng.uniform(0.3, 2)
        return ['rclick %s %s' % (fmt(c[0] + (end[0] - c[0]) * f), fmt(c[1] + (end[1] - c[1]) * f))]

    def split(self, pid, closed):
        """Directives that cut the circle drawn for arc pid at the arc's ends and delete the rest,
        or None where the arc runs over the circle's angle 0 (it would stay in two pieces)."""
        e = self.pieces[pid]
        c, r, a, s = e[1:]
        lo = (a if s > 0 else a + s) % TWO_PI
        hi = lo + abs(s)
        if not (0.02 < lo and hi < TWO_PI - 0.02):
            return None
        lo_end, hi_end = (e_start(e), e_end(e)) if s > 0 else (e_end(e), e_start(e))
        lo_b = self.boundary(e, lo_end, self.neighbour(pid, s > 0, closed), s > 0)
        hi_b = self.boundary(e, hi_end, self.neighbour(pid, s < 0, closed), s < 0)
        cs = self.slot_of[pid]
        first = len(self.slots)   # the circle becomes 0..lo, its copy lo..2pi; that copy lo..hi, its copy hi..2pi
        self.slots[cs] = (None, None)
        self.slots += [(pid, e), (None, None)]
        self.slot_of[pid] = first
        self.added += 2
        pk = lambda n, t: 'pick %d %s %s' % (n, fmt(a_point(c, r, t)[0]), fmt(a_point(c, r, t)[1]))
        return (['start 0x0602', pk(cs, self.rng.uniform(0, TWO_PI))] + lo_b +
                ['start 0x0602', pk(first, (hi + TWO_PI) / 2 if self.rng.random() < 0.5 else (lo + hi) / 2)] + hi_b +
                ['start 0x0607', pk(cs, lo / 2), 'start 0x0607', pk(first + 1, (hi + TWO_PI) / 2)])

    def trim(self, pid, loop, closed):
        """Directives that trim the circle drawn for arc pid to the arc."""
        e = self.pieces[pid]
        c, r, a, s = e[1:]
        lo = (a if s > 0 else a + s) % TWO_PI
        hi = lo + abs(s)
        hi_n = hi % TWO_PI
        # the ends at lo and hi, and the neighbour each meets
        lo_end, hi_end = (e_start(e), e_end(e)) if s > 0 else (e_end(e), e_start(e))
        lo_nb = self.neighbour(pid, s > 0, closed)
        hi_nb = self.neighbour(pid, s < 0, closed)
        cs = self.slot_of[pid]

        lo_b = self.boundary(e, lo_end, lo_nb, s > 0)
        hi_b = self.boundary(e, hi_end, hi_nb, s < 0)
        ways = [w for w, ok in (('up', 0.02 < lo < TWO_PI - 0.02), ('down', 0.02 < hi_n < TWO_PI - 0.02)) if ok]
        way = self.rng.choice(ways)
        on = lambda t: a_point(c, r, t)
        pk = lambda p: 'pick %d %s %s' % (cs, fmt(p[0]), fmt(p[1]))
        if way == 'up':     # picked above the centre: the start end moves to lo, then the end to hi
            d = min(0.3, (TWO_PI - lo) / 4)
            return ['start 0x0600', pk(on(self.rng.uniform(0.3, math.pi - 0.3)))] + lo_b + [pk(on(TWO_PI - d))] + hi_b
        d = min(0.3, hi_n / 4)   # below: the end moves to hi, then the start to lo
        return ['start 0x0600', pk(on(self.rng.uniform(math.pi + 0.3, TWO_PI - 0.3)))] + hi_b + [pk(on(d))] + lo_b

    def walk(self, start_slot, forward, closed):
        """The clicks the trace from start_slot needs at its branches (travelling the pieces forward
        or backward), or None where it would not go round the part piece by piece."""
        n = len(self.pieces)
        cur = self.slots[start_slot][0]
        g = self.pieces[cur]
        s_pt, r_pt = (e_start(g), e_end(g)) if forward else (e_end(g), e_start(g))
        live = [(m, pid, geo) for m, (pid, geo) in enumerate(self.slots) if m != start_slot and geo is not None]
        dead = set()
        clicks = []
        manh = lambda p, q: abs(p[0] - q[0]) + abs(p[1] - q[1])
        for _ in range(4 * len(self.slots) + 4):
            matches = [(m, pid, geo) for m, pid, geo in live if m not in dead
                       and (manh(r_pt, e_start(geo)) < 5e-4 or manh(r_pt, e_end(geo)) < 5e-4)][:8]
            dead.update(m for m, _, _ in matches)
            nxt = cur + (1 if forward else -1)
            if closed:
                nxt %= n
            elif not 0 <= nxt < n:
                nxt = None
            if not matches:
                return clicks if not closed else None
            if nxt is None:
                return None      # the trace would go on past the chain's end along a line drawn over it
            if len(matches) == 1:
                chosen = matches[0]
            else:
                if nxt is None:
                    return None
                best, margin = None, 0
                for i in range(1, 20):
                    q = e_at(self.pieces[nxt], i / 20)
                    right = min(e_distance(geo, q) for _, pid, geo in matches if pid == nxt)
                    wrong = min([e_distance(geo, q) for _, pid, geo in matches if pid != nxt] + [1e9])
                    if wrong - right > margin:
                        best, margin = q, wrong - right
                if best is None or margin < 1e-5:
                    return None
                clicks.append('click %s %s' % (fmt(best[0]), fmt(best[1])))
                chosen = min(matches, key=lambda t: e_distance(t[2], best))
            if chosen[1] != nxt:
                return None
            geo = chosen[2]
            if manh(r_pt, e_start(geo)) < 1e-4:
                r_pt = e_end(geo)
            elif manh(r_pt, e_end(geo)) < 1e-4:
                r_pt = e_start(geo)
            else:
                return None
            cur = nxt
            if closed and math.dist(r_pt, s_pt) < 1e-4:
                return clicks
        return None

    def forward(self, start_slot, p, to_left=True):
        """Whether the trace from start_slot with the point p runs along the pieces' travel: the
        point on the left of the travel (the right when cutting to the right). None when p lies
        on the element's line or circle."""
        pid, geo = self.slots[start_slot]
        g = self.pieces[pid]
        if g[0] == 'L':
            (x1, y1), (x2, y2) = g[1], g[2]
            cross = (x2 - x1) * (p[1] - y1) - (y2 - y1) * (p[0] - x1)
            if abs(cross) < 1e-7 * math.dist(g[1], g[2]):
                return None
            left = cross > 0
        else:
            d = math.dist(g[1], p)
            if abs(d - g[2]) < 1e-6:
                return None
            left = (d < g[2]) == (g[4] > 0)
        return left == to_left


def line_text(lines, s):
    """The drawing line of a slot; '' for a slot a command made (an arc split off a circle)."""
    return lines[s] if s < len(lines) else ''


def pick_point(e, line_text):
    """A point on the drawn element (for a split line, on the drawn piece)."""
    if e[0] == 'C':
        return a_point(e[1], e[2], 0.7)
    if e[0] == 'A':   # a click beside the arc, on the part's side, not on the arc itself nor past its centre
        m, nl = e_mid(e)
        d = min(0.02, 0.2 * e[2])
        return (m[0] + nl[0] * d, m[1] + nl[1] * d)
    w = [float(t) for t in line_text.split()[2:6]]
    return ((w[0] + w[2]) / 2, (w[1] + w[3]) / 2)


def approach(rng, loop, poly, side, least, most, avoid=(), longest=0.5, beside=None):
    """An element at least `longest` long (one of `beside` when given) and a point beside its middle
    on the side ('in' or 'out') whose nearest outline point is that middle, between least and most
    away; None when none is found."""
    for _ in range(40):
        k = rng.choice(beside) if beside else rng.randrange(len(loop))
        e = loop[k]
        if e[0] == 'C':
            c, r = e[1], e[2]
            t = rng.uniform(0, TWO_PI)
            d = rng.uniform(least, most)
            rr = r + d if side == 'out' else r - d
            if side == 'in' and rr < 0:
                rr = 0
            return k, a_point(c, rr, t)
        if e_length(e) < longest:
            continue
        m, nl = e_mid(e)
        sgn = 1 if side == 'in' else -1    # counter-clockwise loops: inside on the left
        d = rng.uniform(least, most)
        p = (m[0] + sgn * nl[0] * d, m[1] + sgn * nl[1] * d)
        pt = Point(p)
        if poly.exterior.distance(pt) < d - 1e-7 or poly.contains(pt) != (side == 'in'):
            continue
        if any(a.distance(pt) < least for a in avoid):
            continue
        return k, p
    return None


def reach_approach(rng, loop, poly, side, d, corner=False):
    """An element at least 0.5 long and a point d from it on the side ('in' or 'out'), square to it
    at a point 15% to 85% along it (with `corner`, 0.05 to 1.5 mm from one of its ends, an entry
    before a corner), that lies more than d - 1e-7 from every other point of the outline but for
    the elements beside it, which may rise towards it; None when none is found. Gives the element's
    index, the point, the foot and how far along the element (as drawn in the loop) it lies and the
    element's length (None for a circle)."""
    sgn = 1 if side == 'in' else -1    # counter-clockwise loops: inside on the left
    for _ in range(60):
        k = rng.randrange(len(loop))
        e = loop[k]
        if e[0] == 'C':
            t = rng.uniform(0, TWO_PI)
            rr = e[2] + d if side == 'out' else e[2] - d
            if rr <= 0:
                continue
            return k, a_point(e[1], rr, t), a_point(e[1], e[2], t), None, None
        length = e_length(e)
        if length < (3.5 if corner else 0.5):
            continue
        along = rng.uniform(0.05, 1.5) if corner else rng.uniform(0.15, 0.85) * length
        if corner and rng.random() < 0.5:
            along = length - along
        if e[0] == 'L':
            (x1, y1), (x2, y2) = e[1], e[2]
            f = (x1 + (x2 - x1) * along / length, y1 + (y2 - y1) * along / length)
            nl = (-(y2 - y1) / length, (x2 - x1) / length)
        else:
            c, r, a0, sw = e[1:]
            t = a0 + sw * along / length
            f = a_point(c, r, t)
            out = (math.cos(t), math.sin(t))
            nl = out if sw < 0 else (-out[0], -out[1])
            if (sgn * nl[0] * out[0] + sgn * nl[1] * out[1] < 0) and d >= 0.9 * r:
                continue   # (past the centre the point no longer lies beside the arc)
        p = (f[0] + sgn * nl[0] * d, f[1] + sgn * nl[1] * d)
        pt = Point(p)
        if poly.contains(pt) != (side == 'in') or poly.exterior.distance(pt) < 0.5 * d:
            continue
        return k, p, f, along, length
    return None


def straight_way_keeps(loop, a, f, keep):
    """How far the straight way from the approach point a to the tool's place beside the foot f
    (keep out from it towards a) keeps the tool clear of the outline: the least distance of that
    segment from the outline less keep, 0 where it touches at f and negative where it comes nearer."""
    d = math.dist(a, f)
    s = (f[0] + (a[0] - f[0]) * keep / d, f[1] + (a[1] - f[1]) * keep / d)
    wall = (Point(loop[0][1]).buffer(loop[0][2], 1024).exterior if loop[0][0] == 'C' else Polygon(loop_ring(loop)).exterior)
    return LineString([a, s]).distance(wall) - keep


def pick_and_approach(slot, at, approach_point):
    """Lines that pick the element in slot at `at` and give the approach point."""
    return ['pick %d %s %s' % (slot, fmt(at[0]), fmt(at[1])), 'rclick %s %s' % (fmt(approach_point[0]), fmt(approach_point[1]))]


def milling_head(post, origin):
    return ['fit', 'millopen %s 1 20' % post, 'press MillGoBtn', 'rclick %s %s' % (fmt(origin[0]), fmt(origin[1]))]


def wire_head(post, origin, switches):
    """The wire job's start, its cut direction and compensation side pressed when given."""
    head = ['fit', 'cutopen %s 1' % post, 'press CutGoBtn', 'rclick %s %s' % (fmt(origin[0]), fmt(origin[1]))]
    return head + (['press %s' % switches[0], 'press %s' % switches[1]] if switches else [])


def fits_element(g, p, wire, margin=1e-7):
    """Whether a picked line or arc takes p as its approach point: a foot inside the line, a
    direction within the arc (for the wire also one within the arc turned half round: the job then
    stands the point at half the radius on the arc's side of the centre, returned)."""
    if g[0] == 'L':
        (x1, y1), (x2, y2) = g[1], g[2]
        t = ((p[0] - x1) * (x2 - x1) + (p[1] - y1) * (y2 - y1)) / ((x2 - x1) ** 2 + (y2 - y1) ** 2)
        return p if margin < t < 1 - margin else None
    c, r, a, sw = g[1:]
    if math.dist(c, p) < 1e-4:
        return None
    lo = a if sw > 0 else a + sw
    turned = lambda v: v - TWO_PI if v > TWO_PI - 1e-6 else v   # a hair before lo: negative
    ang = turned((math.atan2(p[1] - c[1], p[0] - c[0]) - lo) % TWO_PI)
    if margin < ang < abs(sw) - margin:
        return p
    if wire and margin < turned((ang - math.pi) % TWO_PI) < abs(sw) - margin:
        d = math.dist(c, p)
        return (c[0] + (c[0] - p[0]) / d * r / 2, c[1] + (c[1] - p[1]) / d * r / 2)
    return None


def way_in(dr, loop, poly, radius, wire):
    """An approach point off a joint (corner) or on an element's line beyond the joint
    (extension), and the piece to pick at that joint: (piece, point, side, how) or None."""
    rng = dr.rng
    n = len(loop)
    if loop[0][0] == 'C':
        return None
    for _ in range(30):
        j = rng.randrange(n)
        before, after = loop[j], loop[(j + 1) % n]
        v = e_end(before)
        u1, u2 = tangent(before, True), tangent(after, False)
        how = rng.choice([h for h in ('corner', 'extension') if h in dr.kinds])
        hair = rng.uniform(0.001, 0.05)
        dist = rng.choice([hair, rng.uniform(0.1, 1) * radius, rng.uniform(1, 4) * radius] + ([rng.uniform(0.5, 3)] if wire else []))
        ends = [dr.of_element[j][-1], dr.of_element[(j + 1) % n][0]]
        if how == 'corner':
            b = (-u1[1] - u2[1], u1[0] + u2[0])
            bl = math.hypot(*b)
            way = rng.choice(['in', 'out', 'angle'])
            if way == 'angle' or bl < 1e-6:
                t = rng.uniform(0, TWO_PI)
                d = (math.cos(t), math.sin(t))
            else:
                d = (b[0] / bl * (1 if way == 'in' else -1), b[1] / bl * (1 if way == 'in' else -1))
            p = (v[0] + dist * d[0], v[1] + dist * d[1])
            how += '-' + way
        else:
            off = rng.choice([0, 0, rng.uniform(0.001, 0.05), -rng.uniform(0.001, 0.05)])
            if rng.random() < 0.5:    # on the line of the element before, past its end
                p = (v[0] + dist * u1[0] - off * u1[1], v[1] + dist * u1[1] + off * u1[0])
                ends = ends[1:]
            else:                     # on the line of the element after, before its start
                p = (v[0] - dist * u2[0] - off * u2[1], v[1] - dist * u2[1] + off * u2[0])
                ends = ends[:1]
        pt = Point(p)
        if poly.exterior.distance(pt) < 1e-6:
            continue
        fit = [q for q in ends if fits_element(dr.pieces[q], p, wire)]
        pid = rng.choice(fit or ends)
        # The side the tool runs on: the trace keeps the point on the left of its travel, and the
        # path lies on that side of the outline, whether the point lies inside the part or not
        # (past an element's end the two may differ: the way in then has the outline to cross).
        g = dr.pieces[pid]
        q = fits_element(g, p, wire, -1e-9) or p
        if g[0] == 'L':
            left = (g[2][0] - g[1][0]) * (q[1] - g[1][1]) - (g[2][1] - g[1][1]) * (q[0] - g[1][0]) > 0
        else:
            left = (math.dist(g[1], q) < g[2]) == (g[4] > 0)
        dr.notes.add(how)
        return pid, p, 'in' if left else 'out', how
    return None


def special_way_in(dr, loop, poly, radius, wire, lines):
    """Now and then (DRAWN corner or extension) a way in of way_in: the picked element's slot, the
    approach point, its side, the way and the point that picks the element; None otherwise."""
    special = dr and dr.kinds & {'corner', 'extension'} and dr.rng.random() < 0.7 and way_in(dr, loop, poly, radius, wire)
    if not special:
        return None
    pid, a, side, way = special
    at = dr.slot_of[pid]
    return at, a, side, way, pick_point(dr.pieces[pid], line_text(lines, at))


def walk_clicks(dr, slot, p, to_left, closed=True, check=None):
    """The clicks at the branches of the trace from slot with the point p; None where the job
    cannot be run as drawn (p on the element's line, or a walk that would not go round). With
    check ('mill' or 'wire'), none where the job refuses p before the trace (no foot on the
    element, on the arc's circle), so that no click is taken for a pick."""
    g = dr.pieces[dr.slots[slot][0]]
    sure = True
    if check:
        # (a foot or direction within 1e-9 of the element's end is taken or refused as the
        # rounding falls: then only a trace that needs no click is run)
        # (and an approach point within 0.00005 of an arc's circle is refused)
        off = abs(math.dist(g[1], p) - g[2]) - 5e-5 if g[0] == 'A' else 1.0
        q = fits_element(g, p, check == 'wire', -1e-9)
        if q is None or off < -1e-9:
            return []
        sure = fits_element(g, p, check == 'wire', 1e-9) is not None and off > 1e-9
        p = q
    fwd = dr.forward(slot, p, to_left)
    if fwd is None:
        return None
    clicks = dr.walk(slot, fwd, closed)
    return clicks if sure or not clicks else None


def make_job(seed, index):
    if index >= DRILL_JOBS:
        return make_drill_job(seed, index)
    rng = random.Random('%s-%d' % (seed, index))
    ops = ['contour', 'comp', 'open', 'pocket', 'zigzag', 'wire', 'wire_open', 'core', 'holes'] + FOOT_OPS + ISLE_OPS
    weights = [3, 3, 2, 2, 2, 3, 1, 2, 1, 0, 0, 0, 0, 0]
    only = os.environ.get('ZRCAD_CAM_SUITE_OPS')   # a comma-separated choice of the operations above
    if only:   # the foot jobs come only when asked for by name
        weights = [(w or 2) if o in only.split(',') else 0 for o, w in zip(ops, weights)]
    op = rng.choices(ops, weights)[0]
    wire = op in ('wire', 'wire_open', 'core', 'holes', 'wire_foot')
    tool = rng.choice([1, 2])
    radius = WIRE_R if wire else MILL_R[tool]
    fillet = (radius + (0 if op in ('comp', 'open', 'comp_foot', 'open_foot') or wire else ALLOWANCE)
              if 'gear' in FAMILY else None)
    steps_side = None
    beside = None   # the elements the ways in go beside, where not any
    if 'tip' in FAMILY:
        kind, loop = tip_outline(rng, radius)
        if loop is None:
            return None
    elif 'legs' in FAMILY:
        if op != 'open':
            return None
        kind, loop = 'legs', [('L', (0.0, 0.0), (1.0, 0.0)), ('L', (1.0, 0.0), (0.0, 1.0)), ('L', (0.0, 1.0), (0.0, 0.0))]
    elif 'steps' in FAMILY:
        steps_side, loop = steps_outline(rng, radius)
        kind = 'steps'
    elif 'shadow' in FAMILY:
        kind, loop = shadow_outline(rng, radius)
    elif 'tangent' in FAMILY:
        while True:
            kind, loop, beside = tangent_loop(rng)
            if loop and valid_loop(loop, least=0.01):
                break
    else:
        kind, loop = make_outline(rng, 2 * radius if not wire else rng.uniform(0.5, 3), fillet)
    # Small parts (ZRCAD_CAM_SUITE_SCALE): the outline shrunk about the origin to its size; the
    # distances below that stand for room inside the part shrink with it.
    shrink = 1.0
    if SCALE:
        ring = [p for e in loop for p in (e_points(e) if e[0] != 'C' else [(e[1][0] - e[2], e[1][1] - e[2]), (e[1][0] + e[2], e[1][1] + e[2])])]
        across = max(max(p[0] for p in ring) - min(p[0] for p in ring), max(p[1] for p in ring) - min(p[1] for p in ring))
        shrink = rng.uniform(SCALE[0], SCALE[-1]) / across
        loop = [scaled(e, shrink) for e in loop]
    if op in ('open', 'wire_open') and kind == 'circle':
        op = 'comp' if op == 'open' else 'wire'
    if op in FOOT_OPS and kind == 'circle':
        return None
    far = rng.random() < 0.3
    turn = rng.uniform(0, TWO_PI)
    dx, dy = ((rng.uniform(-1, 1) * 10 ** rng.uniform(2.5, 4), rng.uniform(-1, 1) * 10 ** rng.uniform(2.5, 4)) if far
              else (rng.uniform(-30, 30), rng.uniform(-30, 30)))
    if 'far' in FAMILY:
        far = True
        dx, dy = rng.choice([1, -1]) * rng.uniform(1e4, 3e4), rng.choice([1, -1]) * rng.uniform(1e4, 3e4)
    loop = [('C', (e[1][0] * math.cos(turn) - e[1][1] * math.sin(turn) + dx,
                   e[1][0] * math.sin(turn) + e[1][1] * math.cos(turn) + dy), e[2]) if e[0] == 'C'
            else transform(e, turn, dx, dy) for e in loop]
    digits, point, rword, extra = rng.choice([2, 3, 4]), rng.choice([1, 1, 0]), rng.choice([0, 1]), rng.choice([0, 1])
    digits = 2 if 'far' in FAMILY else digits
    # (A wire post of fewer than four digits cannot write pieces a few hundredths long faithfully.)
    digits = 4 if SIZED and wire else digits
    rword = 1 if 'half' in FAMILY else rword
    post = ('W%d%d%d%d.CUT' if wire else 'M%d%d%d%d.MIL') % (digits, point, rword, extra)
    origin = rng.choice([(0.0, 0.0), (round(dx), round(dy)), (round(dx + rng.uniform(-50, 50), 1), round(dy + rng.uniform(-50, 50), 1))])
    job = {'index': index, 'op': op, 'kind': kind, 'tool': tool, 'radius': radius, 'post': post, 'digits': digits,
           'point': point, 'rword': rword, 'origin': origin, 'far': far}
    if 'legs' in FAMILY:
        return make_legs_job(rng, job, lambda e: transform(e, turn, dx, dy))
    circle = loop[0][0] == 'C'
    poly = Point(loop[0][1]).buffer(loop[0][2], 1024) if circle else Polygon(loop_ring(loop))
    if op in FOOT_OPS:
        return make_foot_job(rng, job, loop, poly)
    if op in ISLE_OPS:
        return make_isle_job(rng, job, lambda e: moved(e, turn, dx, dy))
    kinds = drawn_kinds() if op != 'holes' else set()
    fresh = lambda: Drawing(random.Random('%s-%d-drawn-%d' % (seed, index, len(job))), kinds) if kinds else None
    dr = fresh()
    # (In the shadow, steps and tangent families no line is split: the way in is put at the middle
    # of a whole element.)
    lines, slot = draw_lines(rng, loop, split=not SIZED and 'tangent' not in FAMILY, least=4 * shrink, drawing=dr)
    script = ['view 0 0 1'] + lines + (dr.after if dr else [])
    keep = radius + (0 if op in ('comp', 'open') or wire else ALLOWANCE)
    if op in ('contour', 'comp'):
        side = steps_side or rng.choice(['in', 'out'])
        if SIZED and poly.buffer(-3 * radius).is_empty:
            side = 'out'   # (no room inside for a lead arc)
        near = rng.random() < 0.1 and not SIZED and 'tangent' not in FAMILY
        job['near'] = near
        special = special_way_in(dr, loop, poly, radius, False, lines)
        if special:
            at, a, side, job['way'], picked = special
        else:
            # (In the shadow family beside an element six tool radii long where there is one, and
            # twice the radius from it, where a lead arc fits at its foot.)
            longest = 6 * radius if SIZED and any(e_length(e) >= 6 * radius for e in loop) else 0.5
            job['long_way'] = longest > 0.5
            least = 0.3 * keep if near else (2 if SIZED else 1) * keep + 0.3
            reach = rng.uniform(1, 20) * radius if 'reach' in FAMILY else None
            got = (reach_approach(rng, loop, poly, side, reach) if reach else
                   approach(rng, loop, poly, side, 0.05, 1) if SCALE and side == 'in' else
                   approach(rng, loop, poly, side, least, keep * (0.95 if near else 4), longest=longest, beside=beside))
            if got is None:
                return None
            k, a = got[:2]
            if reach:
                job['reach'] = got[2:]
            at, picked = slot[k], pick_point(loop[k], line_text(lines, slot[k]))
        lr = rng.choice([('MillToLeft', 'MillG41'), ('MillToRight', 'MillG42')] +
                        ([('MillToLeft', 'MillG42'), ('MillToRight', 'MillG41')]
                         if rng.random() < 0.15 and not (SIZED or 'tip' in FAMILY or 'tangent' in FAMILY) else []))
        script += milling_head(post, origin) + ['press %s' % lr[0], 'press %s' % lr[1],
                                                'start %s' % ('0x0a03' if op == 'contour' else '0x0a04'), 'type %d' % tool,
                                                'millinfo ok', 'type 5']
        script += pick_and_approach(at, picked, a)
        if dr:
            clicks = walk_clicks(dr, at, a, lr[0] == 'MillToLeft', check='mill') if loop[0][0] != 'C' else []
            if clicks is None:
                return None
            script += clicks
        job.update(side=side, approach=a, switches=lr)
    elif op == 'open':
        # The outline without one element: the tool runs along the rest outside it. (In the shadow
        # family without a run of elements at least four tool radii long, so that the chain's ends
        # lie apart, and from a line at least the tool's width long where there is one.)
        cut = rng.randrange(len(loop))
        chain = loop[cut + 1:] + loop[:cut]
        if 'shadow' in FAMILY:
            n = len(loop)
            first = rng.choice([k for k in range(n) if loop[k][0] == 'L' and e_length(loop[k]) >= 2 * radius] or
                               [k for k in range(n) if loop[k][0] == 'L'] or list(range(n)))
            gone, m = 0.0, 0
            while gone < 4 * radius and m < n - 2:
                m += 1
                gone += e_length(loop[(first - m) % n])
            chain = [loop[(first + q) % n] for q in range(n - m)]
        if len(chain) < 2:
            return None
        dr = fresh()
        lines, slot = draw_lines(rng, chain, split='shadow' not in FAMILY, least=4 * shrink, drawing=dr, closed=False)
        script = ['view 0 0 1'] + lines + (dr.after if dr else [])
        s = e_start(chain[0])
        m, nl = e_mid(chain[0])
        first = chain[0]
        # beside the chain's start, outside, ahead of nothing: along the outward normal there
        u = ((e_points(first)[1][0] - s[0]), (e_points(first)[1][1] - s[1]))
        ul = math.hypot(*u)
        u = (u[0] / ul, u[1] / ul)
        out = (u[1], -u[0])
        d = rng.uniform(2, 4) * radius
        a = (s[0] + out[0] * d - u[0] * d * rng.uniform(0, 0.5), s[1] + out[1] * d - u[1] * d * rng.uniform(0, 0.5))
        chain_line = unary_union([LineString(e_points(e)) for e in chain])
        if 'shadow' in FAMILY:
            # (behind the chain's start, more than the tool radius outside the line of its first
            # element and far enough back that the way in runs onto that element at a slant under
            # 0.25 rad: its cut-back then leaves some of a first element 0.2 tool radii long)
            back, aside = rng.uniform(8, 12) * radius, rng.uniform(1.2, 2) * radius
            a = (s[0] - u[0] * back + out[0] * aside, s[1] - u[1] * back + out[1] * aside)
            rest = unary_union([LineString(e_points(e)) for e in chain[1:]])
            if (chain_line.distance(Point(a)) < 0.9 * aside or rest.distance(LineString([a, s])) < 1.5 * radius
                    or poly.contains(Point(a))):
                return None
        elif dr and 'extension' in dr.kinds and dr.rng.random() < 0.7:
            # on the line of the first element before its start, or that line a hair or more aside
            back = dr.rng.choice([dr.rng.uniform(0.001, 0.05), dr.rng.uniform(0.1, 1) * radius, dr.rng.uniform(1, 4) * radius])
            aside = dr.rng.choice([1, -1]) * dr.rng.choice([dr.rng.uniform(0.001, 0.05), dr.rng.uniform(0.3, 2) * radius])
            a = (s[0] - u[0] * back + out[0] * aside, s[1] - u[1] * back + out[1] * aside)
            job['way'] = 'extension'
            dr.notes.add('extension')
            if poly.contains(Point(a)):
                return None
        elif chain_line.distance(Point(a)) < 1.5 * radius or poly.contains(Point(a)):
            return None
        # The chain runs counter-clockwise round the part from the end beside the approach point:
        # the tool on its right.
        lr = ('MillToRight', 'MillG42')
        script += milling_head(post, origin) + ['press %s' % lr[0], 'press %s' % lr[1], 'start 0x0a05', 'type %d' % tool,
                                                'millinfo ok', 'type 5']
        script += pick_and_approach(slot[0], pick_point(chain[0], line_text(lines, slot[0])), a)
        if dr:
            clicks = walk_clicks(dr, slot[0], a, False, closed=False)
            if clicks is None:
                return None
            script += clicks
        job.update(side='out', approach=a, chain=chain, switches=lr, whole=loop)
        loop = chain
    elif op in ('pocket', 'zigzag'):
        # Islands: circles and turned squares, some far from the wall and from each other, some
        # nearer than the tool's width.
        islands, shapes = [], []
        for _ in range(rng.choice([0, 0, 1, 1, 2, 3])):
            gap = rng.choice([rng.uniform(0.3, 1), rng.uniform(1, 2.5), rng.uniform(2.5, 5)]) * keep * shrink
            b = poly.bounds
            for _ in range(40):
                c = (rng.uniform(b[0], b[2]), rng.uniform(b[1], b[3]))
                size = rng.uniform(1.5, 8) * shrink
                if rng.random() < 0.5:
                    shape = [('C', c, size)]
                    g = Point(c).buffer(size, 256)
                else:
                    t = rng.uniform(0, TWO_PI)
                    corners = [a_point(c, size * math.sqrt(2), t + math.pi / 4 + k * math.pi / 2) for k in range(4)]
                    shape = [('L', corners[k], corners[(k + 1) % 4]) for k in range(4)]
                    g = Polygon(corners)
                if poly.contains(g) and poly.exterior.distance(g) > gap and all(i.distance(g) > gap for i in islands):
                    islands.append(g)
                    shapes.append(shape)
                    break
        region = poly.difference(unary_union(islands)) if islands else poly
        start = None
        b = poly.bounds
        for _ in range(300):
            c = Point(rng.uniform(b[0], b[2]), rng.uniform(b[1], b[3]))
            if region.contains(c) and region.boundary.distance(c) > (0.05 if SCALE else keep + 0.3):
                start = (c.x, c.y)
                break
        if start is None:
            return None
        k = rng.randrange(len(loop))
        picked = pick_point(loop[k], line_text(lines, slot[k]) if loop[k][0] != 'C' else '')
        clicks = []
        if dr and loop[0][0] != 'C':
            if loop[k][0] == 'L':   # beside the line, inside: the trace's way round is then known
                _, nl = e_mid(dr.pieces[dr.slots[slot[k]][0]])
                picked = (picked[0] + nl[0] * 0.01 * shrink, picked[1] + nl[1] * 0.01 * shrink)
            clicks = walk_clicks(dr, slot[k], picked, True)
            if clicks is None:
                return None
        script += ['add ' + ('circle %s %s %s' % (fmt(e[1][0]), fmt(e[1][1]), fmt(e[2])) if e[0] == 'C' else
                             'line %s %s %s %s' % (fmt(e[1][0]), fmt(e[1][1]), fmt(e[2][0]), fmt(e[2][1])))
                   for shape in shapes for e in shape]
        script += milling_head(post, origin) + ['start %s' % ('0x0a07' if op == 'pocket' else '0x0a08'), 'type %d' % tool,
                                                'millinfo ok', 'type 5', 'pick %d %s %s' % (slot[k], fmt(picked[0]), fmt(picked[1]))]
        script += clicks
        first = len(lines) + (dr.added if dr else 0)
        for shape in shapes:
            e = shape[0]
            q = a_point(e[1], e[2], 0.3) if e[0] == 'C' else ((e[1][0] + e[2][0]) / 2, (e[1][1] + e[2][1]) / 2)
            script += ['key y', 'pick %d %s %s' % (first, fmt(q[0]), fmt(q[1]))]
            first += len(shape)
        script += ['key n', 'rclick %s %s' % (fmt(start[0]), fmt(start[1]))]
        job.update(side='in', islands=shapes)
        poly = region
    elif op == 'wire':
        side = steps_side or rng.choice(['in', 'out'])
        if SIZED and poly.buffer(-3 * radius).is_empty:
            side = 'out'   # (no room inside for a lead arc)
        special = special_way_in(dr, loop, poly, radius, True, lines)
        if special:
            at, a, side, job['way'], picked = special
        else:
            # (the wire's way in on an element longer than twice the post's stop length and over-cut)
            longest = 3.0 if SIZED and any(e_length(e) >= 3.0 for e in loop) else 0.5
            job['long_way'] = longest > 0.5
            reach = rng.uniform(1, 20) * 0.5 if 'reach' in FAMILY else None
            got = (reach_approach(rng, loop, poly, side, reach, corner=rng.random() < 0.5) if reach else
                   approach(rng, loop, poly, side, 0.2, 2) if SCALE and side == 'in' else
                   approach(rng, loop, poly, side, 0.3, 1, longest=longest) if SIZED else
                   approach(rng, loop, poly, side, 0.5, 8, beside=beside))
            if got is None:
                return None
            k, a = got[:2]
            if reach:
                job['reach'] = got[2:]
                # a post whose over-cut runs 0.1 to 5 mm (without one the wire leaves a nub at the
                # entry as it turns away to its way back)
                over = rng.choice([1, 3, 5, 10, 20, 50])
                job['post'] = post = post[:5] + 'V%02d.CUT' % over
                job['over_cut'] = over / 10
            at, picked = slot[k], pick_point(loop[k], line_text(lines, slot[k]) if loop[k][0] != 'C' else '')
        lr = rng.choice([None, ('CutToLeft', 'CutG41'), ('CutToRight', 'CutG42')])
        script += wire_head(post, origin, lr)
        script += pick_and_approach(at, picked, a)
        if dr and loop[0][0] != 'C':
            clicks = walk_clicks(dr, at, a, lr is None or lr[0] == 'CutToLeft', check='wire')
            if clicks is None:
                return None
            script += clicks
        job.update(side=side, approach=a, switches=lr)
    elif op == 'wire_open':
        cut = rng.randrange(len(loop))
        part = loop[cut + 1:] + loop[:cut]
        if 'shadow' in FAMILY:
            # (a run of the outline between two elements at least 1 mm long, the rest at least 2 mm
            # long left out: the leads keep off the short pieces and the chain's ends lie apart)
            n = len(loop)
            longs = [k for k in range(n) if e_length(loop[k]) >= 1]
            if len(longs) < 2:
                return None
            first = rng.choice(longs)
            ends = [k for k in longs if k != first and sum(e_length(loop[(k + q) % n]) for q in range(1, (first - k) % n)) >= 2]
            if not ends:
                return None
            last = rng.choice(ends)
            part = [loop[(first + q) % n] for q in range((last - first) % n + 1)]
        s, e = e_start(part[0]), e_end(part[-1])

        def lead(p, el, at_start):
            pts = e_points(el)
            q = pts[1] if at_start else pts[-2]
            u = (q[0] - p[0], q[1] - p[1]) if at_start else (p[0] - q[0], p[1] - q[1])
            ul = math.hypot(*u)
            out = (u[1] / ul, -u[0] / ul)
            d = rng.uniform(2, 10)
            return (p[0] + out[0] * d, p[1] + out[1] * d)
        hin, hout = lead(s, part[0], True), lead(e, part[-1], False)
        chain = [('L', hin, s)] + part + [('L', e, hout)]
        # Leads that keep off the part but where they meet it (a lead along a wall is no job): 0.5
        # off every element but the one each meets square.
        rest = lambda skip: MultiLineString([e_points(x) for x in part if x is not skip])
        apart = max(0.5 * shrink, 0.35)   # (small parts: still wider than the wire)
        if (LineString([hin, s]).distance(rest(part[0])) < apart or LineString([e, hout]).distance(rest(part[-1])) < apart
                or poly.contains(Point(hin)) or poly.contains(Point(hout))
                or LineString([hin, s]).distance(LineString([e, hout])) < 2 * apart):
            return None
        dr = fresh()
        lines, slot = draw_lines(rng, chain, split=False, drawing=dr, closed=False)
        script = ['view 0 0 1'] + lines + (dr.after if dr else [])
        # The chain runs counter-clockwise round the part from the lead-in: the wire on its right.
        lr = ('CutToRight', 'CutG42')
        script += wire_head(post, origin, lr)
        # The click beside the lead-in, on its right: the tracer keeps the click on the right of the
        # travel when cutting to the right, so the walk runs from the start hole into the part.
        ul = math.dist(hin, s)
        near = (hin[0] + (s[0] - hin[0]) * 0.3 + (s[1] - hin[1]) / ul * 0.05,
                hin[1] + (s[1] - hin[1]) * 0.3 - (s[0] - hin[0]) / ul * 0.05)
        script += ['press CutOpenBtn', 'pick %d %s %s' % (slot[0], fmt(near[0]), fmt(near[1]))]
        if dr:
            clicks = walk_clicks(dr, slot[0], near, False, closed=False)
            if clicks is None:
                return None
            script += clicks
        job.update(side='out', chain=part, switches=lr, leads=(hin, s, e, hout), whole=loop)
        loop = part
    elif op == 'core':
        hole, step, finish = CORE_SMALL if SCALE else (CORE_HOLE, CORE_STEP, CORE_FINISH)
        got = approach(rng, loop, poly, 'in', step + finish + 0.3 * shrink, 30)
        if got is None:
            return None
        k, a = got
        # the start hole anywhere well inside
        b = poly.bounds
        inner = poly.buffer(-(hole / 2 + 0.5 * shrink))
        if 'reach' in FAMILY:
            reach = rng.uniform(1, 20) * (step + finish)
            got = reach_approach(rng, loop, poly, 'in', reach)
            if got is None:
                return None
            k, a = got[:2]
            job['reach'] = got[2:]
            inner = Polygon()
        for _ in range(100):
            c = Point(rng.uniform(b[0], b[2]), rng.uniform(b[1], b[3]))
            if inner.contains(c):
                a = (c.x, c.y)
                break
        e = loop[k]
        if e[0] == 'L':   # the start point's foot must fall inside the picked line
            (x1, y1), (x2, y2) = e[1], e[2]
            t = ((a[0] - x1) * (x2 - x1) + (a[1] - y1) * (y2 - y1)) / ((x2 - x1) ** 2 + (y2 - y1) ** 2)
            if not 0.02 < t < 0.98:
                a = got[1]
        elif e[0] == 'A':
            ang = math.atan2(a[1] - e[1][1], a[0] - e[1][0])
            lo = min(e[3], e[3] + e[4])
            if not 0.02 < ((ang - lo) % TWO_PI) / abs(e[4]) < 0.98:
                a = got[1]
        at = slot[k]
        if dr and dr.kinds & {'corner', 'extension'} and dr.rng.random() < 0.5:
            # the start hole off a joint or past an element's end, inside the part
            special = way_in(dr, loop, poly, step + finish, False)
            if special and special[2] == 'in' and poly.contains(Point(special[1])):
                pid, a, _, job['way'] = special
                at, e = dr.slot_of[pid], dr.pieces[pid]
        lr = rng.choice([None, ('CutToLeft', 'CutG41'), ('CutToRight', 'CutG42')])
        script += wire_head(post, origin, lr)
        pp = pick_point(e, line_text(lines, at) if e[0] != 'C' else '')
        script += ['press CutCoreBtn', 'type %s' % hole, 'type %s' % step, 'type %s' % finish,
                   'pick %d %s %s' % (at, fmt(pp[0]), fmt(pp[1])), 'rclick %s %s' % (fmt(a[0]), fmt(a[1]))]
        if dr and loop[0][0] != 'C':
            clicks = walk_clicks(dr, at, a, lr is None or lr[0] == 'CutToLeft', check='mill')
            if clicks is None:
                return None
            script += clicks
        job.update(side='in', approach=a, switches=lr, finish=finish)
    elif op == 'holes':
        # Circles of diameter up to the post's 12 inside the part, whose outline is no such circle
        # (it would be cut as a hole too).
        if circle and loop[0][2] <= 6.5:
            return None
        holes = []
        room = poly.buffer(-shrink)
        for _ in range(rng.randint(1, 4)):
            for _ in range(30):
                if room.is_empty:
                    break
                b = room.bounds
                c = (rng.uniform(b[0], b[2]), rng.uniform(b[1], b[3]))
                rh = rng.uniform(0.4, 6) * (0.5 * shrink if SCALE else 1)
                disk = Point(c).buffer(rh, 256)
                if room.contains(disk) and all(h.distance(disk) > shrink for h in holes):
                    holes.append(disk)
                    script.append('add circle %s %s %s' % (fmt(c[0]), fmt(c[1]), fmt(rh)))
                    break
        if not holes:
            return None
        lr = rng.choice([None, ('CutToLeft', 'CutG41'), ('CutToRight', 'CutG42')])
        script += wire_head(post, origin, lr)
        script += ['press CutHoleBtn', 'key y']
        job.update(side='in', switches=lr, holes=[(h.centroid.x, h.centroid.y, math.sqrt(h.area / math.pi)) for h in holes])
    script += ['press %s' % ('CutExitBtn' if wire else 'MillExitBtn'), 'file JOB.NC']
    job['loop'] = loop
    job['script'] = '\n'.join(script) + '\n'
    if dr:
        job['drawn'] = ','.join(sorted(dr.notes))
    return job


# ---- Feet near a joint: the way in meets the outline a hair from an element's end.

# Compensated contour, compensated open contour and wire closed contour whose way in meets the
# outline (the foot of the approach point, or the open chain's start) within a hair of a joint:
# at 0, 1, 2 or 5 of the post's last digit or 0.01 to 0.05 mm before or after it. Asked for by name
# only (ZRCAD_CAM_SUITE_OPS), so that the other operations' jobs stay as they are for a seed.
FOOT_OPS = ['comp_foot', 'open_foot', 'wire_foot']


def make_legs_job(rng, job, place):
    """A legs family job (legs_chain), placed by `place`: milled as an open chain with the tool
    between the legs, from an approach point between them, or cut by the wire between leads that
    come onto its ends square from between the legs."""
    op, radius, post, origin = job['op'], job['radius'], job['post'], job['origin']
    unit = 10.0 ** -job['digits'] if job['point'] or job['digits'] == 2 else 0.001
    chain = legs_chain(rng, radius, unit)
    width = chain[1][2][0]
    if rng.random() < 0.5:   # mirrored and run the other way: the tool still on the left
        chain = [('L', (width - e[2][0], e[2][1]), (width - e[1][0], e[1][1])) for e in reversed(chain)]
    # (A first corner sharper than a right angle leaves the way in no room beside its leg: the
    # way in is the entry checks' business.)
    if op == 'open' and chain[0][1][0] > 1e-9:
        return None
    # Where the tool stands beside the chain: in each corner (its two set-offs meet there) and up
    # each leg where the leg reaches past its corner's cut-back. (Local to the chain as drawn.)
    beside = []
    lefts = [((-(e[2][1] - e[1][1]) / e_length(e)), (e[2][0] - e[1][0]) / e_length(e)) for e in chain]
    corners = []
    for k in range(2):
        a, b = chain[k], chain[k + 1]
        (ux, uy), (vx, vy) = tangent(a, True), tangent(b, False)
        half = math.atan2(ux * vy - uy * vx, ux * vx + uy * vy) / 2
        cut = radius * math.tan(half)
        j = a[2]
        corners.append((j[0] + lefts[k][0] * radius - ux * cut, j[1] + lefts[k][1] * radius - uy * cut))
    beside.append([corners[0], corners[1]])
    for leg, corner, far in ((chain[0], corners[0], chain[0][1]), (chain[2], corners[1], chain[2][2])):
        k = chain.index(leg)
        tip = (far[0] + lefts[k][0] * radius, far[1] + lefts[k][1] * radius)
        u = tangent(leg, True)
        toward = (corner[0] - tip[0]) * u[0] + (corner[1] - tip[1]) * u[1]
        if (toward > 0) == (k == 0):
            beside.append([tip, corner])
    start_uncut = math.dist(chain[0][2], corners[0]) + 1.4 * radius
    chain = [place(e) for e in chain]
    beside = [[place(('L', p, p))[1] for p in run] for run in beside]
    corner = beside[0][0]
    job['beside'] = beside
    dr = None
    if op == 'open':
        lines, slot = draw_lines(rng, chain, split=False, closed=False)
        # (above the first corner: the tool comes onto the floor about a radius past it)
        floor = chain[1]
        u, nl = tangent(floor, False), e_mid(floor)[1]
        along, d = rng.uniform(-0.2, 0.3) * radius, rng.uniform(1.5, 3.5) * radius
        a = (corner[0] + u[0] * along + nl[0] * d, corner[1] + u[1] * along + nl[1] * d)
        if MultiLineString([e_points(e) for e in chain]).distance(Point(a)) < 1.5 * radius:
            return None
        lr = ('MillToLeft', 'MillG41')
        script = ['view 0 0 1'] + lines + milling_head(post, origin) + [
            'press %s' % lr[0], 'press %s' % lr[1], 'start 0x0a05', 'type %d' % job['tool'], 'millinfo ok', 'type 5']
        script += pick_and_approach(slot[0], pick_point(chain[0], line_text(lines, slot[0])), a)
        job.update(side='in', approach=a, chain=chain, switches=lr)
    else:
        # (the leads come onto the legs' ends square from between the legs, apart)
        s, e = e_start(chain[0]), e_end(chain[-1])
        ways = []
        for leg in (chain[0], chain[-1]):
            (nx, ny), d = e_mid(leg)[1], rng.uniform(0.25, 0.4) * width
            ways.append((nx * d, ny * d))
        hin, hout = (s[0] + ways[0][0], s[1] + ways[0][1]), (e[0] + ways[1][0], e[1] + ways[1][1])
        whole = [('L', hin, s)] + chain + [('L', e, hout)]
        if LineString([hin, s]).distance(LineString([e, hout])) < 0.5:
            return None
        lines, slot = draw_lines(rng, whole, split=False, closed=False)
        lr = ('CutToLeft', 'CutG41')
        script = ['view 0 0 1'] + lines + wire_head(post, origin, lr)
        ul = math.dist(hin, s)
        near = (hin[0] + (s[0] - hin[0]) * 0.3 - (s[1] - hin[1]) / ul * 0.05,
                hin[1] + (s[1] - hin[1]) * 0.3 + (s[0] - hin[0]) / ul * 0.05)
        script += ['press CutOpenBtn', 'pick %d %s %s' % (slot[0], fmt(near[0]), fmt(near[1]))]
        job.update(side='in', chain=chain, switches=lr, leads=(hin, s, e, hout))
    script += ['press %s' % ('MillExitBtn' if op == 'open' else 'CutExitBtn'), 'file JOB.NC']
    job.update(loop=chain, script='\n'.join(script) + '\n', legs=True, first_joint=chain[0][2], start_uncut=start_uncut)
    return job


def legs_reach_faults(job, moves):
    """Points of a legs family chain farther from the cuts than from where the tool stands beside
    the chain (job['beside']) by more than the measure's slack. The chain's start up to a tool radius
    (and a little) past its first corner is not measured: the straight way in sets the tool aside of
    its own direction, which no way in clear of the first leg turns along the floor, so the tool
    comes onto the floor a tool radius past that corner at best (the first tool radius of the
    chain the program writes may stay uncut)."""
    unit = 10.0 ** -job['digits'] if job['point'] or job['digits'] == 2 else 0.001
    slack = 2 * (3 * unit + 0.002) + 0.01
    r = job['radius']
    cuts = [(geom(pts), arc) for z, pts, arc in moves if job['op'] == 'wire_open' or z < -1e-9]
    runs = [LineString(run) if math.dist(run[0], run[-1]) > 0 else Point(run[0]) for run in job['beside']]
    ideal = unary_union(runs)
    everything = GeometryCollection([g for g, _ in cuts])
    far = []
    for e in job['loop']:
        for i in range(41):
            q = Point(e[1][0] + (e[2][0] - e[1][0]) * i / 40, e[1][1] + (e[2][1] - e[1][1]) * i / 40)
            if job['op'] == 'open' and q.distance(Point(job['first_joint'])) < job['start_uncut']:
                continue
            got, want = everything.distance(q), ideal.distance(q)
            if got > want + slack:
                far.append('chain point (%.4f, %.4f) %.4f from the cuts, the tool reaches %.4f' % (q.x, q.y, got, want))
    return far[:2]


def e_piece(e, t0, t1):
    """The part of an element between the fractions t0 and t1 of its length."""
    if e[0] == 'L':
        at = lambda t: (e[1][0] + (e[2][0] - e[1][0]) * t, e[1][1] + (e[2][1] - e[1][1]) * t)
        return ('L', at(t0), at(t1))
    return ('A', e[1], e[2], e[3] + e[4] * t0, e[4] * (t1 - t0))


def e_left(e, t):
    """The point at the fraction t of an element and the unit normal to the left of travel there."""
    if e[0] == 'L':
        (x1, y1), (x2, y2) = e[1], e[2]
        d = math.hypot(x2 - x1, y2 - y1)
        return (x1 + (x2 - x1) * t, y1 + (y2 - y1) * t), (-(y2 - y1) / d, (x2 - x1) / d)
    c, r, a, s = e[1:]
    out = (math.cos(a + s * t), math.sin(a + s * t))
    return a_point(c, r, a + s * t), (out if s < 0 else (-out[0], -out[1]))


def foot_distance(rng, job):
    """How far from the joint the foot lies (mm; before it when negative)."""
    unit = 10.0 ** -job['digits'] if job['point'] or job['digits'] == 2 else 0.001
    return rng.choice([-1, 1]) * rng.choice([0, unit, 2 * unit, 5 * unit, rng.uniform(0.01, 0.05)])


def make_foot_job(rng, job, loop, poly):
    op, radius, post, origin = job['op'], job['radius'], job['post'], job['origin']
    n = len(loop)
    j = rng.randrange(n)
    before, after = loop[j], loop[(j + 1) % n]
    (ux, uy), (vx, vy) = tangent(before, True), tangent(after, False)
    turn = math.atan2(ux * vy - uy * vx, ux * vx + uy * vy)   # > 0: a convex joint of the ccw outline
    delta = foot_distance(rng, job)
    job.update(joint_turn=turn, foot=delta)
    if op == 'open_foot':
        # The outline without the element after the joint, its first element ending |delta| after
        # the joint's far side, or its last element a hair long, or both.
        chain = [loop[(j + 2 + q) % n] for q in range(n - 1)]   # ends at the joint
        hair = max(abs(delta), 0.001) if delta else 0.01   # a drawn line of 0.0001 is no line
        if len(chain) < 2 or any(e_length(e) < 3 * hair + 0.5 for e in (chain[0], chain[-1])):
            return None
        which = rng.choice(['first', 'last', 'both'])
        if which in ('first', 'both'):
            chain[0] = e_piece(chain[0], 1 - hair / e_length(chain[0]), 1)
        if which in ('last', 'both'):
            chain[-1] = e_piece(chain[-1], 0, hair / e_length(chain[-1]))
        lines, slot = draw_lines(rng, chain, split=False)
        s, (nx, ny) = e_left(chain[0], 0)
        u = tangent(chain[0], False)
        d = rng.uniform(2, 4) * radius
        back = rng.uniform(0, 0.5)
        a = (s[0] - nx * d - u[0] * d * back, s[1] - ny * d - u[1] * d * back)
        chain_line = unary_union([LineString(e_points(e)) for e in chain])
        if chain_line.distance(Point(a)) < 1.5 * radius or poly.contains(Point(a)):
            return None
        lr = ('MillToRight', 'MillG42')
        script = ['view 0 0 1'] + lines + milling_head(post, origin) + [
            'press %s' % lr[0], 'press %s' % lr[1], 'start 0x0a05', 'type %d' % job['tool'], 'millinfo ok', 'type 5']
        script += pick_and_approach(slot[0], pick_point(chain[0], lines[slot[0]]), a)
        job.update(op='open', side='out', approach=a, chain=chain, switches=lr, foot_kind=which)
        loop = chain
    else:
        # The foot on the element before the joint (delta < 0) or after it, the approach point along
        # the normal there, outside or inside.
        k, e, t = ((j, before, 1 + delta / e_length(before)) if delta < 0 or (delta == 0 and rng.random() < 0.5)
                   else ((j + 1) % n, after, delta / e_length(after)))
        if e_length(e) < 3 * abs(delta) + 0.5:
            return None
        f, (nx, ny) = e_left(e, t)
        side = rng.choice(['in', 'out'])
        keep = radius
        d = rng.uniform(0.5, 8) if op == 'wire_foot' else rng.uniform(1.01, 4) * keep
        sgn = 1 if side == 'in' else -1
        if e[0] == 'A' and sgn * (nx * (e[1][0] - f[0]) + ny * (e[1][1] - f[1])) > 0:
            d = min(d, 0.9 * e[2])   # on the centre's side: not past the centre, where A picks no arc
        a = (f[0] + sgn * nx * d, f[1] + sgn * ny * d)
        if poly.contains(Point(a)) != (side == 'in'):
            return None
        lines, slot = draw_lines(rng, loop, split=False)
        script = ['view 0 0 1'] + lines
        if op == 'comp_foot':
            lr = rng.choice([('MillToLeft', 'MillG41'), ('MillToRight', 'MillG42')])
            script += milling_head(post, origin) + ['press %s' % lr[0], 'press %s' % lr[1], 'start 0x0a04',
                                                    'type %d' % job['tool'], 'millinfo ok', 'type 5']
        else:
            lr = rng.choice([None, ('CutToLeft', 'CutG41'), ('CutToRight', 'CutG42')])
            script += wire_head(post, origin, lr)
        script += pick_and_approach(slot[k], pick_point(e, lines[slot[k]]), a)
        job.update(op='comp' if op == 'comp_foot' else 'wire', side=side, approach=a, switches=lr)
    job['asked'] = op
    script += ['press %s' % ('CutExitBtn' if op == 'wire_foot' else 'MillExitBtn'), 'file JOB.NC']
    job['loop'] = loop
    job['script'] = '\n'.join(script) + '\n'
    return job


# ---- Pockets whose islands and walls meet or nearly meet (island_layouts.py), asked for by name.

ISLE_OPS = ['pocket_isle', 'zigzag_isle']
ISLE_FAILURES = ['warning: 輪郭の精度が低すぎます。', 'warning: 輪郭に対して工具径が大きすぎます。', 'warning: パス計算に失敗しました。',
                 'warning: パス計算中にエラーが発生しました。']


def make_isle_job(rng, job, place):
    """A contour-parallel (pocket_isle) or zigzag (zigzag_isle) pocket of island_layouts.py's kinds,
    turned and moved as the other jobs; judged as the pockets are against the wall less the islands
    by their nesting (the material inside a ring island's hole is cut again)."""
    from island_layouts import layout
    asked, keep = job['op'], job['radius'] + ALLOWANCE
    got = layout(rng, job['radius'], keep)
    if got is None:
        return None
    name, wall, islands, depths = got
    loop, shapes = [place(e) for e in wall], [[place(e) for e in shape] for shape in islands]
    job.update(loop=loop, islands=shapes, depths=depths)
    region = part_polygon(job, 1e-3)
    start = None
    b = region.bounds
    for _ in range(400):
        c = Point(rng.uniform(b[0], b[2]), rng.uniform(b[1], b[3]))
        if region.contains(c) and region.boundary.distance(c) > keep + 0.3:
            start = (c.x, c.y)
            break
    if start is None:
        return None
    lines, slot = draw_lines(rng, loop)
    k = rng.randrange(len(loop))
    picked = pick_point(loop[k], lines[slot[k]])
    script = ['view 0 0 1'] + lines
    script += ['add ' + ('circle %s %s %s' % (fmt(e[1][0]), fmt(e[1][1]), fmt(e[2])) if e[0] == 'C' else
                         'line %s %s %s %s' % (fmt(e[1][0]), fmt(e[1][1]), fmt(e[2][0]), fmt(e[2][1])))
               for shape in shapes for e in shape]
    op = 'pocket' if asked == 'pocket_isle' else 'zigzag'
    script += milling_head(job['post'], job['origin']) + ['start %s' % ('0x0a07' if op == 'pocket' else '0x0a08'),
                                                          'type %d' % job['tool'], 'millinfo ok', 'type 5',
                                                          'pick %d %s %s' % (slot[k], fmt(picked[0]), fmt(picked[1]))]
    first = len(lines)
    for shape in shapes:
        e = shape[0]
        q = a_point(e[1], e[2], 0.3) if e[0] == 'C' else ((e[1][0] + e[2][0]) / 2, (e[1][1] + e[2][1]) / 2)
        script += ['key y', 'pick %d %s %s' % (first, fmt(q[0]), fmt(q[1]))]
        first += len(shape)
    script += ['key n', 'rclick %s %s' % (fmt(start[0]), fmt(start[1])), 'press MillExitBtn', 'file JOB.NC']
    job.update(op=op, asked=asked, kind=name, side='in', script='\n'.join(script) + '\n')
    return job


# ---- Drilling: jobs numbered from DRILL_JOBS on (the other jobs keep their numbers).

DRILL_JOBS = 100000
WORK_T = 20.0                       # the thickness every job opens with; the work's top is Z 0


def read_processes(path):
    """The processes of a post by name: for each used step its tool, R height and hole bottom Z for
    a typed depth (the tool's tip added unless the step ignores it; never below the work's bottom
    but by the factor and tip; an absolute depth never below the typed one)."""
    b = open(path, 'rb').read()
    tools = {n: struct.unpack_from('<4d', b, 1720 + 128 * (n - 1) + 4) for n in range(1, 257)}   # Dia, L1, L2, Change
    procs = {}
    for i in range(256):
        o = 34488 + 300 * i
        name = b[o:o + 33].split(b'\0')[0].decode('latin-1')
        if not name:
            continue
        nos, rapid, factor = struct.unpack_from('<5h', b, o + 34), struct.unpack_from('<5d', b, o + 44), struct.unpack_from('<5d', b, o + 84)
        top = b[o + 129:o + 134]

        def steps(depth, nos=nos, rapid=rapid, factor=factor, top=top):
            out = []
            for k in range(5):
                if nos[k] == 0:
                    continue
                t, f = tools[nos[k]][2], factor[k]
                if top[k]:
                    z = -depth
                elif f >= 0:
                    z = -(depth + f + t if depth + f + t <= WORK_T else WORK_T + f + t)
                else:
                    z = -(depth if abs(f) >= depth else abs(f))
                    if z < -WORK_T:
                        z = -(abs(t) + WORK_T)
                out.append((nos[k], max(rapid[k], -WORK_T), z))
            return out
        procs[name] = steps
    return procs


def make_drill_job(seed, index):
    """Circles drilled by a process of the post: picked one by one, or all circles of the picked
    one's radius in a search window. Among them circles a hair larger (one within the radius
    tolerance, one beyond it), one drawn twice and one centred on the window's edge."""
    rng = random.Random('%s-drill-%d' % (seed, index))
    far = rng.random() < 0.3
    cx, cy = ((rng.uniform(-1, 1) * 10 ** rng.uniform(2.5, 4), rng.uniform(-1, 1) * 10 ** rng.uniform(2.5, 4)) if far
              else (rng.uniform(-30, 30), rng.uniform(-30, 30)))
    radius = round(rng.uniform(1, 6), rng.choice([1, 3, 6]))
    circles = []   # (x, y, r) in drawing order

    def free_spot(r, spread=40):
        for _ in range(200):
            p = (cx + rng.uniform(-spread, spread), cy + rng.uniform(-spread, spread))
            if all(math.dist(p, c[:2]) > r + c[2] + 1 for c in circles):
                return p
        return None
    for _ in range(rng.randint(1, 6)):
        p = free_spot(radius)
        if p:
            circles.append((p[0], p[1], radius))
    for r in (radius + 0.00004, radius + 0.0001, radius * rng.uniform(0.5, 0.9)):
        if rng.random() < 0.5 and (p := free_spot(r)):
            circles.append((p[0], p[1], r))
    if rng.random() < 0.4:
        circles.append(circles[0])                          # the same circle drawn twice
    circles = [(drawn(x), drawn(y), drawn(r)) for x, y, r in circles]
    rng.shuffle(circles)
    digits, point = rng.choice([2, 3, 4]), rng.choice([1, 1, 0])
    post = 'M%d%d00.MIL' % (digits, point)
    origin = rng.choice([(0.0, 0.0), (round(cx), round(cy)), (round(cx + rng.uniform(-50, 50), 1), round(cy + rng.uniform(-50, 50), 1))])
    process, depth = rng.choice(['DR', 'M8', 'dr']), round(rng.uniform(0.5, 30), rng.choice([0, 1, 3]))
    typed = fmt(-depth if rng.random() < 0.2 else depth)   # a depth typed as a Z is the same depth
    depth = abs(float(typed))
    script = ['view 0 0 1'] + ['add circle %s %s %s' % (fmt(x), fmt(y), fmt(r)) for x, y, r in circles]
    script += ['fit', 'millopen %s 1 %s' % (post, fmt(WORK_T)), 'press MillGoBtn', 'rclick %s %s' % (fmt(origin[0]), fmt(origin[1]))]
    same = lambda c, r: abs(c[2] - r) < 0.00005
    mode = rng.choice(['hand', 'auto', 'auto'])
    if mode == 'hand':
        # Circles picked (their centres) and points clicked; now and then the last one taken back.
        holes, lines = [], []
        for k in rng.sample(range(len(circles)), rng.randint(1, len(circles))):
            x, y, r = circles[k]
            if any(math.dist((x, y), h) < 1e-9 for h in holes):
                continue
            holes.append((x, y))
            lines.append('pick %d %s %s' % (k, fmt(x + r * math.cos(0.4)), fmt(y + r * math.sin(0.4))))
        if rng.random() < 0.5 and (p := free_spot(1)):
            p = (drawn(p[0]), drawn(p[1]))
            holes.append(p)
            lines.append('rclick %s %s' % (fmt(p[0]), fmt(p[1])))
        if len(holes) > 1 and rng.random() < 0.3:
            holes.pop()
            lines.append('key Backspace')
        script += ['procinfo ok', 'type %s' % process, 'type %s' % typed] + lines + ['key End']
    else:
        k = rng.randrange(len(circles))
        picked = circles[k]
        box = None
        if rng.random() < 0.6:
            # A window through the middle of the circles, one of its edges through a centre.
            xs = sorted(c[0] for c in circles)
            lo, hi = rng.choice(xs), rng.choice(xs) + rng.uniform(0, 20)
            box = (lo, drawn(cy - 60), drawn(hi), drawn(cy + 60))
            if not lo <= picked[0] <= box[2]:
                box = (min(lo, picked[0]), box[1], max(box[2], picked[0]), box[3])
            script += ['press AutoArearBtn', 'rclick %s %s' % (fmt(box[0]), fmt(box[1])), 'rclick %s %s' % (fmt(box[2]), fmt(box[3]))]
        holes = []
        for c in circles:
            inside = box is None or (box[0] <= c[0] <= box[2] and box[1] <= c[1] <= box[3])
            if inside and same(c, picked[2]) and not any(math.dist(c[:2], h) <= 0.00005 for h in holes):
                holes.append(c[:2])
        script += ['procinfo ok', 'press AutoHoleBtn', 'type %s' % process, 'type %s' % typed,
                   'pick %d %s %s' % (k, fmt(picked[0] + picked[2] * math.cos(0.4)), fmt(picked[1] + picked[2] * math.sin(0.4)))]
    ops = [(process.upper(), depth, holes)]
    if rng.random() < 0.3:
        # A second operation on points clicked apart from the circles: the program's tool blocks
        # gather the steps of both.
        more = [(drawn(p[0]), drawn(p[1])) for p in (free_spot(1) for _ in range(rng.randint(1, 3))) if p]
        if more:
            circles += [(x, y, 0.0) for x, y in more]       # kept apart from later spots only
            process2, depth2 = rng.choice(['DR', 'M8']), round(rng.uniform(0.5, 30), 1)
            script += ['procinfo ok', 'press HandHoleBtn', 'type %s' % process2, 'type %s' % fmt(-depth2)]   # as a Z
            script += ['rclick %s %s' % (fmt(x), fmt(y)) for x, y in more] + ['key End']
            ops.append((process2, depth2, more))
    script += ['press MillExitBtn', 'file JOB.NC']
    return {'index': index, 'op': 'drill', 'kind': mode + ('+hand' if len(ops) > 1 else ''), 'tool': 0, 'radius': 0.0,
            'post': post, 'digits': digits, 'point': point, 'rword': 0, 'origin': origin, 'far': far, 'loop': [],
            'drill_ops': ops, 'script': '\n'.join(script) + '\n'}


def measure_drill(job, canon, posts):
    """Every hole is drilled once by every tool of the process, at its centre, to the step's depth;
    nothing else is fed into the work; rapids cross over the work only above its top and go down
    only into a hole as deep as it is already drilled."""
    unit = 10.0 ** -job['digits'] if job['point'] or job['digits'] == 2 else 0.001
    tol = unit + 1e-6
    ox, oy = job['origin']
    processes = read_processes(os.path.join(posts, job['post']))
    wanted = {}        # tool -> [(x, y, z)] of every operation
    for name, depth, holes in job['drill_ops']:
        for t, r, z in processes[name](depth):
            wanted.setdefault(t, []).extend((x, y, z) for x, y in holes)
    bad = []
    selected, tool, pos = None, None, None
    visits = {}        # tool -> [[x, y, deepest]]
    drilled = []       # [x, y, deepest] over every tool
    for ln in canon.splitlines():
        m = re.search(r'(SELECT_TOOL|CHANGE_TOOL|STRAIGHT_TRAVERSE|STRAIGHT_FEED|ARC_FEED)\(([^)]*)\)', ln)
        if not m:
            continue
        k = m.group(1)
        if k in ('SELECT_TOOL', 'CHANGE_TOOL'):
            if k == 'SELECT_TOOL':
                selected = int(m.group(2))
            else:
                tool = selected
            continue
        v = [float(t) for t in m.group(2).split(',')]
        if k == 'ARC_FEED':
            bad.append('an arc in a drilling program')
            continue
        end = (v[0] + ox, v[1] + oy, v[2])
        if pos is None:
            pos = (end[0], end[1], 0.0)
        moved = math.hypot(end[0] - pos[0], end[1] - pos[1]) > 1e-7
        if k == 'STRAIGHT_TRAVERSE':
            if moved and min(pos[2], end[2]) < -1e-9:
                bad.append('rapid across the work at Z %.4f to (%.4f, %.4f)' % (min(pos[2], end[2]), end[0], end[1]))
            elif not moved and end[2] < pos[2] and end[2] < -1e-9:
                deepest = min([d[2] for d in drilled if math.hypot(d[0] - end[0], d[1] - end[1]) < 1e-7], default=0.0)
                if end[2] < deepest - 1e-7:
                    bad.append('rapid down to Z %.4f at (%.4f, %.4f), drilled to %.4f' % (end[2], end[0], end[1], deepest))
        else:
            if moved:
                bad.append('feed across from (%.4f, %.4f) to (%.4f, %.4f)' % (pos[0], pos[1], end[0], end[1]))
            elif end[2] < -1e-9:
                runs = visits.setdefault(tool, [])
                if not runs or math.hypot(runs[-1][0] - end[0], runs[-1][1] - end[1]) > 1e-7 or runs[-1][3] is not None:
                    runs.append([end[0], end[1], end[2], None])
                runs[-1][2] = min(runs[-1][2], end[2])
                hole = [d for d in drilled if math.hypot(d[0] - end[0], d[1] - end[1]) < 1e-7]
                if hole:
                    hole[0][2] = min(hole[0][2], end[2])
                else:
                    drilled.append([end[0], end[1], end[2]])
        if k == 'STRAIGHT_TRAVERSE' and moved:
            for runs in visits.values():   # a move to another place ends the visit of the hole
                if runs and runs[-1][3] is None:
                    runs[-1][3] = True
        pos = end
    for t in visits:
        if t not in wanted:
            bad.append('tool %s drills though no process uses it' % t)
    for t, holes in wanted.items():
        runs = visits.get(t, [])
        for hx, hy, z in holes:
            at = [v for v in runs if math.hypot(v[0] - hx, v[1] - hy) <= tol * 1.5]
            if len(at) != 1:
                bad.append('tool %d drills hole (%.4f, %.4f) %d times' % (t, hx, hy, len(at)))
            elif abs(at[0][2] - z) > tol:
                bad.append('tool %d drills hole (%.4f, %.4f) to Z %.4f, not %.4f' % (t, hx, hy, at[0][2], z))
        for v in runs:
            if not any(math.hypot(v[0] - hx, v[1] - hy) <= tol * 1.5 for hx, hy, _ in holes):
                bad.append('tool %d drills (%.4f, %.4f), where no hole was asked for' % (t, v[0], v[1]))
    return bad[:4]


# ---- Running and measuring.


def to_millimetres(nc_text):
    """Integer posts write 0.001 mm: X12345 is 12.345 mm."""
    def word(m):
        v = m.group(2)
        return m.group(1) + (v if '.' in v else repr(int(v) / 1000.0))
    return re.sub(r'([XYZIJRQ])([-+]?[0-9.]+)', word, nc_text)


def read_moves(canon, origin):
    """Feeds and arcs of the program as (lowest z, [points], arc) in world coordinates; arcs with
    their centre, radius and signed sweep."""
    pos, moves = None, []
    for ln in canon.splitlines():
        m = re.search(r'(CHANGE_TOOL|STRAIGHT_TRAVERSE|STRAIGHT_FEED|ARC_FEED)\(([^)]*)\)', ln)
        if not m:
            continue
        k, v = m.group(1), [float(t) for t in m.group(2).split(',')]
        if k == 'CHANGE_TOOL':
            continue
        if pos is None:
            pos = (0.0, 0.0, 0.0)
        if k == 'STRAIGHT_TRAVERSE':
            pos = tuple(v[:3])
            continue
        if k == 'STRAIGHT_FEED':
            end = tuple(v[:3])
            moves.append((min(pos[2], end[2]), [(pos[0] + origin[0], pos[1] + origin[1]), (end[0] + origin[0], end[1] + origin[1])], None))
            pos = end
            continue
        end = (v[0], v[1], v[5])
        cx, cy = v[2], v[3]
        r = math.hypot(pos[0] - cx, pos[1] - cy)
        a0, a1 = math.atan2(pos[1] - cy, pos[0] - cx), math.atan2(v[1] - cy, v[0] - cx)
        turns = int(v[4])
        sw = (a1 - a0) % TWO_PI if turns > 0 else -((a0 - a1) % TWO_PI)
        whole = math.hypot(v[0] - pos[0], v[1] - pos[1]) < 1e-7
        if whole or sw == 0:
            sw = math.copysign(TWO_PI, turns)
        sw += math.copysign(TWO_PI, turns) * (abs(turns) - 1)
        n = max(4, min(4000, int(math.ceil(abs(sw) / (2 * math.acos(max(-1.0, 1 - 2e-4 / r))))) if r > 2e-4 else 4))
        pts = [(cx + origin[0] + r * math.cos(a0 + sw * i / n), cy + origin[1] + r * math.sin(a0 + sw * i / n)) for i in range(n + 1)]
        moves.append((min(pos[2], end[2]), pts, ((cx + origin[0], cy + origin[1]), r, sw)))
        pos = end
    return moves


def geom(pts):
    return LineString(pts) if math.dist(pts[0], pts[-1]) > 1e-9 or len(pts) > 2 else Point(pts[0])


def part_polygon(job, sag):
    """The drawn part (islands as holes) as a polygon, arcs within sag of their chords."""
    loop = job['loop']
    if loop[0][0] == 'C':
        c, r = loop[0][1], loop[0][2]
        shell = e_points(('A', c, r, 0.0, TWO_PI), sag)[:-1]
    else:
        shell = []
        for e in loop:
            shell += e_points(e, sag)[:-1]
    if 'depths' in job:
        # Islands by their nesting: depth 1 islands (met or overlapping ones as one), depth 2 holes
        # in them, depth 3 islands in those holes.
        solid = lambda shape: (Polygon(e_points(('A', shape[0][1], shape[0][2], 0.0, TWO_PI), sag)[:-1]) if shape[0][0] == 'C'
                               else Polygon([p for e in shape for p in e_points(e, sag)[:-1]]))
        at = lambda d: unary_union([solid(s) for s, k in zip(job['islands'], job['depths']) if k == d] or [Polygon()])
        return Polygon(shell).difference(at(1)).union(at(2).difference(at(3)))
    holes = []
    for shape in job.get('islands', []):
        if shape[0][0] == 'C':
            holes.append(e_points(('A', shape[0][1], shape[0][2], 0.0, -TWO_PI), sag)[:-1])
        else:
            holes.append([e[1] for e in shape])
    return Polygon(shell, holes)


def drawn_open_chains(job):
    """The chains a wire open contour job may cut where its script draws every number to a few
    decimals: there an arc's ends, worked out from a rounded centre, radius and angles, may stand
    apart from its neighbour's by more than the walk joins (0.0001 along x plus along y, an arc's
    end slid along its circle by up to its radius times 1e-6 rad). The walk then ends at that gap,
    and the element before it is the lead-out. Lists the part's elements the cut runs along, lead-in
    and lead-out left out: one chain, or two where a gap lies too near the limit to tell."""
    drawn = []
    for ln in job['script'].splitlines():
        w = ln.split()
        if w[:2] == ['add', 'line']:
            x1, y1, x2, y2 = map(float, w[2:6])
            drawn.append(((x1, y1), (x2, y2), 0.0))
        elif w[:2] == ['add', 'arc']:
            cx, cy, rr, a, b = map(float, w[2:7])
            drawn.append((a_point((cx, cy), rr, a), a_point((cx, cy), rr, b), rr))
    hin, s, e, hout = job['leads']
    chain = [('L', hin, s)] + job['loop'] + [('L', e, hout)]
    ends = []   # each element's drawn ends in travel order, and its radius
    for el in chain:
        p, q = e_start(el), e_end(el)
        best = min(drawn, key=lambda d: min(math.dist(p, d[0]) + math.dist(q, d[1]), math.dist(p, d[1]) + math.dist(q, d[0])))
        ends.append((best[0], best[1], best[2]) if math.dist(p, best[0]) + math.dist(q, best[1]) <=
                    math.dist(p, best[1]) + math.dist(q, best[0]) else (best[1], best[0], best[2]))
    chains = []
    for k in range(len(chain) - 1):
        a, b = ends[k][1], ends[k + 1][0]
        gap = abs(a[0] - b[0]) + abs(a[1] - b[1])
        slide = 2 * math.sqrt(2) * (ends[k][2] + ends[k + 1][2]) * 1e-6
        if gap > 1e-4 - 1e-9:
            chains.append(chain[1:k])            # the walk may end here: chain[k] is the lead-out
            if gap > 1e-4 + slide + 1e-9:
                return chains
    return chains + [job['loop']]


def measure(job, moves):
    """The faults of the program's moves against the drawn part. Distances are measured exactly
    between the moves and the drawn elements; a buffer (GEOS's is not exact on dense outlines)
    only proposes the ideal tool path, whose points are then measured the same way."""
    bad = []
    # Printed ends and centres each round by half the last digit: an arc through them strays by up
    # to about three of it (a centre off by one and a radius off by two where the ends disagree).
    # Integer words count 0.001 mm whatever the digits: four digits print 0.0001 only with the point.
    unit = 10.0 ** -job['digits'] if job['point'] or job['digits'] == 2 else 0.001
    tol = 3 * unit + 0.002
    if DECIMALS:
        # Drawn to a few decimals, an element lies on a line or circle up to 1.25 of the last place
        # off the one generated (ends and centres round by half a place along x and along y, radii
        # by half a place; rounded angles only slide an arc's ends along its circle).
        tol += 1.25 * 10.0 ** -int(DECIMALS)
    op, side, r = job['op'], job.get('side'), job['radius']
    wire = op in ('wire', 'wire_open', 'core', 'holes')
    cuts = [(geom(pts), arc) for z, pts, arc in moves if wire or z < -1e-9]
    if not cuts:
        return ['no cut']
    loop = job['loop']
    circles = ([(e[1], e[2]) for e in loop if e[0] == 'C'] + [((x, y), rr) for x, y, rr in job.get('holes', [])] +
               [(e[1], e[2]) for shape in job.get('islands', []) for e in shape if e[0] == 'C'])
    for g, arc in cuts:
        if arc and abs(arc[2]) >= TWO_PI - 1e-9 and not any(math.dist(arc[0], c) < 2 * tol for c, _ in circles):
            bad.append('whole circle about (%.4f, %.4f) radius %.4f that was not drawn' % (arc[0][0], arc[0][1], arc[1]))
            break
    keep = {'contour': r + ALLOWANCE, 'pocket': r + ALLOWANCE, 'zigzag': r + ALLOWANCE, 'comp': r, 'open': r,
            'wire': r, 'wire_open': r, 'core': job.get('finish', CORE_FINISH), 'holes': r}[op]
    everything = GeometryCollection([g for g, _ in cuts])
    if op == 'holes':
        for x, y, rr in job['holes']:
            wall = Point(x, y).buffer(rr, 1024).exterior
            near = [g for g, _ in cuts if g.distance(Point(x, y)) < rr + 0.5]
            bad += ['%.4f into the wall of hole (%.3f, %.3f) r %.3f: %s' % (keep - wall.distance(g), x, y, rr, g.wkt[:90])
                    for g in near if wall.distance(g) < keep - tol or Point(x, y).distance(g) > rr][:2]
            if not near:
                bad.append('hole (%.3f, %.3f) r %.3f not cut' % (x, y, rr))
        return bad
    if op in ('open', 'wire_open'):
        # (A chain the walk may have ended early is measured as far as it ran, its last move left
        # out: the wire leaves along an element of the part, which was not drawn as a lead-out. The
        # cut passes where it keeps off any of the chains it may have run.)
        faults = []
        for part in (drawn_open_chains(job) if op == 'wire_open' and DECIMALS else [loop]):
            chain = MultiLineString([e_points(e) for e in part]) if part else GeometryCollection()
            ran = cuts if part is loop else cuts[:-1]
            near = [g for g, _ in ran if part and chain.distance(g) < keep - tol]
            if not near:
                return bad
            faults = faults or ['%.4f from the chain: %s' % (chain.distance(g), g.wkt[:90]) for g in near][:2]
        return bad + faults
    part = part_polygon(job, 2e-5)
    wall = part.boundary
    inside = prep(part)
    if wall.distance(everything) < keep - tol:
        bad += ['%.4f from the wall: %s' % (wall.distance(g), g.wkt[:90]) for g, _ in cuts if wall.distance(g) < keep - tol][:2]
    wrong = [g for g, _ in cuts if inside.contains(g.representative_point()) != (side == 'in')]
    bad += ['on the part\'s side of the wall: ' + g.wkt[:90] for g in wrong[:2]]
    if bad:
        return bad
    # Reach: every outline point as near the cuts as the ideal tool path lets it be. The ideal path
    # comes from a coarser outline's buffer; a point of it counts only where it keeps its distance.
    coarse = part_polygon(job, 1e-3)
    # Inside, a stretch of the ideal path no wider than the kernel's tolerance (in a slot exactly as
    # wide as the tool and its allowance on both sides) may be taken or dropped: the ideal path is
    # drawn that much farther in, where such a sliver is gone.
    inset = keep + 1e-5
    ideal = (coarse.buffer(keep, 64) if side == 'out' else coarse.buffer(-inset, 64)).boundary
    slack = 2 * tol + 0.01
    far = []
    fine = None
    if not ideal.is_empty:
        for i in range(300):
            q = wall.interpolate(wall.length * i / 300)
            got = everything.distance(q)
            p = nearest_points(ideal, q)[0]
            want = p.distance(q)
            if got > want + slack and fine is None:
                # Where the ideal path's pieces meet at a shallow angle, the chords of the coarse
                # outline and buffer move their meeting point along them by far more than their
                # sag: measure the failing points again against a fine ideal path.
                fine = (part_polygon(job, 1e-6).buffer(keep if side == 'out' else -inset, 1024)).boundary
            if got > want + slack:
                p = nearest_points(fine, q)[0]
                want = p.distance(q)
            if got > want + slack and wall.distance(p) > keep - 0.005:
                far.append('outline point (%.3f, %.3f) %.3f from the cuts, the tool reaches %.3f' % (q.x, q.y, got, want))
    bad += far[:2]
    if op in ('pocket', 'zigzag') and not bad:
        # Clearing: every point where the tool centre may stand is cut over (the posts' step-over
        # is no more than the tool's radius).
        b = part.bounds
        step = max(math.sqrt((b[2] - b[0]) * (b[3] - b[1]) / 1500), 0.3)
        y = b[1] + step / 2
        while y < b[3] and not bad:
            x = b[0] + step / 2
            while x < b[2]:
                q = Point(x, y)
                if inside.contains(q) and wall.distance(q) > keep + 0.05 and everything.distance(q) > r + tol:
                    bad.append('material left at (%.3f, %.3f), %.3f from the cuts' % (x, y, everything.distance(q)))
                    break
                x += step
            y += step
    return bad


def uncut_faults(job, moves):
    """Material the tool could reach beside a closed outline and the program leaves: the part of the
    waste within the tool radius of the wall that a disk of the tool's radius reaches from where it
    keeps the radius from the whole wall, less what the cutting moves' disks sweep. Faulty where a
    piece of it is wider than the reach check's slack (a few of the post's last digit and 0.01: the
    hairs and dents the README names)."""
    r, side = job['radius'], job['side']
    wire = job['op'] in ('wire', 'wire_open', 'core', 'holes')
    unit = 10.0 ** -job['digits'] if job['point'] or job['digits'] == 2 else 0.001
    slack = 2 * (3 * unit + 0.002) + 0.01
    part = part_polygon(job, 1e-5)
    wall = part.exterior
    if side == 'in':
        waste = part
    else:
        b = part.bounds
        waste = Polygon([(b[0] - 4 * r, b[1] - 4 * r), (b[2] + 4 * r, b[1] - 4 * r), (b[2] + 4 * r, b[3] + 4 * r),
                         (b[0] - 4 * r, b[3] + 4 * r)]).difference(part)
    reach = waste.buffer(-r, 256).buffer(r, 256).intersection(wall.buffer(r, 256))
    cut = unary_union([geom(pts).buffer(r, 256) for z, pts, arc in moves if wire or z < -1e-9])
    left = reach.difference(cut)
    # (A piece counts where a disk as wide as the slack fits in it: slivers along the swept disks'
    # edges, as wide as the printed numbers stray, do not.)
    thick = left.buffer(-slack / 2, 64)
    if thick.is_empty:
        return []
    at = thick.representative_point()
    return ['%.4f mm2 the tool reaches left uncut, a piece wider than %.4f at (%.3f, %.3f)' % (left.area, slack, at.x, at.y)]


# ---- Wire refusals judged by geometry.

WIRE_NARROW = 'warning: 工具径より狭い箇所があります。'
APPROACH_REFUSED = 'warning: アプローチ位置 が 近すぎます。'
WIRE_APPROACH_MOVE = 'warning: アプローチ点 を 変更して下さい。'
INTERFERES = 'warning: 工具が干渉します。'
WIRE_SMALL_ARC = 'warning: 工具半径より小さい円弧があります。'


def wire_follows(job, rho):
    """Whether a compensated wire of radius rho can follow the part, from the drawing alone.

    The wire's path is the part's offset by rho on the waste side: the hole's inward offset for a
    die (it must be one piece: where it falls apart the wire cannot get from one piece to the
    other), the outer boundary of the outward offset for a punch or an open chain cut outside. The
    control sets the wire beside each element in turn, so each element needs a place beside it on
    that path: a point of the element, not one of its ends, moved rho along its normal to the waste
    side, that keeps rho from the whole outline (and the leads of an open chain) and lies on the
    path (not in a bay the path closes off). Then the wire cuts the part as drawn but for corners
    that turn towards it, which it leaves rounded: a sharp corner, however sharp, is no obstacle.
    An element beside which the wire stands nowhere (a slot or gap narrower than the wire, a step
    or a petal lost within a corner) is. Distances carry 1e-4 for the chords of the outline."""
    loop, side = job['loop'], job['side']
    eps = 1e-4
    if loop[0][0] == 'C':
        return side == 'out' or loop[0][2] > rho
    part = Polygon(loop_ring(loop))
    if side == 'in':
        room = part.buffer(-rho, 256)
        if room.is_empty or room.geom_type != 'Polygon':
            return False
    else:
        room = part.buffer(rho, 256)
        if room.geom_type != 'Polygon':
            return False
    path = room.exterior
    walls = [e_points(e) for e in loop]
    if 'leads' in job:
        hin, s0, e1, hout = job['leads']
        walls += [[hin, s0], [e1, hout]]
    wall = MultiLineString(walls)
    waste = 1 if side == 'in' else -1   # the loops run counter-clockwise: inside on the left
    for e in loop:
        n = max(8, min(400, int(e_length(e) / 0.002)))
        placed = False
        for i in range(1, n):
            q, (nx, ny) = e_left(e, i / n)
            w = Point(q[0] + waste * rho * nx, q[1] + waste * rho * ny)
            if wall.distance(w) >= rho - eps and path.distance(w) <= 10 * eps:
                placed = True
                break
        if not placed:
            return False
    return True


def wire_refusal_faults(job):
    """A wire contour refused as narrower than the wire, or for an arc smaller than it, is refused
    falsely where a wire a little wider, rho = the wire's radius plus two of the post's last digit and
    0.0005, still fits. A closed contour (not a circle) fits where a compensated program keeps it
    beside the part, printed to the post's last digit (comp_fit.py: pieces it never stands beside,
    small fillets in corners among them, are left out; two elements whose lines or circles do not
    cross are joined by an arc a hair larger than the wire, which must hold as printed). An open chain or a circle refused as narrower than the wire fits where it follows
    the part (wire_follows); one refused for an arc smaller than the wire, where no arc or circle whose
    centre lies on the wire's side is smaller than rho: the control's compensation cannot follow such
    an arc (it leaves no room for the wire's radius), so it is a right refusal where there is one.
    Where a wire of the radius less the same cannot fit, the refusal is right; between the two the
    part is too close to call."""
    if job['op'] not in ('wire', 'wire_open'):
        return []
    warned = job.get('warned', [])
    unit = 10.0 ** -job['digits'] if job['point'] or job['digits'] == 2 else 0.001
    t = 2 * unit + 0.0005
    rho = WIRE_R + t
    if job['op'] == 'wire' and job['loop'][0][0] != 'C' and (WIRE_SMALL_ARC in warned or WIRE_NARROW in warned):
        from comp_fit import tool_fits
        if tool_fits(job['loop'], rho, job['side'] == 'in', least=10 * unit, digit=unit):
            return ['false refusal: a compensated program keeps a wire of radius %.4f beside the part' % rho]
        job['judged'] = 'right' if not tool_fits(job['loop'], WIRE_R - t, job['side'] == 'in', least=10 * unit, digit=unit) else 'too close to call'
    elif WIRE_SMALL_ARC in warned:
        waste = 1 if job['side'] == 'in' else -1
        small = [e for e in job['loop'] if (e[0] == 'A' and e[4] * waste > 0 or e[0] == 'C' and waste > 0) and e[2] <= rho]
        if not small:
            return ['false refusal: no arc on the wire\'s side is smaller than %.4f' % rho]
    elif WIRE_NARROW in warned:
        if wire_follows(job, rho):
            return ['false refusal: a wire of radius %.4f follows the part' % rho]
        job['judged'] = 'right' if not wire_follows(job, WIRE_R - t) else 'too close to call'
    return []


def shadow_refusal_faults(job):
    """In the shadow family a compensated job refused is refused falsely where a compensated program
    keeps a tool a little larger than the job's (by two of the post's last digit and 0.0005 for the
    wire, 0.3% for the mill) beside the outline (comp_fit.py): the closed outline on the job's side,
    or for an open chain the closed outline it was taken from, outside."""
    if not (SIZED or 'tip' in FAMILY) or job['op'] not in ('comp', 'open', 'wire', 'wire_open'):
        return []
    # (A way in refused onto an element of a polygon of short pieces, where no element is long enough
    # for the ways in put here, is the way in's business: the outline is not refused.)
    if job['op'] in ('comp', 'wire') and not job.get('long_way') and job.get('warned') == [APPROACH_REFUSED]:
        return []
    # (In the tip family a way in refused is the way in's business too; and inside a concave arc
    # under the tool's diameter a joint that barely turns may be refused as interfering, as the
    # README says: there the printed numbers move where the control takes the tool to stand.)
    r = job['radius']
    if 'tip' in FAMILY:
        if set(job.get('warned', [])) <= {APPROACH_REFUSED, WIRE_APPROACH_MOVE}:
            return []
        waste = 1 if job['side'] == 'in' and job['op'] in ('comp', 'wire') else -1
        loop = job['loop']
        small = [e for e in loop if e[0] == 'A' and e[4] * waste > 0 and e[2] < 2 * r]
        if job.get('warned') == [INTERFERES] and small:
            return []
    from comp_fit import program_fits
    unit = 10.0 ** -job['digits'] if job['point'] or job['digits'] == 2 else 0.001
    share = (2 * unit + 0.0005) / r if r == WIRE_R else 0.003
    inside = job['side'] == 'in' and job['op'] in ('comp', 'wire')
    # (The operations leave out a piece whose set-off keeps less than ten of the post's last digit,
    # and write the tool onto a piece between two corners it swings round along at least some
    # hundredths: less is none.)
    if program_fits(job.get('whole', job['loop']), r, inside, share, least=max(10 * unit, 0.05),
                    digit=unit):
        return ['refused (%s) though a compensated program keeps the tool beside the outline' % ' '.join(job.get('warned', []))]
    return []


def tangent_refusal_faults(job):
    """In the tangent family a refusal fails the job unless the geometry shows that no program fits.
    Right refusals: an approach point no farther from the outline than the tool keeps; for the plain
    contour and the compensated one, a way in from A that does not keep that far from the outline
    (the 30-degree lead arcs of radius 0.75 |AS| tangent to the path at S, where the foot of A on the
    outline moved that far towards A is S, and the lines from A to them), or |AS| under 0.2 of the
    tool's diameter (for the compensated contour also an arc no larger than the tool, where the way
    in takes other arcs, not judged here); for the plain contour, no room for the tool inside; for
    the compensated contour and the wire, no compensated program that keeps a tool a little larger
    beside the outline (comp_fit.py, as the shadow family). Anything else refused is a fault."""
    if job['op'] not in ('contour', 'comp', 'wire') or job['loop'][0][0] == 'C':
        return []
    unit = 10.0 ** -job['digits'] if job['point'] or job['digits'] == 2 else 0.001
    r, inside = job['radius'], job['side'] == 'in'
    keep = r + (ALLOWANCE if job['op'] == 'contour' else 0)
    part = Polygon(loop_ring(job['loop']))
    wall = part.exterior
    a = Point(job['approach'])
    d = wall.distance(a)
    if d <= keep + 2 * unit:
        return []
    if job['op'] != 'wire':
        f = nearest_points(wall, a)[0]
        u = ((a.x - f.x) / d, (a.y - f.y) / d)
        way_len = d - keep
        if way_len < 0.4 * r + unit:
            return []
        rho = 0.75 * way_len
        if job['op'] == 'comp' and rho <= r + unit:
            return []   # (the prescribed arc is no larger than the tool: the compensated way in is another's)
        centre = (f.x + u[0] * (keep + rho), f.y + u[1] * (keep + rho))
        to_s = math.atan2(-u[1], -u[0])
        arc = [a_point(centre, rho, to_s + math.pi / 6 * (i / 30 - 1)) for i in range(61)]
        if wall.distance(LineString([(a.x, a.y)] + arc + [(a.x, a.y)])) < keep - 1e-3:
            return []
    if job['op'] == 'contour':
        room = part.buffer(-keep - 1e-3) if inside else part
        if room.is_empty:
            return []
        return ['refused (%s) though the tool has room and the way in keeps clear' % ' '.join(job.get('warned', []))]
    from comp_fit import program_fits
    share = (2 * unit + 0.0005) / r if r == WIRE_R else 0.003
    if program_fits(job['loop'], r, inside, share, least=max(10 * unit, 0.05), digit=unit):
        return ['refused (%s) though a compensated program keeps the tool beside the outline' % ' '.join(job.get('warned', []))]
    return []


def reach_refusal_faults(job):
    """In the reach family a way in refused as too close fails the job where the approach point lies
    at least three tool radii (the wire's: 0.45 mm; the coreless start point: its step and allowance
    and the wire's radius) from the outline and the straight way from it to the tool's place beside
    its foot keeps the tool clear of the outline (straight_way_keeps): the job's other rules are told
    by other messages, and an over-cut that does not fit is cut shorter, not blamed on the approach
    point. (A wire entry nearer a corner than three wire radii is not judged: the control sets the
    wire back along the element by its radius.) Automatic holes refused so fail where every hole
    leaves the compensated wire room to turn from a straight way in from its centre onto it."""
    if job.get('warned') != [APPROACH_REFUSED]:
        return []
    unit = 10.0 ** -job['digits'] if job['point'] or job['digits'] == 2 else 0.001
    if job['op'] == 'holes':
        if all(r > 2 * WIRE_R + 4 * unit + 0.001 for _, _, r in job['holes']):
            return ['holes refused as too close though a straight way in from each centre fits']
        return []
    if job['op'] not in ('contour', 'comp', 'wire', 'core') or 'reach' not in job:
        return []
    foot, along, length = job['reach']
    a = job['approach']
    keep = job['radius'] + (ALLOWANCE if job['op'] == 'contour' else 0)
    least = (CORE_STEP + CORE_FINISH + WIRE_R if job['op'] == 'core' else 3 * WIRE_R if job['op'] == 'wire' else 3 * keep)
    if math.dist(a, foot) < least + 2 * unit:
        return []
    if job['op'] == 'wire' and along is not None:
        # The wire runs the loop's way round where it keeps the part on its right: a die cut to the
        # left (the default) or a punch cut to the right. (Nor is an entry judged whose stop point,
        # the post's stop length 1 before it, falls within three wire radii past the corner before
        # it: the piece between them is too short for the control to set the wire along.)
        forward = (job['switches'] is None or job['switches'][0] == 'CutToLeft') == (job['side'] == 'in')
        before, after = (along, length - along) if forward else (length - along, along)
        if min(before, after) < 3 * WIRE_R or 0 < before - 1 < 3 * WIRE_R:
            return []
    if straight_way_keeps(job['loop'], a, foot, keep) < -1e-4:
        return []
    return ['refused as too close though the straight way in from %.3f out keeps the tool clear' % math.dist(a, foot)]


def run_job(args):
    zrcmd, posts, work, seed, index = args
    job = make_job(seed, index)
    if job is None:
        return index, None, None
    index, job, bad = run_program(zrcmd, posts, work, job, index)
    if bad and job['rword']:
        # The same job with I/J words: a fault that goes away there lies in the R words.
        twin = dict(job, post=job['post'][:3] + '0' + job['post'][4:], rword=0)
        twin['script'] = job['script'].replace(job['post'], twin['post'])
        _, _, twin_bad = run_program(zrcmd, posts, work, twin, index, 'ij')
        job['ij_holds'] = not twin_bad
        job['ij_bad'] = twin_bad
    return index, job, bad


def run_program(zrcmd, posts, work, job, index, suffix=''):
    d = os.path.join(work, 'job%04d%s' % (index, suffix))
    home = os.path.join(d, 'home')
    os.makedirs(os.path.join(home, 'POST'))
    shutil.copy(os.path.join(posts, job['post']), os.path.join(home, 'POST'))
    open(os.path.join(d, 'job.zrc'), 'w').write(job['script'])
    env = dict(os.environ, ZRCAD_HOME=home, HOME=d, TMPDIR=d, QT_QPA_PLATFORM='offscreen')
    env.pop('ZRCAD_CONFIG', None)
    run = subprocess.run([zrcmd, 'job.zrc', 'job.DG4'], cwd=d, env=env, capture_output=True, text=True, timeout=120)
    transcript = run.stdout
    open(os.path.join(d, 't.txt'), 'w').write(transcript + run.stderr)
    warned = [ln for ln in transcript.splitlines() if ln.startswith('warning:')]
    if job.get('asked') in ISLE_OPS and not warned:
        # Where an island's corner meets the wall's the walk round the outline comes to a fork and
        # asks the way, which the script does not give: the question is the answer.
        warned = [ln for ln in transcript.splitlines() if ln.startswith('prompt: 進行要素を選択して下さい')][:1]
    if job.get('asked') in ISLE_OPS and warned:
        # Islands that meet the wall or one another may be refused at their pick; a pocket whose
        # island was refused runs on with the script's picks out of step: a warning is the answer.
        # But the start point stands clear of every wall by more than the tool needs, so a pocket
        # whose islands were all taken has room for the tool: its calculation may not fail.
        job['outcome'], job['warned'] = 'refused', warned
        failed = [w for w in warned if w in ISLE_FAILURES]
        return index, job, (['zrcmd exits %d: %s' % (run.returncode, run.stderr.strip()[:200])] if run.returncode else []) + (
            ['the calculation fails where the tool has room: ' + failed[0]] if failed and len(warned) == 1 else [])
    if job['op'] in ('pocket', 'zigzag') and warned:
        # Refused at its outline (the warning before the island question), the rest of the script
        # picks the islands as outlines of a job that is not this one: nothing to measure.
        lines = transcript.splitlines()
        asked = [i for i, ln in enumerate(lines) if '島残しをしますか' in ln]
        if not asked or lines.index(warned[0]) < asked[0]:
            job['outcome'], job['warned'] = 'refused', warned
            return index, job, []
    if run.returncode != 0:
        return index, job, ['zrcmd exits %d: %s' % (run.returncode, run.stderr.strip()[:200])]
    nc = os.path.join(d, 'JOB.NC')
    if not os.path.exists(nc):
        return index, job, ['no program'] + warned
    text = to_millimetres(open(nc, encoding='latin-1').read())
    # A drilling cycle ends with "G80Z…", which the program's controls take as the cancel and a
    # rapid to Z; rs274 refuses axis words beside G80.
    text = re.sub(r'^G80Z(\S+)', r'G80\nG00Z\1', text, flags=re.M)
    open(os.path.join(d, 'mm.nc'), 'w').write(text)
    open(os.path.join(d, 'tool.tbl'), 'w').write('T1 P1 D%.8f ;\nT2 P2 D%.8f ;\nT3 P3 D0.4 ;\nT4 P4 D0.3 ;\nT5 P5 D0.3 ;\n' % (
        (2 * WIRE_R if job['op'] in ('wire', 'wire_open', 'core', 'holes') else 6) / 25.4, 10 / 25.4))
    rs = subprocess.run(['rs274', '-t', 'tool.tbl', '-g', 'mm.nc', 'canon.txt'], cwd=d, env=env, capture_output=True,
                        text=True, timeout=120)
    canon = open(os.path.join(d, 'canon.txt')).read() if os.path.exists(os.path.join(d, 'canon.txt')) else ''
    bad = []
    errors = [ln for ln in (canon + rs.stdout + rs.stderr).splitlines()
              if ln.strip() and ln.strip() != 'executing' and not re.match(r'^\s*\d+ N', ln)]
    if rs.returncode != 0 or errors:
        bad.append('rs274: ' + ' | '.join(errors[-3:])[:300])
    if job['op'] == 'drill':
        job['outcome'] = 'cut' if 'STRAIGHT_FEED' in canon else 'refused'
        if job['outcome'] == 'refused' and not warned:
            bad.append('no move and no message')
        elif job['outcome'] == 'cut':
            bad += measure_drill(job, canon, posts)
        if warned:
            job['warned'] = warned
        return index, job, bad
    moves = read_moves(canon, job['origin'])
    if not moves:
        if not warned:
            bad.append('no move and no message')
        job['outcome'] = 'refused'
        job['warned'] = warned
        bad += (shadow_refusal_faults(job) if SIZED or 'tip' in FAMILY else
                tangent_refusal_faults(job) if 'tangent' in FAMILY else
                reach_refusal_faults(job) if 'reach' in FAMILY else
                ['refused, though the tool has room between the legs'] if job.get('legs') else wire_refusal_faults(job))
    else:
        job['outcome'] = 'cut'
        bad += measure(job, moves)
        if job.get('legs') and not bad:
            bad += legs_reach_faults(job, moves)
        if 'steps' in FAMILY and not bad:
            bad += uncut_faults(job, moves)
    if warned:
        job['warned'] = warned
    return index, job, bad


def main():
    zrcmd, posts, work, seed, count, workers = sys.argv[1:7]
    keep = sys.argv[7] if len(sys.argv) > 7 else ''
    # COUNT is a number of jobs, or the numbers of chosen jobs of the seed: 17,230,818
    # (drilling jobs are numbered from DRILL_JOBS on: an eighth as many again, or COUNT of them
    # when the operations asked for are drilling alone)
    only = [o for o in os.environ.get('ZRCAD_CAM_SUITE_OPS', '').split(',') if o]
    unknown = [f for f in FAMILY if f not in FAMILIES]
    if unknown:
        sys.exit('ZRCAD_CAM_SUITE_FAMILY: no family %s (%s)' % (', '.join(unknown), ', '.join(FAMILIES)))
    # or a share of them, LO-HI: the jobs LO to HI - 1 of the seed (with the drilling jobs LO / 8 to
    # HI / 8 - 1), so that the shares LO-HI, HI-N ... together run the jobs of N
    lo, _, hi = count.partition('-')
    lo, hi = (int(lo), int(hi)) if hi else (0, int(lo) if ',' not in count else 0)
    if ',' in count:
        indices = list(dict.fromkeys(int(t) for t in count.split(',') if t))
    elif only == ['drill']:
        indices = [DRILL_JOBS + k for k in range(lo, hi)]
    else:
        indices = list(range(lo, hi)) + ([DRILL_JOBS + k for k in range(lo // 8, hi // 8)]
                                         if not only or 'drill' in only else [])
    workers = int(workers)
    made = os.path.join(work, 'posts')
    os.makedirs(made, exist_ok=True)
    make_posts(posts, made)
    tally, failures, refusals = {}, [], {}
    with ProcessPoolExecutor(workers) as pool:
        for index, job, bad in pool.map(run_job, [(zrcmd, made, work, seed, i) for i in indices]):
            if job is None:
                continue
            key = job.get('asked', job['op'])
            t = tally.setdefault(key, [0, 0, 0])
            t[0 if job.get('outcome') == 'cut' and not bad else 1 if not bad else 2] += 1
            d = os.path.join(work, 'job%04d' % index)
            if job.get('outcome') == 'refused' and not bad:
                for w in job.get('warned', []):
                    w += ' (judged %s)' % job['judged'] if 'judged' in job else ''
                    refusals[(key, w)] = refusals.get((key, w), 0) + 1
            if bad:
                failures.append((job, bad))
                if keep:
                    shutil.copytree(d, os.path.join(keep, 'job%04d' % index), dirs_exist_ok=True,
                                    ignore=shutil.ignore_patterns('home'))
            shutil.rmtree(d, ignore_errors=True)
            shutil.rmtree(d + 'ij', ignore_errors=True)
    for job, bad in failures:
        print('FAIL job %d (%s, %s, tool %d, %s%s%s): %s' % (job['index'], job['op'], job['kind'], job['tool'], job['post'],
                                                          ', far' if job['far'] else '',
                                                          ', holds with I/J words' if job.get('ij_holds') else '', '; '.join(bad)))
        if job.get('drawn') or job.get('way'):
            print('  drawn: %s%s' % (job.get('drawn', ''), '; way in ' + job['way'] if job.get('way') else ''))
        if 'foot' in job:
            print('  way in %.4f from a joint turning %.4f%s' % (job['foot'], job['joint_turn'],
                                                                 ' (%s element a hair long)' % job['foot_kind'] if 'foot_kind' in job else ''))
        if job.get('warned'):
            print('  ' + ' '.join(job['warned']))
        if job.get('ij_bad'):
            print('  with I/J words: ' + '; '.join(job['ij_bad']))
        print('  ' + job['script'].replace('\n', '\n  ').rstrip())
    # Where a fault likely lies, for the reader: R words (the same job holds with I/J words),
    # whole circles, compensated milling, coreless passes, or elsewhere.
    hints = {}
    for job, bad in failures:
        text = ' '.join(bad)
        hint = ('R words' if job.get('ij_holds') else 'compensated milling' if job['op'] in ('comp', 'open')
                else 'coreless' if job['op'] == 'core' else 'whole circle' if 'whole circle' in text else 'elsewhere')
        hints[hint] = hints.get(hint, 0) + 1
    if hints:
        print('failed: ' + ', '.join('%s %d' % kv for kv in sorted(hints.items())))
    for (k, w), n in sorted(refusals.items()):
        print('refused: %s %d x %s' % (k, n, w))
    print('seed %s: %s' % (seed, ', '.join('%s %d cut %d refused %d failed' % (k, *v) for k, v in sorted(tally.items()))))
    sys.exit(1 if failures else 0)


if __name__ == '__main__':
    main()
