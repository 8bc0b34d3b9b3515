"""Hatchings drawn through zrcmd and judged by geometry (shapely on the region less its islands).

    hatch_regions.py ZRCMD WORKDIR

Outlines of lines and arcs (a V whose flanks are arcs ending at its lowest point, a bowl whose
bottom is a flat arc, a circle, a thin triangle and seeded random outlines with islands), turned,
scaled and placed from the origin out to 1e6 mm, are hatched at seeded angles and pitches. The
hatch read back from the drawing must have every row the region has, one pitch apart from the
region's extreme across the rows up to its far extreme, each row covering the region's width
there, and nothing outside the region or inside an island.
"""
import math
import random
import subprocess
import sys

from shapely.geometry import LineString, Point, Polygon
from shapely.ops import unary_union

ZRCMD, WORK = sys.argv[1], sys.argv[2]
# how many seeded random outlines (fewer under the sanitizers, where zrcmd runs several times slower)
RANDOM_CASES = int(sys.argv[3]) if len(sys.argv) > 3 else 90
TAU = 2 * math.pi


def bulge_arc(p, q, bulge):
    """The arc from p to q of the given bulge (tan of a quarter of its sweep; positive turns
    counter-clockwise): (centre, radius, start, end) counter-clockwise from start to end."""
    sweep = 4 * math.atan(bulge)
    cx, cy = (p[0] + q[0]) / 2, (p[1] + q[1]) / 2
    dx, dy = q[0] - p[0], q[1] - p[1]
    chord = math.hypot(dx, dy)
    h = chord / 2 / math.tan(sweep / 2)  # signed: to the left of p->q for a counter-clockwise arc
    centre = (cx - dy / chord * h, cy + dx / chord * h)
    r = math.hypot(p[0] - centre[0], p[1] - centre[1])
    a = math.atan2(p[1] - centre[1], p[0] - centre[0])
    b = math.atan2(q[1] - centre[1], q[0] - centre[0])
    if sweep < 0:
        a, b = b, a
    while b <= a:
        b += TAU
    return centre, r, a, b


class Outline:
    """Closed outline of lines and arcs as the drawing stores them: ('line', x1, y1, x2, y2) and
    ('arc', cx, cy, r, start, end)."""

    def __init__(self, items, backward=None):
        self.items = items
        # the arcs the outline runs through from their end to their start
        self.backward = backward or [False] * len(items)

    @staticmethod
    def from_bulges(points, bulges):
        items, backward = [], []
        for i, p in enumerate(points):
            q = points[(i + 1) % len(points)]
            b = bulges[i]
            if abs(b) < 1e-9:
                items.append(("line", p[0], p[1], q[0], q[1]))
            else:
                (cx, cy), r, a, e = bulge_arc(p, q, b)
                items.append(("arc", cx, cy, r, a, e))
            backward.append(b < 0)
        return Outline(items, backward)

    def moved(self, scale, turn, dx, dy):
        c, s = math.cos(turn), math.sin(turn)

        def at(x, y):
            return scale * (c * x - s * y) + dx, scale * (s * x + c * y) + dy

        out = []
        for it in self.items:
            if it[0] == "line":
                out.append(("line",) + at(it[1], it[2]) + at(it[3], it[4]))
            elif it[0] == "circle":
                out.append(("circle",) + at(it[1], it[2]) + (scale * it[3],))
            else:
                out.append(("arc",) + at(it[1], it[2]) + (scale * it[3], it[4] + turn, it[5] + turn))
        return Outline(out, self.backward)

    def polygon(self, sagitta):
        """The region, its arcs as chords no farther than `sagitta` from them."""
        pts = []
        for it, backward in zip(self.items, self.backward):
            if it[0] == "circle":
                n = max(64, int(math.pi / math.sqrt(2 * sagitta / it[3])) + 1)
                return Polygon([(it[1] + it[3] * math.cos(TAU * k / n), it[2] + it[3] * math.sin(TAU * k / n))
                                for k in range(n)])
            if it[0] == "line":
                pts.append((it[1], it[2]))
                continue
            cx, cy, r, a, e = it[1:]
            n = max(8, int((e - a) / (2 * math.sqrt(2 * sagitta / r))) + 1)
            arc = [(cx + r * math.cos(a + (e - a) * k / n), cy + r * math.sin(a + (e - a) * k / n)) for k in range(n + 1)]
            if backward:
                arc.reverse()
            pts.extend(arc[:-1])
        return Polygon(pts)

    def script_lines(self):
        out = []
        for it in self.items:
            out.append("add " + it[0] + " " + " ".join(repr(float(v)) for v in it[1:]))
        return out

    def pick(self):
        """Where the outline is picked: (its element, x, y); a line at its middle, else the first
        arc a little inside it (a point on the arc's circle is refused as the approach)."""
        for i, it in enumerate(self.items):
            if it[0] == "line":
                return i, (it[1] + it[3]) / 2, (it[2] + it[4]) / 2
        it = self.items[0]
        if it[0] == "circle":
            return 0, it[1] + it[3], it[2]
        m = (it[4] + it[5]) / 2
        return 0, it[1] + 0.98 * it[3] * math.cos(m), it[2] + 0.98 * it[3] * math.sin(m)


def v_with_arc_flanks():
    # 20 wide, 10 high; both flanks are arcs whose end angle lies at the bottom point
    return Outline.from_bulges([(0, 0), (10, 10), (-10, 10)], [-0.15, 0.0, 0.15])


def bowl():
    # a flat bottom arc of radius 1000 between two walls
    half = 20.0
    r = 1000.0
    sag = r - math.sqrt(r * r - half * half)
    sweep = 2 * math.asin(half / r)
    return Outline.from_bulges([(-half, sag), (half, sag), (half, sag + 15), (-half, sag + 15)],
                               [math.tan(sweep / 4), 0, 0, 0])


def circle():
    return Outline([("circle", 0.0, 0.0, 10.0)])


def thin_triangle():
    # 200 x 5, its lowest corner in the middle
    return Outline.from_bulges([(0, 5), (100, 0), (200, 5)], [0, 0, 0])


def random_outline(rng):
    n = rng.randint(3, 12)
    angles = sorted(rng.uniform(0, TAU) for _ in range(n))
    for i in range(n):  # no two vertices too close round the centre
        if (angles[(i + 1) % n] - angles[i]) % TAU < 0.15:
            return random_outline(rng)
    points = [(math.cos(a) * rng.uniform(0.6, 1.0), math.sin(a) * rng.uniform(0.6, 1.0)) for a in angles]
    bulges = [0.0 if rng.random() < 0.4 else rng.uniform(-0.25, 0.35) for _ in range(n)]
    outline = Outline.from_bulges(points, bulges)
    region = outline.polygon(1e-4)
    if not region.is_valid:
        return random_outline(rng)
    islands = []
    for _ in range(rng.randint(0, 2)):
        c = (rng.uniform(-0.4, 0.4), rng.uniform(-0.4, 0.4))
        r = rng.uniform(0.05, 0.2)
        disc = Point(c).buffer(r + 0.03)
        if region.buffer(-0.02).contains(disc) and all(not disc.intersects(Point(i.items[0][1:3]).buffer(i.items[0][3] + 0.03))
                                                     for i in islands):
            islands.append(Outline([("circle", c[0], c[1], r)]))
    return outline, islands


def float_ulp(v):
    return math.ulp(float(abs(v)) or 1.0) * 2 ** 29  # a float keeps 24 bits of the 53


def run_case(name, outline, islands, angle, pitch, turn, scale, dx, dy):
    outline = outline.moved(scale, turn, dx, dy)
    islands = [i.moved(scale, turn, dx, dy) for i in islands]
    pi, px, py = outline.pick()
    x0, y0, x1, y1 = outline.polygon(1e-3 * scale).bounds
    size = max(x1 - x0, y1 - y0)
    # the whole outline in the window: the tracer follows what the window shows
    lines = [f"view {(x0 + x1) / 2!r} {(y0 + y1) / 2!r} {min(10000.0, max(0.00001, 150.0 / size))!r}"]
    lines += outline.script_lines()
    slots = len(outline.items)
    first_island = []
    for i in islands:
        first_island.append(slots)
        lines += i.script_lines()
        slots += len(i.items)
    lines += ["start 0x0609", f"pick {pi} {px!r} {py!r}"]
    for i, slot in zip(islands, first_island):
        k, ix, iy = i.pick()
        lines += ["key y", f"pick {slot + k} {ix!r} {iy!r}"]
    lines += ["key n", f"type {angle!r}", f"type {pitch!r}", "list"]
    script = f"{WORK}/{name}.zrc"
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    run = subprocess.run([ZRCMD, script, f"{WORK}/{name}.DG4"], capture_output=True, text=True)
    assert run.returncode == 0, (name, run.stderr)
    rows = [l.split() for l in run.stdout.splitlines()]
    assert not any(r and r[0] == "warning:" for r in rows), (name, run.stdout)
    segments = []
    for r in rows:
        if len(r) > 6 and r[1] == "7":
            count = int(r[6])
            v = list(map(float, r[7:]))
            for k in range(count):
                segments.append(tuple(v[4 * k:4 * k + 4]))
    judge(name, outline, islands, angle, pitch, segments, size, dx, dy)


def judge(name, outline, islands, angle, pitch, segments, size, dx, dy):
    far = max(abs(dx), abs(dy)) + size
    tol = max(1e-4, 2 * float_ulp(far))
    sag = 1e-6 * max(1.0, size / 100)
    region = outline.polygon(sag)
    holes = [i.polygon(sag) for i in islands]
    if holes:
        region = region.difference(unary_union(holes))
    t = math.radians(angle)
    along = (math.cos(t), math.sin(t))
    u = (-math.sin(t), math.cos(t))
    # the region's extent across the rows, from its true elements
    levels = []
    for it in outline.items:
        if it[0] == "line":
            levels += [it[1] * u[0] + it[2] * u[1], it[3] * u[0] + it[4] * u[1]]
        else:
            cx, cy, r = it[1:4]
            a, e = (0, TAU) if it[0] == "circle" else it[4:6]
            levels += [(cx + r * math.cos(x)) * u[0] + (cy + r * math.sin(x)) * u[1] for x in (a, e)]
            for side in (-1, 1):
                d = math.atan2(side * u[1], side * u[0])
                if (d - a) % TAU <= e - a:
                    levels.append(cx * u[0] + cy * u[1] + side * r)
    low, high = min(levels), max(levels)
    shrunk = region.buffer(-tol)
    expected = int(math.floor((high - low - 1e-9) / pitch))
    if high - low - expected * pitch < 1e-4:
        expected -= 1  # a row along the far extreme only touches it
    # none outside: every segment within the region less its islands
    grown = region.buffer(tol)
    for s in segments:
        seg = LineString([(s[0], s[1]), (s[2], s[3])]) if s[0:2] != s[2:4] else Point(s[0:2])
        assert grown.contains(seg), (name, "outside", s, seg.difference(grown).length)
    # rows: gathered by level; one pitch apart from the extreme (a row through a vertex moved on
    # by hundredths of the pitch)
    by_level = {}
    for s in segments:
        level = ((s[0] + s[2]) / 2 * u[0] + (s[1] + s[3]) / 2 * u[1]) - low
        key = round(level / (pitch / 1000))
        by_level.setdefault(key, []).append((level, s))
    rows = sorted(by_level.items())
    merged = []
    for key, items in rows:
        if merged and abs(items[0][0] - merged[-1][0][0][0]) < max(2 * tol, pitch / 200):
            merged[-1][0].extend(items)
        else:
            merged.append((items, key))
    row_levels = [sum(l for l, _ in items) / len(items) for items, _ in merged]
    # every row the region has (allowing for rows that the sweep found empty at a narrow tip)
    shift = 0.0
    k = 1
    found = 0
    for level in row_levels:
        while level > k * pitch + shift + 0.06 * pitch + 2 * tol:
            probe = k * pitch + shift
            o = (low + probe) * u[0], (low + probe) * u[1]
            line = LineString([(o[0] - 1e7 * along[0], o[1] - 1e7 * along[1]), (o[0] + 1e7 * along[0], o[1] + 1e7 * along[1])])
            assert shrunk.intersection(line).length == 0, (name, "row missing", k, probe, row_levels[:5])
            k += 1
        assert level >= k * pitch + shift - tol, (name, "row off its place", k, level, k * pitch + shift)
        shift = level - k * pitch
        assert shift < 0.06 * pitch + 2 * tol, (name, "rows drift", k, shift)
        found += 1
        k += 1
    assert found >= expected - 1 and k - 1 >= expected, (name, "rows missing at the far end", found, expected, row_levels[-3:])
    # each row covers the region's width at its level
    for (items, _), level in zip(merged, row_levels):
        o = (low + level) * u[0], (low + level) * u[1]
        line = LineString([(o[0] - 1e7 * along[0], o[1] - 1e7 * along[1]), (o[0] + 1e7 * along[0], o[1] + 1e7 * along[1])])
        want = shrunk.intersection(line).length
        got = sum(math.dist(s[0:2], s[2:4]) for _, s in items)
        assert got >= want - 4 * tol, (name, "row short", level, got, want)


def main():
    rng = random.Random(122)
    cases = 0
    # the fixed figures, each at several places and turns
    fixed = [("v", v_with_arc_flanks(), 0.0, 1.0), ("bowl", bowl(), 0.0, 0.1), ("circle", circle(), 0.0, 2.0),
             ("triangle", thin_triangle(), 0.0, 0.5)]
    for name, outline, angle, pitch in fixed:
        for place, (dx, dy, turn) in enumerate([(0.0, 0.0, 0.0), (100000.0, 0.0, 0.0), (10000.0, 3000.0, 0.0),
                                                (-250000.0, 731000.0, rng.uniform(-math.pi, math.pi)),
                                                (1000.0, 1000.0, rng.uniform(-math.pi, math.pi))]):
            # turned figures are hatched at the same angle to them
            a = angle + math.degrees(turn)
            a = (a + 90) % 180 - 90
            # rows far apart enough to tell apart in the floats the hatch is stored in
            run_case(f"{name}{place}", outline, [], a, max(pitch, 20 * float_ulp(abs(dx) + abs(dy))), turn, 1.0, dx, dy)
            cases += 1
    for i in range(RANDOM_CASES):
        outline, islands = random_outline(rng)
        size = 10 ** rng.uniform(0.0, 3.0) if i % 3 else 10 ** rng.uniform(1.5, 3.0)
        far = 0.0 if i % 3 == 0 else 10 ** rng.uniform(3, 6)
        if far >= 1e5:
            size = max(size, 200.0)  # the hatch is stored in floats: 1/16 mm at 1e6
        ang = rng.uniform(0, TAU)
        dx, dy = far * math.cos(ang), far * math.sin(ang)
        rows = rng.randint(3, 60)
        pitch = max(0.1, round(2 * size / rows, 3))
        pitch = min(100.0, max(pitch, 20 * float_ulp(far + size)))
        angle = round(rng.uniform(-90, 90), 3)
        run_case(f"random{i}", outline, islands, angle, pitch, rng.uniform(-math.pi, math.pi), size, dx, dy)
        cases += 1
    print(f"{cases} hatchings judged")


main()
