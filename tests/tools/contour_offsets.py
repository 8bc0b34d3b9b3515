#!/usr/bin/python3
"""Seeded closed contours of lines and arcs (some joints near-tangent, by 0 to 1e-3 rad), drawn in
poses up to 1e5 mm from the origin, offset by the contour offset command through zrcmd, picked
outside (grown) and inside (shrunk). What the command adds is judged by geometry (python3-shapely,
in the contour's own frame): every point of it lies at the distance from the outline, on the side
picked, and the loops it makes hold the seeded points that lie within the distance outside the
outline (grown) or farther than the distance inside it (shrunk), and no others. Every outward
offset must be made; an inward one wherever one exists (shapely's inward buffer, or a point
farther than the distance inside), and where none exists the command says so and adds nothing.

usage: contour_offsets.py ZRCMD WORKDIR SEED COUNT"""
import math
import os
import random
import subprocess
import sys

from shapely.geometry import LineString, MultiLineString, Point, Polygon

rng = random.Random(0)  # main() seeds it from the command line
FAILED = 'warning: 輪郭オフセットに失敗しました'
SAGITTA = 1e-5


def arc_points(cx, cy, r, a0, sweep):
    """Points of the arc no farther than SAGITTA from it."""
    n = max(2, int(abs(sweep) / (2 * math.acos(max(-1.0, 1 - SAGITTA / r)))) + 1)
    return [(cx + r * math.cos(a0 + sweep * i / n), cy + r * math.sin(a0 + sweep * i / n)) for i in range(n + 1)]


def edge_arc(p, q, sweep):
    """The arc from p to q turning by sweep (counter-clockwise when positive): centre, radius, the
    angle of p."""
    chord = math.dist(p, q)
    r = chord / (2 * math.sin(abs(sweep) / 2))
    mx, my = (p[0] + q[0]) / 2, (p[1] + q[1]) / 2
    ux, uy = (q[0] - p[0]) / chord, (q[1] - p[1]) / chord
    h = r * math.cos(sweep / 2) * (1 if sweep > 0 else -1)
    cx, cy = mx - uy * h, my + ux * h
    return cx, cy, r, math.atan2(p[1] - cy, p[0] - cx)


def make_contour(size):
    """Edges as ('line', p, q) or ('arc', p, q, sweep), counter-clockwise round a star."""
    k = rng.randint(4, 12)
    angles = sorted(rng.uniform(0, 2 * math.pi) for _ in range(k))
    pts = [(size / 2 * rng.uniform(0.45, 1) * math.cos(a), size / 2 * rng.uniform(0.45, 1) * math.sin(a)) for a in angles]
    edges = []
    heading = None
    for i in range(k):
        p, q = pts[i], pts[(i + 1) % k]
        chord = math.atan2(q[1] - p[1], q[0] - p[0])
        choice = rng.random()
        sweep = 0.0
        if choice < 0.3 and heading is not None:
            # Leaving along the heading the element before ended with, turned by a hair.
            turn = heading + rng.choice([0.0, 1e-7, -1e-7, 1e-5, -1e-5, 1e-3, -1e-3]) - chord
            turn = math.atan2(math.sin(turn), math.cos(turn))
            sweep = -2 * turn
        elif choice < 0.7:
            sweep = rng.uniform(-1.6, 1.6)
        if abs(sweep) < 1e-3 or abs(sweep) > 2.6:
            edges.append(('line', p, q))
            heading = chord
        else:
            edges.append(('arc', p, q, sweep))
            heading = chord + sweep / 2
    return edges


def edge_points(e):
    if e[0] == 'line':
        return [e[1], e[2]]
    cx, cy, r, a0 = edge_arc(e[1], e[2], e[3])
    pts = arc_points(cx, cy, r, a0, e[3])
    pts[0], pts[-1] = e[1], e[2]
    return pts


def outline_polygon(edges):
    ring = []
    for e in edges:
        ring.extend(edge_points(e)[:-1])
    return Polygon(ring)


def pose(turn, mirror, dx, dy):
    c, s = math.cos(turn), math.sin(turn)

    def to_world(x, y):
        x = -x if mirror else x
        return (c * x - s * y + dx, s * x + c * y + dy)

    def to_local(x, y):
        x, y = x - dx, y - dy
        x, y = c * x + s * y, -s * x + c * y
        return (-x if mirror else x, y)

    return to_world, to_local


def world_arc(e, to_world, turn, mirror):
    """The edge's arc as the drawing holds it: counter-clockwise from a1 to a2."""
    cx, cy, r, a0 = edge_arc(e[1], e[2], e[3])
    sweep = e[3]
    if mirror:
        a0, sweep = math.pi - a0, -sweep
    a0 += turn
    lo = a0 if sweep > 0 else a0 + sweep
    wc = to_world(cx, cy)
    return wc[0], wc[1], r, lo, lo + abs(sweep)


def added_region(entries, to_local):
    """The outline made of the added elements (chained at their ends), in the local frame: the
    even-odd region of its rings; None when the ends do not chain."""
    pieces = []
    for kind, g in entries:
        if kind == 1:
            pts = [to_local(g[0], g[1]), to_local(g[2], g[3])]
        else:
            pts = [to_local(x, y) for x, y in arc_points(g[0], g[1], g[2], g[3], g[4] - g[3])]
        pieces.append(pts)
    rings = []
    left = list(range(len(pieces)))
    while left:
        ring = list(pieces[left.pop(0)])
        joined = 1
        while joined == 1 or math.dist(ring[0], ring[-1]) > 1e-4:
            joined += 1
            best = None
            for j in left:
                for flip in (False, True):
                    pts = pieces[j][::-1] if flip else pieces[j]
                    gap = math.dist(ring[-1], pts[0])
                    if best is None or gap < best[0]:
                        best = (gap, j, pts)
            if best is None or best[0] > 1e-4:
                return None
            left.remove(best[1])
            ring.extend(best[2][1:])
        if len(ring) < 4:
            return None
        rings.append(Polygon(ring[:-1]))
    region = rings[0]
    for p in rings[1:]:
        region = region.symmetric_difference(p)
    return region


def run(script):
    path = os.path.join(work, 'case.zrc')
    with open(path, 'w') as f:
        f.write(script)
    out = subprocess.run([zrcmd, path, os.path.join(work, 'case.zrd')], capture_output=True, text=True, timeout=120)
    return out.returncode, out.stdout + out.stderr


def main():
    global zrcmd, work, rng
    zrcmd, work, seed, count = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    rng = random.Random(seed)
    faults = []
    made = {'out': 0, 'in': 0, 'in-none': 0}
    cases = 0
    while cases < count:
        size = rng.choice([10.0, 40.0, 100.0])
        edges = make_contour(size)
        local = outline_polygon(edges)
        if not local.is_valid or not local.exterior.is_simple:
            continue
        cases += 1
        turn, mirror = rng.uniform(0, 2 * math.pi), rng.random() < 0.3
        far = rng.choice([0.0, 1e3, 1e5])
        dx, dy = far * rng.uniform(-1, 1), far * rng.uniform(-1, 1)
        to_world, to_local = pose(turn, mirror, dx, dy)
        lines = ['view %r %r %r' % (*to_world(0, 0), size / 60)]
        for e in edges:
            if e[0] == 'line':
                lines.append('add line %r %r %r %r' % (*to_world(*e[1]), *to_world(*e[2])))
            else:
                lines.append('add arc %r %r %r %r %r' % world_arc(e, to_world, turn, mirror))
        # The pick: the middle of the first element, a hair to one side.
        mid_pts = edge_points(edges[0])
        m = mid_pts[len(mid_pts) // 2] if len(mid_pts) > 2 else ((mid_pts[0][0] + mid_pts[1][0]) / 2, (mid_pts[0][1] + mid_pts[1][1]) / 2)
        for side in ('out', 'in'):
            d = round(rng.uniform(0.3, size / (3 if side == 'out' else 2.5)), 6)
            probe = None
            for step in (0.02, -0.02):
                # The normal of the first element at m, from its two points about the middle.
                i = max(1, len(mid_pts) // 2)
                tx, ty = mid_pts[i][0] - mid_pts[i - 1][0], mid_pts[i][1] - mid_pts[i - 1][1]
                t = math.hypot(tx, ty)
                cand = (m[0] - ty / t * step, m[1] + tx / t * step)
                if local.contains(Point(cand)) == (side == 'in'):
                    probe = cand
                    break
            if mid_pts[0] == mid_pts[-1] or probe is None:
                faults.append('case %d: no pick point' % cases)
                continue
            script = '\n'.join(lines) + '\nstart 0x070b\npick 0 %r %r\ntype %r\nlist\n' % (*to_world(*probe), d)
            rc, out = run(script)
            listing = [l for l in out.splitlines() if l and l[0].isdigit()]
            drawn, added = [], []
            for l in listing:
                f = l.split()
                (added if int(f[0]) >= len(edges) else drawn).append((int(f[1]), [float(x) for x in f[6:]]))
            # The outline as drawn is the contour (a check of this script's own arithmetic).
            outline = added_region(drawn[-len(edges):], to_local)
            if outline is None or outline.boundary.hausdorff_distance(local.boundary) > 1e-6:
                faults.append('case %d: the drawn outline is not the contour' % cases)
                continue
            warned = [l for l in out.splitlines() if l.startswith('warning:')]
            name = 'case %d (%s by %r, size %r, far %r)' % (cases, side, d, size, far)
            if rc != 0:
                faults.append('%s: zrcmd exit %d' % (name, rc))
                continue
            walls = MultiLineString([edge_points(e) for e in edges])
            inner = local.buffer(-d, resolution=64) if side == 'in' else None
            if side == 'in' and not added:
                # None made: right only where none exists, and then said.
                deepest = max((walls.distance(inner.representative_point()) if not inner.is_empty else 0.0), 0.0)
                if deepest > d + 1e-4 or warned != [FAILED]:
                    faults.append('%s: %r said and nothing added, where a point lies %.6g inside' % (name, warned, deepest))
                else:
                    made['in-none'] += 1
                continue
            if warned or not added:
                faults.append('%s: refused (%r), %d added' % (name, warned, len(added)))
                with open(os.path.join(work, 'refused_%d_%s.zrc' % (cases, side)), 'w') as f:
                    f.write(script)
                continue
            got = added_region(added, to_local)
            if got is None:
                faults.append('%s: the added elements do not close into loops' % name)
                with open(os.path.join(work, 'open_%d_%s.zrc' % (cases, side)), 'w') as f:
                    f.write(script)
                continue
            wrong = []
            # Every added point at the distance, on the side picked.
            for kind, g in added:
                pts = [(g[0], g[1]), (g[2], g[3])] if kind == 1 else arc_points(g[0], g[1], g[2], g[3], g[4] - g[3])
                for x, y in pts[:: max(1, len(pts) // 20)]:
                    q = Point(to_local(x, y))
                    if abs(walls.distance(q) - d) > 1e-4 or local.contains(q) != (side == 'in'):
                        wrong.append('a point at %.6g from the outline' % walls.distance(q))
            # The seeded points within the distance outside (grown) or beyond it inside (shrunk), and
            # only they, inside what was added.
            x0, y0, x1, y1 = local.bounds
            for _ in range(400):
                q = Point(rng.uniform(x0 - d, x1 + d), rng.uniform(y0 - d, y1 + d))
                gap = walls.distance(q)
                if abs(gap - d) < 1e-3:
                    continue
                inside = local.contains(q)
                want = (inside or gap < d) if side == 'out' else (inside and gap > d)
                if got.contains(q) != want:
                    wrong.append('(%.6g, %.6g) at %.6g from the outline %s' % (q.x, q.y, gap, 'taken' if want else 'left'))
            if wrong:
                faults.append('%s: off the true offset: %s' % (name, wrong[0]))
                with open(os.path.join(work, 'wrong_%d_%s.zrc' % (cases, side)), 'w') as f:
                    f.write(script)
                continue
            made[side] += 1

    print('contours %d: outward made %d, inward made %d, inward none %d' % (cases, made['out'], made['in'], made['in-none']))
    for f in faults:
        print('FAULT', f)
    sys.exit(1 if faults else 0)


if __name__ == '__main__':
    main()
