# What pockets leave uncut, for zrcmd_pocket_uncut.sh: zigzag and contour-parallel pockets of
# plain outlines (rectangles, random star polygons) and of outlines with square and round islands,
# turned through many angles, milled with no allowance; each program read by rs274 and the tool's
# sweep measured against the drawing (python3-shapely).
#   pocket_uncut.py make SEED COUNT DIR   writes DIR/NAME.zrc for each case (the known cases below
#                                         and COUNT seeded ones) and DIR/cases.txt (one case a line)
#   pocket_uncut.py check DIR NAME...     each case's DIR/NAME/canon.txt judged; prints the faults
#                                         (seeded_cases.py)
# The material the tool can reach is the pocket (outline less islands) opened by the tool radius;
# what the tool swept at the last depth is taken from it. With step-overs below twice the tool
# radius nothing may be left but hairs as wide as the program's printed digits stray (a piece into
# which a disk of a hundredth fits is a fault), and, in contour-parallel pockets, the patches the
# README names where passes meet at sharp corners: what passes following the tool's room and its
# offsets one step-over apart would leave; a cut nearer a wall than the tool radius is a fault too.
import math, os, random, sys, warnings

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from seeded_cases import judge, thickness, write_cases
from seeded_cases import seeded as seeded_cases

warnings.simplefilter('ignore')

TOOLS = {1: 3.0, 2: 5.0}  # MILTEST.MIL: tool 1 EMR-6, tool 2 EMF-10
SLACK = 0.01

# Cases that once went wrong: the rectangle 60 x 40 turned 10 degrees, zigzag, tool 2, step 5 (a
# wedge 3.4 thick under the top wall); turned 45 degrees (both side corners 2.7 thick).
KNOWN = [
    dict(name='turned10', kind='rect', w=60, h=40, turn=10, op='zigzag', tool=2, step=5.0, islands=[]),
    dict(name='turned45', kind='rect', w=60, h=40, turn=45, op='zigzag', tool=2, step=5.0, islands=[]),
]


def turned(p, deg, at=(0.0, 0.0)):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return (at[0] + c * p[0] - s * p[1], at[1] + s * p[0] + c * p[1])


def shapes(case):
    """The outline and the islands as vertex lists (islands may be ('circle', cx, cy, r))."""
    at = (case.get('x', 0.0), case.get('y', 0.0))
    if case['kind'] == 'star':
        outline = [tuple(v) for v in case['vertices']]
    else:
        w, h = case['w'], case['h']
        outline = [(0, 0), (w, 0), (w, h), (0, h)]
    outline = [turned(v, case['turn'], at) for v in outline]
    islands = []
    for isle in case['islands']:
        if isle[0] == 'circle':
            c = turned(isle[1:3], case['turn'], at)
            islands.append(('circle', c[0], c[1], isle[3]))
        else:
            islands.append([turned(v, case['turn'], at) for v in isle[1]])
    return outline, islands


def script(case, folder):
    outline, islands = shapes(case)
    cx = sum(p[0] for p in outline) / len(outline)
    cy = sum(p[1] for p in outline) / len(outline)
    lines = ['view %r %r 1' % (cx, cy)]
    for p, q in zip(outline, outline[1:] + outline[:1]):
        lines.append('add line %r %r %r %r' % (p + q))
    slot = len(outline)
    picks = []
    for isle in islands:
        if isle[0] == 'circle':
            lines.append('add circle %r %r %r' % isle[1:])
            picks.append('pick %d %r %r' % (slot, isle[1], isle[2] + isle[3]))
            slot += 1
        else:
            for p, q in zip(isle, isle[1:] + isle[:1]):
                lines.append('add line %r %r %r %r' % (p + q))
            picks.append('pick %d %r %r' % (slot, (isle[0][0] + isle[1][0]) / 2, (isle[0][1] + isle[1][1]) / 2))
            slot += len(isle)
    m = ((outline[0][0] + outline[1][0]) / 2, (outline[0][1] + outline[1][1]) / 2)
    lines += ['fit', 'millopen MILTEST.MIL 1 20', 'press MillGoBtn', 'rclick 0 0',
              'start %s' % ('0x0a08' if case['op'] == 'zigzag' else '0x0a07'), 'type %d' % case['tool'],
              'millinfo EditThick=0 EditXYStep=%r ok' % case['step'], 'type 2', 'pick 0 %r %r' % m]
    for pick in picks:
        lines += ['key y', pick]
    start = case['start']
    lines += ['key n', 'pocket', 'rclick %r %r' % tuple(start), 'press MillExitBtn',
              'file %s' % os.path.join(os.path.abspath(folder), case['name'], case['name'] + '.NC')]
    return '\n'.join(lines) + '\n'


def pocket(case):
    from shapely.geometry import Point, Polygon
    from shapely.ops import unary_union
    outline, islands = shapes(case)
    holes = [Point(i[1], i[2]).buffer(i[3], 256) if i[0] == 'circle' else Polygon(i) for i in islands]
    return Polygon(outline).difference(unary_union(holes)) if holes else Polygon(outline)


def star(rnd):
    n = rnd.randint(5, 10)
    angles = sorted(rnd.uniform(0, 2 * math.pi) for _ in range(n))
    # Vertices apart by some degrees, so that no edge is a hair.
    if min((b - a) for a, b in zip(angles, angles[1:] + [angles[0] + 2 * math.pi])) < 0.15:
        return None
    radii = [rnd.uniform(14, 40) for _ in angles]
    return [(q * math.cos(a), q * math.sin(a)) for q, a in zip(radii, angles)]


def seeded(rnd, index):
    kind = ('rect', 'star', 'isle')[index % 3]
    tool = rnd.choice((1, 2))
    r = TOOLS[tool]
    op = ('zigzag', 'parallel')[(index // 3) % 2]
    case = dict(name='case%03d' % index, kind=kind, op=op, tool=tool,
                turn=rnd.choice((0, 90, 10, 45, -30)) if rnd.random() < 0.3 else rnd.uniform(-180, 180),
                x=rnd.uniform(-50, 50), y=rnd.uniform(-50, 50), islands=[])
    # Contour-parallel passes keep patches where they meet at sharp corners above about 1.4 tool
    # radii (README).
    case['step'] = round(rnd.uniform(0.4, 1.4 if case['op'] == 'parallel' else 1.9) * r, 3)
    if kind == 'star':
        case['vertices'] = None
        while case['vertices'] is None:
            case['vertices'] = star(rnd)
    else:
        case['w'], case['h'] = round(rnd.uniform(30, 80), 3), round(rnd.uniform(20, 55), 3)
    if kind == 'isle':
        w, h = case['w'], case['h']
        for _ in range(100):
            if len(case['islands']) == 1 + index % 2:
                break
            s = rnd.uniform(2, 8)
            cx, cy = rnd.uniform(s + 1, w - s - 1), rnd.uniform(s + 1, h - s - 1)
            if any(math.hypot(cx - i[-2], cy - i[-1]) < s + i[-3] + 1 for i in case['islands']):
                continue
            if rnd.random() < 0.5:
                case['islands'].append(['circle', cx, cy, s, cx, cy])
            else:
                t = rnd.uniform(0, math.pi / 2)
                sq = [(cx + s * math.cos(t + k * math.pi / 2), cy + s * math.sin(t + k * math.pi / 2)) for k in range(4)]
                case['islands'].append(['square', sq, s, cx, cy])
        case['islands'] = [i[:4] if i[0] == 'circle' else i[:2] for i in case['islands']]
    room = pocket(case).buffer(-r - 0.05, 64)
    if room.is_empty:
        return None
    part = max(getattr(room, 'geoms', [room]), key=lambda g: g.area)
    case['start'] = list(part.representative_point().coords[0])
    return case


def make(seed, count, folder):
    rnd = random.Random(seed)
    cases = []
    for case in KNOWN:
        case = dict(case, x=0.0, y=0.0)
        room = pocket(case).buffer(-TOOLS[case['tool']], 64)
        case['start'] = list(room.centroid.coords[0])
        cases.append(case)
    write_cases(folder, cases + seeded_cases(rnd, count, seeded), script)


def level_leftover(part, r, s):
    """What contour-parallel passes one step-over apart leave of the material the tool reaches: the
    tool's room (the pocket less r) and its offsets inwards by s, 2s, ... swept along their
    outlines by the tool. Every offset is taken from the pocket itself in one buffer: an offset of
    an offset (the room's, a level's) can lose a small piece that the one offset keeps."""
    from shapely.ops import unary_union
    rings, k = [], 0
    while True:
        level = part.buffer(-r - k * s, 64)
        if level.is_empty:
            break
        rings.append(level.buffer(r, 32).difference(part.buffer(-2 * r - k * s, 64)))
        k += 1
    return part.buffer(-r, 64).buffer(r, 64).difference(unary_union(rings))


def check(folder, case):
    from shapely.ops import unary_union
    from shapely.prepared import prep
    from canon_cuts import close_chords, read_cuts
    r, s = TOOLS[case['tool']], case['step']
    cut, bad = read_cuts(os.path.join(folder, case['name'], 'canon.txt'), close_chords)
    cuts = [(z, g) for z, g in cut[case['tool']] if z < -1e-9]
    if not cuts:
        return bad + ['no cut']
    part = pocket(case)
    room = part.buffer(-r + 0.002, 64)
    inside = prep(room)
    bad += ['a cut nearer a wall than the tool radius: ' + g.wkt[:100] for z, g in cuts if not inside.contains(g)][:2]
    deepest = min(z for z, g in cuts)
    swept = unary_union([g.buffer(r, 32) for z, g in cuts if z <= deepest + 1e-9])
    reach = part.buffer(-r, 64).buffer(r, 64)
    left = reach.difference(swept)
    pieces = [g for g in getattr(left, 'geoms', [left]) if not g.buffer(-SLACK / 2, 16).is_empty]
    if case['op'] == 'parallel' and pieces:
        # Contour-parallel passes meet at sharp corners (in the room's corners, where the offsets
        # of walls and islands facing each other meet), one inside the other, and stand farther
        # apart along the corner's bisector than the step-over: patches stay there between two
        # passes where the step-over is more than twice the tool radius times the sine of half the
        # corner's angle (README). Only what passes exactly one step-over apart leave may stay.
        ideal = level_leftover(part, r, s).buffer(SLACK, 16)
        pieces = [g.difference(ideal) for g in pieces]
        pieces = [q for g in pieces for q in getattr(g, 'geoms', [g]) if not q.buffer(-SLACK / 2, 16).is_empty]
    if pieces:
        worst = max(pieces, key=lambda g: thickness(g, 0, 2 * r))
        at = worst.representative_point()
        bad.append('a piece %.3f thick (%.2f mm2) left at (%.2f, %.2f)' %
                   (thickness(worst, 0, 2 * r), worst.area, at.x, at.y))
    return bad


if __name__ == '__main__':
    if sys.argv[1] == 'make':
        make(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4])
        sys.exit(0)
    sys.exit(judge(sys.argv[2:], check, lambda c: '%s %s, turned %.2f, tool %d, step %g' % (
        c['op'], c['kind'], c['turn'], c['tool'], c['step'])))
