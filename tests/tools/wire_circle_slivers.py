# The sliver a wire circle cut without an over-cut leaves where its way in and way back meet it, for
# zrcmd_wire_circle_slivers.sh: dies and punches of circles of radius 0.35 to 5, approach points
# anywhere inside (or outside, a few millimetres off), cut to the left and the right, the post's
# compensation code on; each program read by rs274 (wire of radius 0.15) and the wire's sweep
# measured against the drawn circle (python3-shapely).
#   wire_circle_slivers.py make SEED COUNT DIR   writes DIR/NAME.zrc and DIR/cases.txt
#   wire_circle_slivers.py check DIR NAME...     prints the faults (seeded_cases.py)
# The sliver's thickness is the diameter of the largest disk in the material the wire leaves beside
# the circle (within 0.1 of it, on the waste's side); the README gives its bound: under 0.02 mm for
# circles of radius 2.5 and more, under 0.022 mm down to radius 1, under 0.03 mm down to 0.5,
# under 0.045 mm below.
import math, os, random, sys, warnings

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from seeded_cases import judge, thickness, write_cases

warnings.simplefilter('ignore')
W = 0.15


def bound(r):
    return 0.02 if r >= 2.5 else 0.022 if r >= 1 else 0.03 if r >= 0.5 else 0.045


def script(case, folder):
    c, r, p, a = case['c'], case['r'], case['p'], case['a']
    return '\n'.join(['view %r %r 1' % tuple(c), 'add circle %r %r %r' % (c[0], c[1], r), 'fit', 'cutopen T0.CUT 1',
                      'press CutGoBtn', 'rclick 0 0', 'press CutTo%s' % case['side'],
                      'press CutG4%d' % (1 if case['side'] == 'Left' else 2),
                      'pick 0 %r %r' % (c[0] - r * math.cos(a + 1), c[1] - r * math.sin(a + 1)), 'rclick %r %r' % tuple(p),
                      'press CutExitBtn',
                      'file %s' % os.path.join(os.path.abspath(folder), case['name'], case['name'] + '.NC')]) + '\n'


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
        cases.append(dict(name='circle%03d' % index, r=r, c=c, p=p, a=a, die=die, side=rnd.choice(('Left', 'Right'))))
    write_cases(folder, cases, script)


def sliver(folder, case):
    from shapely.geometry import LineString, Point
    from shapely.ops import unary_union
    from canon_cuts import feed_paths
    segs = feed_paths(os.path.join(folder, case['name'], 'canon.txt'), 64)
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
        if not g.is_empty and g.area >= 1e-7 and not g.buffer(-most / 2, 32).is_empty:
            most = thickness(g, most, 0.1, 0.0002)
    return most


def check(folder, case):
    got = sliver(folder, case)
    if got is None:
        return ['no cut']
    return ['a sliver %.4f thick' % got] if got >= bound(case['r']) else []


if __name__ == '__main__':
    if sys.argv[1] == 'make':
        make(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4])
        sys.exit(0)
    sys.exit(judge(sys.argv[2:], check, lambda c: '%s of r %.4f from (%.3f, %.3f), to the %s' % (
        'die' if c['die'] else 'punch', c['r'], c['p'][0], c['p'][1], c['side'].lower())))
