# The sliver a wire circle cut without an over-cut leaves where its way in and way back meet it, for
# zrcmd_wire_circle_slivers.sh: dies and punches of circles of radius 0.35 to 5, approach points
# anywhere inside (or outside, a few millimetres off), cut to the left and the right, the post's
# compensation code on; each program read by rs274 (wire of radius 0.15) and the wire's sweep
# measured against the drawn circle (python3-shapely).
#   wire_circle_slivers.py make SEED COUNT DIR   writes DIR/NAME.zrc and DIR/cases.txt
#   wire_circle_slivers.py [-v] DIR NAME...      prints the faults (and, with -v, every depth)
# The sliver's thickness is the diameter of the largest disk in the material the wire leaves beside
# the circle (within 0.1 of it, on the waste's side); the README gives its bound: under 0.02 mm for
# circles of radius 2.5 and more, under 0.022 mm down to radius 1, under 0.03 mm down to 0.5,
# under 0.045 mm below.
import json, math, os, random, re, sys, warnings

warnings.simplefilter('ignore')
W = 0.15


def bound(r):
    return 0.02 if r >= 2.5 else 0.022 if r >= 1 else 0.03 if r >= 0.5 else 0.045


def make(seed, count, folder):
    rnd = random.Random(seed)
    cases = []
    for index in range(count):
        r = round(math.exp(rnd.uniform(math.log(0.35), math.log(5))), 4)
        c = (round(rnd.uniform(-20, 20), 3), round(rnd.uniform(-20, 20), 3))
        a = rnd.uniform(0, 2 * math.pi)
        die = rnd.random() < 0.7
        d = rnd.uniform(0, 0.8) * r if die else r + rnd.uniform(0.5, 3)
        p = (c[0] + d * math.cos(a), c[1] + d * math.sin(a))
        case = dict(name='circle%03d' % index, r=r, c=c, p=p, die=die, side=rnd.choice(('Left', 'Right')))
        lines = ['view %r %r 1' % c, 'add circle %r %r %r' % (c + (r,)), 'fit', 'cutopen T0.CUT 1', 'press CutGoBtn',
                 'rclick 0 0', 'press CutTo%s' % case['side'], 'press CutG4%d' % (1 if case['side'] == 'Left' else 2),
                 'pick 0 %r %r' % (c[0] - r * math.cos(a + 1), c[1] - r * math.sin(a + 1)), 'rclick %r %r' % p,
                 'press CutExitBtn', 'file %s' % os.path.join(os.path.abspath(folder), case['name'], case['name'] + '.NC')]
        os.makedirs(os.path.join(folder, case['name']), exist_ok=True)
        with open(os.path.join(folder, case['name'] + '.zrc'), 'w') as f:
            f.write('\n'.join(lines) + '\n')
        cases.append(case)
    with open(os.path.join(folder, 'cases.txt'), 'w') as f:
        f.write('\n'.join(json.dumps(c) for c in cases) + '\n')


def depth(folder, case):
    from shapely.geometry import LineString, Point
    from shapely.ops import unary_union
    from canon_cuts import close_chords
    segs, pos = [], None
    for ln in open(os.path.join(folder, case['name'], 'canon.txt')):
        m = re.search(r'(STRAIGHT_TRAVERSE|STRAIGHT_FEED|ARC_FEED)\(([^)]*)\)', ln)
        if not m:
            continue
        k, v = m.group(1), [float(t) for t in m.group(2).split(',')]
        end = (v[0], v[1])
        if pos is not None and k != 'STRAIGHT_TRAVERSE' and end != pos:
            if k == 'ARC_FEED':
                (cx, cy), rr = v[2:4], math.hypot(pos[0] - v[2], pos[1] - v[3])
                a0, a1 = math.atan2(pos[1] - cy, pos[0] - cx), math.atan2(v[1] - cy, v[0] - cx)
                sw = ((a1 - a0) % (2 * math.pi) if v[4] > 0 else -((a0 - a1) % (2 * math.pi))) or math.copysign(2 * math.pi, v[4])
                n = close_chords(sw, rr, 64)
                segs.append([(cx + rr * math.cos(a0 + sw * i / n), cy + rr * math.sin(a0 + sw * i / n)) for i in range(n + 1)])
            else:
                segs.append([pos, end])
        pos = end
    if not segs:
        return None
    # The program's coordinates are the drawing's (the origin clicked at 0 0).
    swept = unary_union([LineString(s).buffer(W, 128) for s in segs])
    c, r = Point(case['c']), case['r']
    # The waste beside the wall, 0.1 deep: what of it the wire leaves.
    band = (c.buffer(r, 4096).difference(c.buffer(r - 0.1, 4096)) if case['die'] else
            c.buffer(r + 0.1, 4096).difference(c.buffer(r, 4096)))
    left = band.difference(swept)
    most = 0.0
    for g in getattr(left, 'geoms', [left]):
        if g.is_empty or g.area < 1e-7 or g.buffer(-most / 2, 32).is_empty:
            continue
        lo, hi = most, 0.1
        while hi - lo > 0.0002:
            mid = (lo + hi) / 2
            lo, hi = (mid, hi) if not g.buffer(-mid / 2, 32).is_empty else (lo, mid)
        most = lo
    return most


if __name__ == '__main__':
    if sys.argv[1] == 'make':
        make(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4])
        sys.exit(0)
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    verbose = sys.argv[1] == '-v'
    args = sys.argv[2:] if verbose else sys.argv[1:]
    folder = args[0]
    cases = {c['name']: c for c in (json.loads(t) for t in open(os.path.join(folder, 'cases.txt')))}
    failed = 0
    for name in args[1:]:
        c = cases[name]
        got = depth(folder, c)
        if verbose:
            print('%s r %.4f %s %s thickness %s' % (name, c['r'], 'die' if c['die'] else 'punch', c['side'], got))
        if got is None or got >= bound(c['r']):
            failed += 1
            print('%s (%s of r %.4f from (%.3f, %.3f), to the %s): %s' % (
                name, 'die' if c['die'] else 'punch', c['r'], c['p'][0], c['p'][1], c['side'].lower(),
                'no cut' if got is None else 'a sliver %.4f thick' % got))
    sys.exit(1 if failed else 0)
