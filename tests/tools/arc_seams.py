# Outlines turned through many angles, so that their arcs (drawn ones and those the offset makes)
# lie across every seam of the angles, for the command-line CAM tests:
#   arc_seams.py make SEED DIR  writes DIR/NAME.zrc and DIR/cases.txt (NAME OFFSET DIGIT FORM TOOL
#   per line, FORM "integer" for a post that writes integers of 0.001 mm, else "point"; TOOL "wire"
#   for a wire program, whose radius rs274 is to take as 0.15, else "tool")
#   arc_seams.py joints SEED DIR [POST]  the same for compensated contours whose lines and arcs
#   meet turning by less than the control's corner tolerance, from outside and from inside; with
#   POST (one of POSTS below) every case is cut with that post, else with a mix of them
#   arc_seams.py decimal IN OUT  rewrites such a program's X, Y, Z, I, J and R words in millimetres
#   with a point, as rs274 reads them
#   arc_seams.py check CANON SCRIPT OFFSET DIGIT  measures a program's tool-centre path (LinuxCNC
#   rs274's canonical calls) against the outline the script draws: cut from outside, OFFSET off
#   it; from inside (a pocket, a die: negative OFFSET), -OFFSET inside it at least
# A case draws a flower (vertices on a circle joined by lines, outward and inward arcs), an obround
# or a wavy circle of short lines, at a random centre and turn, and cuts it: milling contour without
# compensation from outside (tool 6, allowance 0.5: the path 3.5 off the outline), compensated
# contour (rs274 offsets by the tool's radius 3), spiral pocket (3.5 inside), wire punch and die
# (rs274 offsets by the wire's 0.15), with I/J and R-word posts of 2, 3 and 4 digits, with and
# without a decimal point. The path must keep its distance from the part (less the post's last
# digit three times: printed ends and centres are rounded), every move that starts and ends on the
# path must stay on it, and no arc may turn a whole circle: the outlines have none.
import math, random, re, sys

TURN = 2 * math.pi


def arc_words(a, b, sagitta):
    """'add arc' words of the arc from a to b bulging `sagitta` to the right of a->b (negative: left)."""
    c = math.dist(a, b)
    s = abs(sagitta)
    r = (c * c / 4 + s * s) / (2 * s)
    mx, my = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
    nx, ny = (b[1] - a[1]) / c, -(b[0] - a[0]) / c  # right of a->b
    k = (r - s) * (1 if sagitta < 0 else -1)  # the centre lies away from the bulge
    cx, cy = mx + k * nx, my + k * ny
    ta, tb = math.atan2(a[1] - cy, a[0] - cx), math.atan2(b[1] - cy, b[0] - cx)
    # to the right of a->b the arc runs counter-clockwise from a to b, to the left from b to a
    start, end = (ta, tb) if sagitta > 0 else (tb, ta)
    if end < start: end += TURN
    return 'add arc %r %r %r %r %r' % (cx, cy, r, start, end)


def flower(rng, cx, cy, turn):
    n = rng.randint(6, 12)
    pts = [(cx + 40 * math.cos(turn + TURN * k / n), cy + 40 * math.sin(turn + TURN * k / n)) for k in range(n)]
    lines = []
    for k in range(n):
        a, b = pts[k], pts[(k + 1) % n]
        kind = rng.choice(('line', 'out', 'in'))
        if kind == 'line': lines.append('add line %r %r %r %r' % (a + b))
        else: lines.append(arc_words(a, b, rng.uniform(0.5, 3.0) * (1 if kind == 'out' else -1)))
    return lines


def obround(rng, cx, cy, turn):
    """Two half circles joined by lines: near a half circle a rounded end moves an R word's centre far."""
    length, r = rng.uniform(10, 40), rng.uniform(8, 15)
    c, s = math.cos(turn), math.sin(turn)
    at = lambda x, y: (cx + x * c - y * s, cy + x * s + y * c)
    return ['add line %r %r %r %r' % (at(-length / 2, -r) + at(length / 2, -r)),
            'add arc %r %r %r %r %r' % (at(length / 2, 0) + (r, turn - math.pi / 2, turn + math.pi / 2)),
            'add line %r %r %r %r' % (at(length / 2, r) + at(-length / 2, r)),
            'add arc %r %r %r %r %r' % (at(-length / 2, 0) + (r, turn + math.pi / 2, turn + 3 * math.pi / 2))]


def wavy(rng, cx, cy, turn):
    n = 400
    pts = [(cx + (60 + 1.5 * math.sin(8 * t)) * math.cos(t + turn), cy + (60 + 1.5 * math.sin(8 * t)) * math.sin(t + turn))
           for t in (TURN * i / n for i in range(n))]
    return ['add line %r %r %r %r' % (a + b) for a, b in zip(pts, pts[1:] + pts[:1])]


def fillets(rng, cx, cy, turn):
    """A regular polygon whose corners are rounded by arcs whose centres lie a hair nearer the corner
    than the tangent ones: the lines meet the arcs turning by 0.005 to 0.045 radians, less than the
    control's corner tolerance."""
    n = rng.randint(5, 9)
    corners = [(cx + 40 * math.cos(turn + TURN * k / n), cy + 40 * math.sin(turn + TURN * k / n)) for k in range(n)]
    half = math.pi / n  # half the turn at a corner
    ends = []
    for k, v in enumerate(corners):
        f, kink = rng.uniform(6, 14), rng.uniform(0.005, 0.045)  # f at least the tool's diameter
        # the centre on the bisector, where the circle meets the edges at the angle `kink`
        d = (f * math.cos(kink)) / math.cos(half)
        to_centre = (cx - v[0], cy - v[1])
        u = (to_centre[0] / 40, to_centre[1] / 40)
        c = (v[0] + d * u[0], v[1] + d * u[1])
        a0 = math.atan2(-u[1], -u[0])  # from the centre towards the corner
        ends.append((c, f, a0 - (half + kink), a0 + (half + kink)))
    lines = []
    for k in range(n):
        c, f, s, e = ends[k]
        c2, f2, s2, _ = ends[(k + 1) % n]
        lines.append('add arc %r %r %r %r %r' % (c[0], c[1], f, s, e))
        p = (c[0] + f * math.cos(e), c[1] + f * math.sin(e))
        q = (c2[0] + f2 * math.cos(s2), c2[1] + f2 * math.sin(s2))
        lines.append('add line %r %r %r %r' % (p + q))
    # an edge first, to be picked: from inside, an arc's span seen from its centre holds no point
    # far enough in
    return lines[1:] + lines[:1]


def near_circle(rng, cx, cy, turn):
    """A circle of radius 40 drawn as arcs between points on it, each bulging a little more or less
    than the circle: neighbouring arcs meet turning by up to about 0.04 radians either way."""
    n = rng.randint(8, 14)
    pts = [(cx + 40 * math.cos(turn + TURN * k / n), cy + 40 * math.sin(turn + TURN * k / n)) for k in range(n)]
    lines = []
    for k in range(n):
        a, b = pts[k], pts[(k + 1) % n]
        chord = math.dist(a, b)
        sag = 40 - math.sqrt(40 * 40 - chord * chord / 4)
        # counter-clockwise round the centre, the bulge lies to the right of a->b
        lines.append(arc_words(a, b, sag * rng.uniform(0.6, 1.4)))
    return lines


JOINT_POSTS = [('M.MIL', 0.001), ('M.MIL', 0.001), ('MRI.MIL', 0.001), ('MRI.MIL', 0.001), ('MR.MIL', 0.001),
               ('M.MIL', 0.001), ('MR2.MIL', 0.01), ('MR4.MIL', 0.0001)]
# The milling posts and their last digits: I/J words (M, MJ2, MJ4) or R words (MR...), 2, 3 or 4
# digits, integers of 0.001 mm (ending in I) or numbers with a point.
POSTS = {'M.MIL': 0.001, 'MJ2.MIL': 0.01, 'MJ4.MIL': 0.0001, 'MR.MIL': 0.001, 'MR2.MIL': 0.01, 'MR4.MIL': 0.0001,
         'MRI.MIL': 0.001}


def make_joints(seed, folder, chosen=None):
    """Compensated contours from outside and from inside, cut to the left with G41 and to the right
    with G42, of rounded polygons and near circles whose lines and arcs meet turning by less than
    the control's corner tolerance; with every post in turn, or with the one given."""
    if chosen is not None and chosen not in POSTS:
        chosen = chosen if chosen.endswith('.MIL') else chosen + '.MIL'
        if chosen not in POSTS:
            sys.exit('unknown post %s (one of %s)' % (chosen, ', '.join(sorted(POSTS))))
    rng = random.Random(seed)
    cases = []
    for i in range(8):
        shape = (fillets, near_circle)[i % 2]
        inside = i // 2 % 2 == 1
        far = i >= 4
        cx, cy = (rng.uniform(-500, 500), rng.uniform(-500, 500)) if far else (rng.uniform(-20, 20), rng.uniform(-20, 20))
        lines = shape(rng, cx, cy, rng.uniform(0, TURN))
        (px, py), approach = pick_and_approach(lines[0], (cx, cy), -20 if inside else 15)
        post, digit = (chosen, POSTS[chosen]) if chosen else JOINT_POSTS[i]
        name = 'joint%02d' % i
        side = ['press MillToRight', 'press MillG42'] if i % 8 >= 4 else ['press MillToLeft', 'press MillG41']
        job = ['millopen %s 1 20' % post, 'press MillGoBtn', 'rclick 0 0'] + side + ['start 0x0a04', 'type 1', 'millinfo ok',
               'type 5', 'pick 0 %r %r' % (px, py), 'rclick %r %r' % approach, 'press MillExitBtn']
        with open('%s/%s.zrc' % (folder, name), 'w') as f:
            f.write('\n'.join(['view 0 0 1'] + lines + ['fit'] + job + ['file %s.NC' % name]) + '\n')
        cases.append('%s %r %r %s tool' % (name, -3.0 if inside else 3.0, digit, 'integer' if post[-5] == 'I' else 'point'))
    with open(folder + '/cases.txt', 'w') as f: f.write('\n'.join(cases) + '\n')


def pick_and_approach(first, centre, away):
    """A point on the first element and an approach point `away` outside it (inside when
    negative): along the first line's normal, or from the middle of the first arc away from the
    outline's centre."""
    w = first.split()
    if w[1] == 'arc':
        cx, cy, r, s, e = map(float, w[2:7])
        p = (cx + r * math.cos((s + e) / 2), cy + r * math.sin((s + e) / 2))
        d = math.dist(p, centre)
        return p, (p[0] + away * (p[0] - centre[0]) / d, p[1] + away * (p[1] - centre[1]) / d)
    a, b = tuple(map(float, w[2:4])), tuple(map(float, w[4:6]))
    p, d = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2), math.dist(a, b)
    return p, (p[0] + away * (b[1] - a[1]) / d, p[1] - away * (b[0] - a[0]) / d)


# The jobs: operation, offset of the tool centre from the outline (inside when negative; rs274 takes
# the wire's radius as 0.15, a milling tool's as 3), how far outside the approach point lies (inside
# when negative; the pocket's start point).
JOBS = [('0x0a03', 3.5, 15), ('wire', 0.15, 15), ('0x0a04', 3.0, 15), ('wire', -0.15, -5), ('0x0a07', -3.5, -6)]
MILL_POSTS = [('M.MIL', 0.001), ('MR.MIL', 0.001), ('MR2.MIL', 0.01), ('MR4.MIL', 0.0001), ('MRI.MIL', 0.001)]
WIRE_POSTS = [('W.CUT', 0.001), ('WR.CUT', 0.001), ('WR2.CUT', 0.01), ('WR4.CUT', 0.0001), ('WRI.CUT', 0.001)]


def make(seed, folder):
    rng = random.Random(seed)
    # turns on the seams of the angles, just either side of them, and anywhere
    turns = [q * math.pi / 4 + e for q in range(8) for e in (0, 1e-9, -1e-9)] + [rng.uniform(0, TURN) for _ in range(11)]
    cases = []
    for i, turn in enumerate(turns):
        operation, offset, away = JOBS[i % len(JOBS)]
        # (the posts ending in I write integers of 0.001 mm)
        post, digit = (WIRE_POSTS if operation == 'wire' else MILL_POSTS)[i // len(JOBS) % 5]
        shape = (flower, obround, wavy)[i % 3]
        far = rng.random() < 0.3
        cx, cy = (rng.uniform(-500, 500), rng.uniform(-500, 500)) if far else (rng.uniform(-20, 20), rng.uniform(-20, 20))
        lines = shape(rng, cx, cy, turn)
        (px, py), approach = pick_and_approach(lines[0], (cx, cy), away)
        name = 'seam%02d' % i
        if operation == 'wire':
            job = ['cutopen %s 1' % post, 'press CutGoBtn', 'rclick 0 0', 'pick 0 %r %r' % (px, py),
                   'rclick %r %r' % approach, 'press CutExitBtn']
        else:
            if operation == '0x0a07':  # the pocket's walk starts from the pick, a hair inside an arc
                px, py = pick_and_approach(lines[0], (cx, cy), -0.05)[1]
            start = (['key n'] if operation == '0x0a07' else []) + ['rclick %r %r' % approach]
            job = ['millopen %s 1 20' % post, 'press MillGoBtn', 'rclick 0 0', 'start ' + operation, 'type 1',
                   'millinfo ok', 'type 5', 'pick 0 %r %r' % (px, py)] + start + ['press MillExitBtn']
        with open('%s/%s.zrc' % (folder, name), 'w') as f:
            f.write('\n'.join(['view 0 0 1'] + lines + ['fit'] + job + ['file %s.NC' % name]) + '\n')
        cases.append('%s %r %r %s %s' % (name, offset, digit, 'integer' if post[-5] == 'I' else 'point',
                                          'wire' if operation == 'wire' else 'tool'))
    with open(folder + '/cases.txt', 'w') as f: f.write('\n'.join(cases) + '\n')


def outline_points(script):
    """The outline the script draws, its elements in the order drawn, as a closed ring of points
    (arcs in steps of 0.02 mm or less)."""
    from shapely.geometry import LinearRing
    pieces = []
    for w in (ln.split() for ln in open(script)):
        if w[:2] == ['add', 'line']: pieces.append([tuple(map(float, w[2:4])), tuple(map(float, w[4:6]))])
        elif w[:2] == ['add', 'arc']:
            cx, cy, r, s, e = map(float, w[2:7])
            n = max(16, int((e - s) * r / 0.02))
            pieces.append([(cx + r * math.cos(s + (e - s) * k / n), cy + r * math.sin(s + (e - s) * k / n))
                           for k in range(n + 1)])
    # each element the way round that starts where the last one ended
    if math.dist(pieces[0][0], pieces[1][0]) < 1e-6 or math.dist(pieces[0][0], pieces[1][-1]) < 1e-6:
        pieces[0].reverse()
    ring = list(pieces[0])
    for p in pieces[1:]:
        ring += (p if math.dist(p[0], ring[-1]) <= math.dist(p[-1], ring[-1]) else p[::-1])[1:]
    return LinearRing(ring)


def check(canon, script, offset, digit):
    from shapely.geometry import Point, Polygon
    from shapely.prepared import prep
    ring = outline_points(script)
    part = Polygon(ring)
    inside = prep(part)
    bad, pos, moves, circles = [], None, 0, 0
    # A wire program cuts at Z 0; a milling program below it.
    text = open(canon).read()
    wire = not re.search(r'STRAIGHT_FEED\([^,]*,[^,]*, -', text)
    # Printed ends and centres are rounded to the last digit. Where the offsets of the rounded
    # elements meet nearly tangent, rs274's compensation finds their corner up to 0.002 further on.
    tol = max(3 * digit, 0.002 if 'cutter radius compensation on' in text else 0) + 1e-6

    def signed(p):
        d = ring.distance(Point(p))
        return -d if inside.contains(Point(p)) else d

    for ln in open(canon):
        m = re.search(r'(STRAIGHT_TRAVERSE|STRAIGHT_FEED|ARC_FEED)\(([^)]*)\)', ln)
        if not m: continue
        k, v = m.group(1), [float(t) for t in m.group(2).split(',')]
        if pos is None or k == 'STRAIGHT_TRAVERSE':
            pos = tuple(v[:3])
            continue
        if k == 'ARC_FEED':
            end, (cx, cy), turns = (v[0], v[1], v[5]), v[2:4], int(v[4])
            r = math.hypot(pos[0] - cx, pos[1] - cy)
            a0, a1 = math.atan2(pos[1] - cy, pos[0] - cx), math.atan2(v[1] - cy, v[0] - cx)
            sweep = (a1 - a0) % TURN if turns > 0 else -((a0 - a1) % TURN)
            if math.isclose(end[0], pos[0], abs_tol=1e-9) and math.isclose(end[1], pos[1], abs_tol=1e-9):
                sweep = math.copysign(TURN, turns)
            if abs(sweep) > TURN - 1e-6:
                circles += 1
                bad.append('a whole circle: ' + ln.strip()[:100])
            n = max(8, int(abs(sweep) * r / 0.25))
            pts = [(cx + r * math.cos(a0 + sweep * i / n), cy + r * math.sin(a0 + sweep * i / n)) for i in range(n + 1)]
        else:
            end = tuple(v[:3])
            n = max(1, int(math.dist(pos[:2], end[:2]) / 0.25))
            pts = [(pos[0] + (end[0] - pos[0]) * i / n, pos[1] + (end[1] - pos[1]) * i / n) for i in range(n + 1)]
        if wire or min(pos[2], end[2]) < 0:  # a cut
            moves += 1
            d = [signed(p) for p in pts]
            if offset < 0 and max(d) > offset + tol:  # cut from inside: into the wall
                bad.append('%.4f into the wall: %s' % (max(d) - offset, ln.strip()[:100]))
            elif offset > 0 and min(d) < offset - tol:
                bad.append('%.4f into the part: %s' % (offset - min(d), ln.strip()[:100]))
            elif abs(d[0] - offset) <= tol and abs(d[-1] - offset) <= tol and max(abs(e - offset) for e in d) > tol:
                bad.append('%.4f off the path: %s' % (max(abs(e - offset) for e in d), ln.strip()[:100]))
        pos = end
    if moves < 8: bad.append('only %d cutting moves' % moves)
    return bad[:4]


if __name__ == '__main__':
    if sys.argv[1] == 'make':
        make(int(sys.argv[2]), sys.argv[3])
    elif sys.argv[1] == 'joints':
        make_joints(int(sys.argv[2]), sys.argv[3], sys.argv[4] if len(sys.argv) > 4 else None)
    elif sys.argv[1] == 'decimal':
        text = open(sys.argv[2]).read()
        text = re.sub(r'(?<=[XYZIJR])(-?[0-9]+)(?![0-9.])', lambda m: repr(int(m.group(1)) / 1000), text)
        open(sys.argv[3], 'w').write(text)
    else:
        faults = check(sys.argv[2], sys.argv[3], float(sys.argv[4]), float(sys.argv[5]))
        print('\n'.join(faults) or 'ok')
        sys.exit(1 if faults else 0)
