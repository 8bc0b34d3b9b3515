# What coreless passes leave, for zrcmd_coreless_pieces.sh: cores of rectangles, stars, dumbbells
# whose neck is narrower or wider than twice the finishing allowance, plates with a bite taken out
# of a side, and circles (rings), turned, from start points at the middle and off it; each program
# read by rs274 and the wire's sweep measured against the drawing (python3-shapely).
#   coreless_pieces.py make SEED COUNT DIR   writes DIR/NAME.zrc for each case (the known ones and
#                                            COUNT seeded ones) and DIR/cases.txt (one case a line)
#   coreless_pieces.py check DIR NAME...     each case's DIR/NAME/canon.txt judged; prints faults
# The wire cuts 0.3 wide (the half cut w = 0.15 the system takes for the wire's radius and offset
# together), the steps no wider than that. What stays of the core, less the start hole and what
# the wire swept, falls into pieces: a piece apart from the wall falls out (loose), one joined to
# it stays (attached). Faults, from the geometry alone:
# - a loose piece thicker than the step (thinner ones lie between two passes, where they stand
#   farther apart than the wire's cut), but inside a part of the core that the core's offset by
#   the allowance plus some steps has cut off from the part nearest the start point (README: its
#   core falls out);
# - an attached piece thicker than a hundredth beyond what no wire centre at least the allowance
#   from the wall can reach, but inside a part that the offset by the allowance alone cut off
#   (README: it is not cut);
# - a wire centre nearer the wall than the allowance.
import math, os, random, sys, warnings

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from seeded_cases import judge, thickness, write_cases
from seeded_cases import seeded as seeded_cases

warnings.simplefilter('ignore')

W = 0.15         # the wire's half cut
SLACK = 0.01

KNOWN = [
    # The rectangle 20 x 12 from its middle and from a point off it.
    dict(name='rect_middle', kind='rect', w=20, h=12, turn=0, x=0, y=0, at=[10, 6], hole=3, step=0.3, finish=0.1),
    dict(name='rect_off', kind='rect', w=20, h=12, turn=0, x=0, y=0, at=[6.5, 4.2], hole=3, step=0.3, finish=0.1),
    # A dumbbell whose neck (0.15) is narrower than twice the allowance (0.1).
    dict(name='neck_closed', kind='dumbbell', lobe=8, neck=0.15, length=6, turn=0, x=0, y=0, at=[4, 4], hole=2,
         step=0.25, finish=0.1),
    dict(name='ring_off', kind='circle', r=6, turn=0, x=0, y=0, at=[2.5, 1], hole=2, step=0.25, finish=0.1),
]


def turned(p, deg, at):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return (at[0] + c * p[0] - s * p[1], at[1] + s * p[0] + c * p[1])


def outline(case):
    """The outline's vertices in the case's own frame (a circle: None)."""
    k = case['kind']
    if k == 'rect':
        w, h = case['w'], case['h']
        return [(0, 0), (w, 0), (w, h), (0, h)]
    if k == 'dumbbell':
        a, n, l = case['lobe'], case['neck'], case['length']
        lo, hi = a / 2 - n / 2, a / 2 + n / 2
        return [(0, 0), (a, 0), (a, lo), (a + l, lo), (a + l, 0), (2 * a + l, 0), (2 * a + l, a), (a + l, a),
                (a + l, hi), (a, hi), (a, a), (0, a)]
    if k == 'bite':
        w, h, bx, bw, bd = case['w'], case['h'], case['bx'], case['bw'], case['bd']
        return [(0, 0), (bx, 0), (bx, bd), (bx + bw, bd), (bx + bw, 0), (w, 0), (w, h), (0, h)]
    if k == 'star':
        return [tuple(v) for v in case['vertices']]
    return None


def core(case):
    from shapely.geometry import Point, Polygon
    at = (case['x'], case['y'])
    if case['kind'] == 'circle':
        c = turned((0, 0), case['turn'], at)
        return Point(c).buffer(case['r'], 1024)
    return Polygon([turned(v, case['turn'], at) for v in outline(case)])


def start(case):
    return turned(case['at'], case['turn'], (case['x'], case['y']))


def script(case, folder):
    p = start(case)
    lines = ['view %r %r 1' % p]
    if case['kind'] == 'circle':
        c = turned((0, 0), case['turn'], (case['x'], case['y']))
        lines.append('add circle %r %r %r' % (c[0], c[1], case['r']))
        pick = (c[0] + case['r'], c[1])
    else:
        vs = [turned(v, case['turn'], (case['x'], case['y'])) for v in outline(case)]
        for a, b in zip(vs, vs[1:] + vs[:1]):
            lines.append('add line %r %r %r %r' % (a + b))
        pick = None
        # the nearest line whose foot from P falls well inside it
        best = None
        for i, (a, b) in enumerate(zip(vs, vs[1:] + vs[:1])):
            dx, dy = b[0] - a[0], b[1] - a[1]
            t = ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / (dx * dx + dy * dy)
            if 0.05 < t < 0.95:
                d = abs((p[0] - a[0]) * dy - (p[1] - a[1]) * dx) / math.hypot(dx, dy)
                if best is None or d < best[0]:
                    best = (d, i, ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2))
        pick = best[2] if best else ((vs[0][0] + vs[1][0]) / 2, (vs[0][1] + vs[1][1]) / 2)
        slot = best[1] if best else 0
    lines += ['fit', 'cutopen TEST.CUT 1', 'press CutGoBtn', 'rclick %r %r' % p, 'press CutCoreBtn',
              'type %r' % case['hole'], 'type %r' % case['step'], 'type %r' % case['finish'],
              'pick %d %r %r' % (0 if case['kind'] == 'circle' else slot, pick[0], pick[1]), 'rclick %r %r' % p,
              'press CutExitBtn', 'file %s' % os.path.join(os.path.abspath(folder), case['name'], case['name'] + '.NC')]
    return '\n'.join(lines) + '\n'


def seeded(rnd, index):
    kind = ('rect', 'dumbbell', 'bite', 'circle', 'star')[index % 5]
    case = dict(name='core%03d' % index, kind=kind, turn=rnd.uniform(-180, 180), x=rnd.uniform(-30, 30),
                y=rnd.uniform(-30, 30), hole=rnd.choice((1.0, 2.0, 3.0)), step=round(rnd.uniform(0.12, 0.28), 3),
                finish=rnd.choice((0.0, 0.05, 0.1, 0.2)))
    if kind == 'rect':
        case.update(w=round(rnd.uniform(6, 24), 3), h=round(rnd.uniform(5, 14), 3))
    elif kind == 'dumbbell':
        f = case['finish']
        # necks narrower and wider than twice the allowance, and wider than the start hole
        case.update(lobe=round(rnd.uniform(5, 9), 3), length=round(rnd.uniform(1, 6), 3),
                    neck=round(rnd.choice((rnd.uniform(0.05, 0.95), rnd.uniform(1.05, 1.5))) * 2 * f + rnd.choice((0, 0, 0.2, 1.0)), 3))
        if case['neck'] <= 0.02:
            case['neck'] = 0.3
    elif kind == 'bite':
        w, h = rnd.uniform(10, 20), rnd.uniform(7, 12)
        bw = rnd.uniform(0.5, w / 3)
        case.update(w=round(w, 3), h=round(h, 3), bw=round(bw, 3), bx=round(rnd.uniform(1, w - bw - 1), 3),
                    bd=round(rnd.uniform(0.3, h - 3), 3))
    elif kind == 'circle':
        case.update(r=round(rnd.uniform(1.2, 9), 3))
    else:
        n = rnd.randint(5, 9)
        angles = sorted(rnd.uniform(0, 2 * math.pi) for _ in range(n))
        if min(b - a for a, b in zip(angles, angles[1:] + [angles[0] + 2 * math.pi])) < 0.2:
            return None
        radii = [rnd.uniform(5, 12) for _ in angles]
        case['vertices'] = [(q * math.cos(a), q * math.sin(a)) for q, a in zip(radii, angles)]
    # The start hole inside the core, away from the wall; at the middle for some.
    body = core(dict(case, turn=0, x=0, y=0))
    room = body.buffer(-(case['hole'] / 2 + case['finish'] + case['step'] + 0.2))
    if room.is_empty:
        return None
    b = room.bounds
    middle = body.representative_point() if kind != 'circle' else body.centroid
    if room.contains(middle) and rnd.random() < 0.3:
        case['at'] = [middle.x, middle.y]
        return case
    from shapely.geometry import Point
    for _ in range(50):
        q = Point(rnd.uniform(b[0], b[2]), rnd.uniform(b[1], b[3]))
        if room.contains(q):
            case['at'] = [q.x, q.y]
            return case
    return None


def make(seed, count, folder):
    rnd = random.Random(seed)
    cases = [dict(c) for c in KNOWN]
    write_cases(folder, cases + seeded_cases(rnd, count, seeded), script)


def cut_off(body, p, distances):
    """The parts of the core that the offsets by these distances cut off from the part nearest P:
    their union (empty when none)."""
    from shapely.geometry import Point
    from shapely.ops import unary_union
    parts = []
    for d in distances:
        off = body.buffer(-d, 256)
        pieces = list(getattr(off, 'geoms', [off])) if not off.is_empty else []
        if len(pieces) < 2:
            continue
        near = min(pieces, key=lambda g: g.distance(Point(p)))
        # a part cut off: what of the core lies nearer that piece than the one nearest P
        for g in pieces:
            if g is not near:
                parts.append(g.buffer(d + W + SLACK, 64).intersection(body))
    return unary_union(parts) if parts else None


def check(folder, case):
    from shapely.geometry import Point
    from shapely.ops import unary_union
    from canon_cuts import feed_paths
    moves = feed_paths(os.path.join(folder, case['name'], 'canon.txt'))
    if not moves:
        return ['no cut']
    from shapely.geometry import LineString
    # The program's origin: the G92 at the start point.
    p = start(case)
    lines = [LineString([(x + p[0], y + p[1]) for x, y in m]) if m[0] != m[-1] or len(m) > 2 else Point(m[0][0] + p[0], m[0][1] + p[1])
             for m in moves]
    body = core(case)
    f, t = case['finish'], case['step']
    bad = []
    wall = body.boundary
    near = [g for g in lines if wall.distance(g) < f - 0.002]
    bad += ['a wire centre %.4f from the wall' % wall.distance(near[0])] if near else []
    swept = unary_union([g.buffer(W, 32) for g in lines])
    left = body.difference(Point(p).buffer(case['hole'] / 2, 128)).difference(swept)
    pieces = [g for g in getattr(left, 'geoms', [left]) if not g.is_empty]
    b = body.bounds
    depth = min(b[2] - b[0], b[3] - b[1]) / 2 + t
    offsets = [f + k * t for k in range(int(depth / t) + 2)]
    apart = cut_off(body, p, offsets)
    untouched = cut_off(body, p, [f]) if f > 0 else None
    reach = body.buffer(-f, 256).buffer(W, 64) if f > 0 else body
    for g in pieces:
        if g.area < 1e-4 or g.buffer(-SLACK / 2, 16).is_empty:
            continue
        loose = g.distance(wall) > 1e-6
        at = g.representative_point()
        if loose:
            # Between two passes a piece is thinner than the step: where the passes stand farther
            # apart than the wire's cut (in their sharp corners, where a narrow part ends) specks
            # fall out (README).
            if g.buffer(-(t + SLACK) / 2, 16).is_empty or (apart is not None and apart.contains(at)):
                continue
            bad.append('a loose piece %.3f thick, %.3f mm2, at (%.3f, %.3f)' % (thickness(g, 0, 20), g.area, at.x, at.y))
        else:
            excess = g.intersection(reach)
            excess = [e for e in getattr(excess, 'geoms', [excess]) if not e.is_empty and not e.buffer(-SLACK / 2, 16).is_empty]
            for e in excess:
                q = e.representative_point()
                if untouched is not None and untouched.contains(q):
                    continue
                bad.append('an attached piece %.3f thick, %.3f mm2, at (%.3f, %.3f)' % (thickness(e, 0, 20), e.area, q.x, q.y))
    return bad


if __name__ == '__main__':
    if sys.argv[1] == 'make':
        make(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4])
        sys.exit(0)
    sys.exit(judge(sys.argv[2:], check, lambda c: '%s, hole %g, step %g, finish %g' % (
        c['kind'], c['hole'], c['step'], c['finish'])))
