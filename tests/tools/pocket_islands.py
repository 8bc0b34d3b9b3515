# Pockets with round islands for zrcmd_pockets.sh, their programs checked through rs274.
#   pocket_islands.py make SEED COUNT DIR   writes DIR/NAME.zrc for each case (the known cases below and
#                                           COUNT seeded ones) and DIR/cases.txt (NAME, the wall's
#                                           width and height, then cx cy r of each island)
#   pocket_islands.py check CANON CASE...   the cuts of tool 1 (EMR-6, allowance 0.5) against the
#                                           pocket: inside the wall shrunk and the islands grown by
#                                           3.5, every wall and island wall followed at that
#                                           distance, no reachable point left uncut, the levels -2
#                                           and -4 only.
#   pocket_islands.py review CANON MODE     the wall of 60 x 40 with the island (30, 20) r 6: tool 1
#                                           as check does (the walls followed for MODE parallel
#                                           only), tool 2 clear of the wall and the island as rs274
#                                           compensates it, reaching every corner of the wall.
# Each check prints "ok" or the faults.
# The seeded islands stand close to the wall and to one another, so that the levels run into them,
# they merge with one another, and the pocket falls apart into parts.
import math, os, random, sys, warnings; warnings.simplefilter('ignore')


# Cases that once went wrong, made before the seeded ones: NAME, the wall's width and height, then
# the islands. linked01: the tool went down to an island's pass inside the other island's band.
# cusp01: the band of an island r 5 (grown by 3.5) passes 0.002 from the corner (46.5, 31.5) where
# the tool centre may stand: a piece of a few thousandths there is the only place from which the
# tool clears the wall's corner, and it was lost.
KNOWN = [
    ('linked01', 55.20952248433015, 31.99753075218464,
     [(21.640194860466487, 18.490044209801237, 3.071336867345641), (36.38050689250149, 14.405568872343139, 4.976909611823124)]),
    ('cusp01', 50.0, 35.0, [(46.5 - 8.502 / math.sqrt(2), 31.5 - 8.502 / math.sqrt(2), 5.0)]),
]


def write_case(folder, name, w, h, islands):
    """The case's script; its line of cases.txt."""
    lines = ['view %g %g 1' % (w / 2, h / 2), 'add line 0 0 %r 0' % w, 'add line %r 0 %r %r' % (w, w, h),
             'add line %r %r 0 %r' % (w, h, h), 'add line 0 %r 0 0' % h]
    lines += ['add circle %r %r %r' % i for i in islands]
    lines += ['millopen MILTEST.MIL 1 20', 'press MillGoBtn', 'rclick 0 0', 'start 0x0a07', 'type 1', 'millinfo ok',
              'type 4', 'pick 0 %r 1' % (w / 2)]
    for k, (cx, cy, r) in enumerate(islands):
        lines += ['key y', 'pick %d %r %r' % (4 + k, cx, cy + r)]
    lines += ['key n', 'pocket', 'rclick 4.5 4.5', 'press MillExitBtn', 'file %s.NC' % os.path.join(os.path.abspath(folder), name)]
    with open(os.path.join(folder, name + '.zrc'), 'w') as f: f.write('\n'.join(lines) + '\n')
    return ' '.join([name, repr(w), repr(h)] + ['%r %r %r' % i for i in islands])


def make(seed, count, folder):
    rnd = random.Random(seed)
    known = [write_case(folder, *case) for case in KNOWN]
    cases = []
    while len(cases) < count:
        w, h = rnd.uniform(40, 80), rnd.uniform(30, 55)
        islands = []
        for _ in range(200):
            if len(islands) == len(cases) % 3 + 1: break
            r = rnd.uniform(2, 8)
            cx, cy = rnd.uniform(r + 1, w - r - 1), rnd.uniform(r + 1, h - r - 1)
            # Apart from the others (the command takes no island that meets another) and clear of
            # the start point in the lower left corner.
            if any(math.hypot(cx - x, cy - y) < r + q + 0.5 for x, y, q in islands): continue
            if math.hypot(cx - 4.5, cy - 4.5) < r + 4.5: continue
            islands.append((cx, cy, r))
        cases.append(write_case(folder, 'islands%02d' % len(cases), w, h, islands))
    with open(os.path.join(folder, 'cases.txt'), 'w') as f: f.write('\n'.join(known + cases) + '\n')


def tool1_faults(cut, w, h, islands, walls):
    """The faults of tool 1's cuts (cut[1]) in the wall w x h with the round islands (cx, cy, r):
    where its centre may go, the levels, material left, and with walls every wall followed."""
    from shapely.geometry import Point, box
    from shapely.ops import unary_union
    from shapely.prepared import prep
    from shapely.strtree import STRtree
    P = box(0, 0, w, h).difference(unary_union([Point(x, y).buffer(r, 256) for x, y, r in islands])).buffer(-3.5, 256)
    bad = []
    levels = sorted({round(z, 4) for z, g in cut[1] if z < 0 and g.length > 0})
    bad += [] if levels == [-4.0, -2.0] else ['T1 levels %s' % levels]
    inside = prep(P.buffer(0.002))
    bad += ['T1 cuts outside: ' + g.wkt for z, g in cut[1] if z < 0 and not inside.contains(g)][:3]
    tree = STRtree([g for z, g in cut[1] if z == -4.0])
    near = lambda q, d: any(g.distance(q) <= d for g in tree.query(box(q.x - d, q.y - d, q.x + d, q.y + d)))
    grid = (Point(i * 0.5, j * 0.5) for i in range(int(w / 0.5) + 1) for j in range(int(h / 0.5) + 1))
    bad += ['T1 leaves material at ' + q.wkt for q in grid if P.contains(q) and not near(q, 3.01)][:3]
    parts = list(getattr(P, 'geoms', [P])) if walls else []
    # Every ring at least at one point: a part a few thousandths wide is where the tool clears
    # what it reaches from nowhere else. (A part thinner than the buffer's sag may be the
    # polygons' own.)
    for ring in [ring for part in parts if not part.buffer(-0.0002).is_empty for ring in [part.exterior, *part.interiors]]:
        bad += ['T1 misses the wall at ' + q.wkt for q in (ring.interpolate(i * 0.5)
                for i in range(max(1, int(ring.length / 0.5)))) if not near(q, 0.01)][:3]
    return bad


def check(canon, w, h, islands):
    from canon_cuts import close_chords, read_cuts
    cut, bad = read_cuts(canon, close_chords)
    return bad + tool1_faults(cut, w, h, islands, True)


def review(canon, mode):
    from shapely.geometry import Point, box
    from shapely.prepared import prep
    from canon_cuts import close_chords, read_cuts
    cut, bad = read_cuts(canon, lambda sweep, radius: close_chords(sweep, radius, 32))
    bad += tool1_faults(cut, 60, 40, [(30, 20, 6)], mode == 'parallel')
    room = prep(box(0, 0, 60, 40).buffer(-4.998).difference(Point(30, 20).buffer(6, 256).buffer(4.998)))
    bad += ['T2 gouges: ' + g.wkt for z, g in cut[2] if z < 0 and not room.contains(g)][:3]
    ends = {tuple(round(c, 3) for c in g.coords[-1]) for z, g in cut[2] if z == -4.0}
    bad += ['T2 misses corner %s' % (c,) for c in [(55, 5), (55, 35), (5, 35), (5, 5), (15, 5)] if c not in ends]
    return bad


if __name__ == '__main__':
    if sys.argv[1] == 'make':
        make(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4])
        sys.exit(0)
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    if sys.argv[1] == 'review':
        bad = review(sys.argv[2], sys.argv[3])
    else:
        v = [float(t) for t in sys.argv[3:]]
        bad = check(sys.argv[2], v[0], v[1], [tuple(v[i:i + 3]) for i in range(2, len(v), 3)])
    print('\n'.join(bad) or 'ok'); sys.exit(1 if bad else 0)
