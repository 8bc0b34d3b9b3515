#!/usr/bin/python3
"""Contour milling without compensation round closed outlines whose offsets have no room for a
builder that moves each element by itself: the outline of 22 arcs 1e5 mm from the origin (FIXTURE)
milled outward with a tool 9.95 off, and seeded closed outlines of lines and arcs with near-tangent
joints (contour_offsets.py's), in poses up to 1e5 mm from the origin, milled from outside and from
inside with a tool 1 to a quarter of the outline off. Each program goes through LinuxCNC's rs274
and is judged by geometry (python3-shapely): no cut comes nearer to the outline than the tool's
offset, and the cut runs the whole offset round it (the outline grown or shrunk by a disc of the
offset). Where the offset on the approach point's side falls into more than one loop (a bay closed
off behind its mouth, a plate's lobes), the operation is refused with its message and writes
nothing.

usage: contour_mill_offsets.py ZRCMD WORKDIR POSTDIR FIXTURE SEED COUNT"""
import math
import os
import random
import re
import struct
import subprocess
import sys

from shapely.geometry import LineString, MultiLineString, Point, Polygon
from shapely.ops import polygonize, unary_union

import contour_offsets as co
from canon_cuts import close_chords, read_cuts

zrcmd, work, posts, fixture = sys.argv[1:5]
seed, count = int(sys.argv[5]), int(sys.argv[6])
co.rng = rng = random.Random(seed)
CANNOT_PASS = 'warning: 工具の通れない狭い所があります。'
ALLOWANCE = 0.5  # MILTEST.MIL's finish allowance


def post(name, offset):
    """MILTEST.MIL with tool 1 as wide as puts its centre `offset` from the outline."""
    path = os.path.join(posts, name)
    subprocess.run(['/usr/bin/python3', os.path.join(os.path.dirname(__file__), 'miltest_post.py'), path], check=True)
    b = bytearray(open(path, 'rb').read())
    struct.pack_into('<d', b, 1724, 2 * (offset - ALLOWANCE))
    open(path, 'wb').write(b)


def mill(name, adds, pick, at, offset):
    """The script's transcript and the program's canonical moves, or None for no program."""
    folder = os.path.join(work, name)
    os.makedirs(folder, exist_ok=True)
    post(name + '.MIL', offset)
    script = adds + ['fit', 'millopen %s.MIL 1 20' % name, 'press MillGoBtn', 'rclick 0 0', 'start 0x0a03', 'type 1',
                     'millinfo ok', 'type 5', 'pick %d %r %r' % pick, 'rclick %r %r' % at, 'press MillExitBtn',
                     'file %s.NC' % name]
    with open(os.path.join(folder, 'case.zrc'), 'w') as f:
        f.write('\n'.join(script) + '\n')
    out = subprocess.run([zrcmd, 'case.zrc', 'case.DG4'], cwd=folder, capture_output=True, text=True, timeout=300)
    said = [l for l in out.stdout.splitlines() if re.match(r'(warning|beep)', l)]
    nc = os.path.join(folder, name + '.NC')
    if not os.path.exists(nc) or not any(re.search(r'Z-', l) for l in open(nc)):
        return said, None
    ran = subprocess.run(['rs274', '-t', os.path.join(work, 'j', 'tool.tbl'), '-g', name + '.NC', 'canon.txt'],
                         cwd=folder, capture_output=True, text=True, timeout=120)
    if ran.returncode != 0:
        return said, ([], ['rs274 exits %d: %s' % (ran.returncode, ran.stdout[-200:] + ran.stderr[-200:])])
    cuts, bad = read_cuts(os.path.join(folder, 'canon.txt'), close_chords)
    return said, ([g for z, g in cuts[1] if z < 0], bad)


def judge(name, walls, offset_ring, offset, said, made, refuse):
    """The faults of one case: refused where it must be, else cut at the offset all round."""
    if refuse:
        return [] if said == [CANNOT_PASS] and made is None else ['%s: %r said, a program %s' % (name, said, 'written' if made else 'not written')]
    if said or made is None:
        return ['%s: refused (%r)' % (name, said)]
    cuts, bad = made
    faults = ['%s: %s' % (name, b) for b in bad[:2]]
    if not cuts:
        return faults + ['%s: no cut' % name]
    nearest = min(walls.distance(g) for g in cuts)
    if nearest < offset - 2e-3:
        faults.append('%s: a cut %.6g from the outline, the offset %.6g' % (name, nearest, offset))
    cut = MultiLineString([list(g.coords) for g in cuts if g.geom_type == 'LineString'])
    # (the points of shapely's ring that lie at the offset: its inward buffers stray now and then)
    ring = [p for p in list(offset_ring.coords)[:: max(1, len(offset_ring.coords) // 400)]
            if abs(walls.distance(Point(p)) - offset) < 1e-3]
    missed = max(cut.distance(Point(p)) for p in ring)
    if missed > 0.01:
        faults.append('%s: the path passes %.6g from the offset' % (name, missed))
    return faults


def fixture_case():
    """The 22-arc outline grown by 9.95 from outside, picked at many of its arcs."""
    lines = [l.strip() for l in open(fixture) if l.startswith(('view', 'add'))]
    pieces = []
    for l in lines[1:]:
        cx, cy, r, a, b = map(float, l.split()[2:])
        pieces.append(LineString([(round(x, 6), round(y, 6)) for x, y in co.arc_points(cx, cy, r, a, b - a)]))
    part = unary_union(list(polygonize(unary_union(pieces))))
    walls = MultiLineString([list(p.coords) for p in pieces])
    offset = 9.950473497376176
    # Picked at the middle of each arc from whose middle the approach point, twice the offset out on
    # its normal (on the arc's side of its centre), lies outside and clear of the whole outline by
    # more than the offset.
    grown = part.buffer(offset, resolution=256)
    faults, picks = [], 0
    for slot, l in enumerate(lines[1:]):
        cx, cy, r, a, b = map(float, l.split()[2:])
        foot = (cx + r * math.cos((a + b) / 2), cy + r * math.sin((a + b) / 2))
        at = next((q for q in ((cx + (r + k) * math.cos((a + b) / 2), cy + (r + k) * math.sin((a + b) / 2))
                               for k in (2 * offset, -2 * offset) if r + k > 0)
                   if not part.contains(Point(q)) and walls.distance(Point(q)) > 1.5 * offset), None)
        if at:
            picks += 1
            said, made = mill('outward%d' % slot, lines, (slot, *foot), at, offset)
            faults += judge('the 22-arc outline grown by %.6g from arc %d' % (offset, slot), walls, grown.exterior,
                            offset, said, made, False)
    return faults if picks >= 5 else faults + ['the 22-arc outline: %d picks' % picks]


def bay_cases():
    """A plate with a bay behind a mouth 4 wide, milled from outside: a tool 1.5 off passes the mouth
    and runs round the bay; one 3 off closes the bay off and is refused."""
    ring = [(0, 0), (60, 0), (60, 40), (32, 40), (32, 34), (40, 34), (40, 14), (20, 14), (20, 34), (28, 34), (28, 40),
            (0, 40)]
    part = Polygon(ring)
    walls = MultiLineString([[ring[k], ring[(k + 1) % len(ring)]] for k in range(len(ring))])
    adds = ['view 30 20 0.5'] + ['add line %r %r %r %r' % (*ring[k], *ring[(k + 1) % len(ring)]) for k in range(len(ring))]
    faults = []
    for offset, refuse in ((1.5, False), (3.0, True)):
        said, made = mill('bay%d' % (offset * 10), adds, (0, 30.0, 0.0), (30.0, -2 * offset), offset)
        grown = part.buffer(offset, resolution=256)
        faults += judge('the bay from outside with the tool %.6g off' % offset, walls, grown.exterior, offset, said, made,
                        refuse)
    return faults


def seeded_case(index):
    """A seeded outline milled from outside or from inside."""
    size = rng.choice([40.0, 100.0])
    edges = co.make_contour(size)
    local = co.outline_polygon(edges)
    if not local.is_valid or not local.exterior.is_simple:
        return None
    turn, mirror = rng.uniform(0, 2 * math.pi), rng.random() < 0.3
    far = rng.choice([0.0, 1e3, 1e5])
    to_world, to_local = co.pose(turn, mirror, far * rng.uniform(-1, 1), far * rng.uniform(-1, 1))
    adds = ['view %r %r %r' % (*to_world(0, 0), size / 60)]
    for e in edges:
        if e[0] == 'line':
            adds.append('add line %r %r %r %r' % (*to_world(*e[1]), *to_world(*e[2])))
        else:
            adds.append('add arc %r %r %r %r %r' % co.world_arc(e, to_world, turn, mirror))
    side = 'out' if index % 2 == 0 else 'in'
    offset = round(rng.uniform(1.0, size / (3 if side == 'out' else 2.5)), 6)
    walls = MultiLineString([co.edge_points(e) for e in edges])
    # The pick: the middle of the first element; the approach point on its normal, 2 offsets out or
    # in, clear of the whole outline by nearly as much.
    pts = co.edge_points(edges[0])
    i = max(1, len(pts) // 2)
    m = pts[i] if len(pts) > 2 else ((pts[0][0] + pts[1][0]) / 2, (pts[0][1] + pts[1][1]) / 2)
    tx, ty = pts[i][0] - pts[i - 1][0], pts[i][1] - pts[i - 1][1]
    t = math.hypot(tx, ty)
    centre = co.edge_arc(*edges[0][1:])[:2] if edges[0][0] == 'arc' else None
    at = None
    for k in (2.0, -2.0):
        q = (m[0] - ty / t * k * offset, m[1] + tx / t * k * offset)
        # (beside an arc, on the arc's side of its centre)
        if centre and (q[0] - centre[0]) * (m[0] - centre[0]) + (q[1] - centre[1]) * (m[1] - centre[1]) <= 0:
            continue
        if local.contains(Point(q)) == (side == 'in') and walls.distance(Point(q)) > 1.9 * offset:
            at = q
    if at is None:
        return None
    grown = local.buffer(offset if side == 'out' else -offset, resolution=256)
    parts = list(getattr(grown, 'geoms', [grown]))
    if side == 'out':
        refuse = len(grown.interiors) > 0
    else:
        mine = [p for p in parts if p.contains(Point(at))]
        if len(parts) == 1 and not mine:
            return None  # (the approach point's part is not the offset's: not this suite's question)
        refuse = len(parts) > 1
    name = 'case%d' % index
    said, made = mill(name, adds, (0, *to_world(*m)), to_world(*at), offset)
    world_walls = MultiLineString([[to_world(*p) for p in co.edge_points(e)] for e in edges])
    ring = None if refuse else LineString([to_world(*p) for p in grown.exterior.coords])
    desc = '%s (%s by %r, size %r, far %r)' % (name, side, offset, size, far)
    return judge(desc, world_walls, ring, offset, said, made, refuse), side, refuse


def main():
    faults = fixture_case() + bay_cases()
    done = {('out', False): 0, ('in', False): 0, ('out', True): 0, ('in', True): 0}
    index = 0
    while sum(done.values()) < count:
        got = seeded_case(index)
        index += 1
        if got:
            faults += got[0]
            done[got[1:]] += 1
    print('outward cut %d, refused %d; inward cut %d, refused %d' %
          (done['out', False], done['out', True], done['in', False], done['in', True]))
    for f in faults:
        print('FAULT', f)
    sys.exit(1 if faults else 0)


if __name__ == '__main__':
    main()
