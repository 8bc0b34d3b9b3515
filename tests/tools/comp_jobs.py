# Compensated contour jobs for zrcmd and their judges, for zrcmd_comp_review.sh:
#   comp_jobs.py make SEED COUNT FOLDER    writes FOLDER/NAME.zrc and FOLDER/NAME.json for each job
#   comp_jobs.py besides FOLDER            the same for the table of jobs with more drawn than the outline
#   comp_jobs.py pieces SEED COUNT FOLDER  only the outlines with elements drawn in pieces (S jobs)
#   comp_jobs.py hairs SEED COUNT FOLDER   open chains with a hair at their concave joints (H jobs)
#   comp_jobs.py firsts SEED COUNT FOLDER  open chains whose first element is a hair long (E jobs;
#                                          posts M<digits>1<R words>0.MIL, made by `posts`)
#   comp_jobs.py rooms SEED COUNT FOLDER   circles approached from inside near their wall (C jobs;
#                                          posts M<digits>1<R words><lead-out>.MIL, made by `posts`)
#   comp_jobs.py posts SOURCE FOLDER       the posts of every form of numbers, from SOURCE's M.MIL
#   comp_jobs.py judge JSON CANON TRANSCRIPT   prints what is wrong with one job's outcome (nothing: ok)
# A job draws a part (rectangle, rounded plate, circle, slot, polygon with fillets; turned through
# any angle and placed near or far from the origin) or a run of a part's elements as an open chain,
# picks an element, gives an approach point outside or inside (at random, near a corner, on an
# edge's extension) and mills it with cutter compensation (tool 1 of diameter 6 or 2 of 10),
# cutting to the left with G41 or to the right with G42, and now and then with the sides switched.
# Its outcome is judged from the geometry: refused with a message and no move, or cut with every
# cut at least the tool radius from the part (from the chain) and the whole of the part's offset
# run. Beside them (W jobs), wavy circles of many short lines and flowers of lines and shallow arcs,
# approached from well outside: a user expects the wavy circles cut, and their refusal is a fault;
# and (F jobs) gears whose roots are rounded just above or below the tool radius and flowers whose
# joints barely turn. A flower or gear is to be cut where the geometry says the tool can follow it
# (follows: no concave arc up to the tool radius, and beside every element a place the tool fits),
# and refused where it cannot. S jobs draw gears, stars and polygons with lines and arcs in pieces
# (a line in collinear lines, an arc in arcs of its circle), the joints near corners, cut from
# outside or inside: judged by follows as the outline of the whole elements.
import json, math, random, re, sys, warnings
warnings.simplefilter("ignore")
from shapely.geometry import Point, Polygon, LineString, MultiLineString, box
from shapely.prepared import prep
from shapely.strtree import STRtree

REFUSALS = ['アプローチ位置 が 近すぎます。', '工具が干渉します。', '工具半径より小さい円弧があります。',
            '工具径より狭い箇所があります。', 'アプローチ点 を 変更して下さい。', '輪郭が交差しています']


def fillet_polygon(pts, radii):
    """Lines and arcs (ccw) of a ccw polygon whose corners are rounded by the radii (0: sharp)."""
    n, cuts = len(pts), []
    for i in range(n):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % n]
        a = (p0[0] - p1[0], p0[1] - p1[1]); b = (p2[0] - p1[0], p2[1] - p1[1])
        la, lb = math.hypot(*a), math.hypot(*b)
        ua, ub = (a[0] / la, a[1] / la), (b[0] / lb, b[1] / lb)
        angle = math.acos(max(-1, min(1, ua[0] * ub[0] + ua[1] * ub[1])))
        f = radii[i]
        d = f / math.tan(angle / 2) if f > 0 else 0
        d = min(d, 0.45 * la, 0.45 * lb)
        f = d * math.tan(angle / 2)
        cuts.append((d, f, ua, ub, angle))
    elements = []
    for i in range(n):
        p1, p2 = pts[i], pts[(i + 1) % n]
        d1, f1, _, ub1, _ = cuts[i]
        d2, _, ua2, _, _ = cuts[(i + 1) % n]
        s = (p1[0] + d1 * ub1[0], p1[1] + d1 * ub1[1]); e = (p2[0] + d2 * ua2[0], p2[1] + d2 * ua2[1])
        elements.append(('line', s, e))
        d, f, ua, ub, angle = cuts[(i + 1) % n]
        if f > 1e-6:
            bis = (ua[0] + ub[0], ua[1] + ub[1]); lb = math.hypot(*bis)
            cross = ua[0] * ub[1] - ua[1] * ub[0]  # convex corner of a ccw polygon: cross < 0
            c = (p2[0] + bis[0] / lb * f / math.sin(angle / 2), p2[1] + bis[1] / lb * f / math.sin(angle / 2))
            t1, t2 = e, (p2[0] + d * ub[0], p2[1] + d * ub[1])
            a1, a2 = math.atan2(t1[1] - c[1], t1[0] - c[0]), math.atan2(t2[1] - c[1], t2[0] - c[0])
            elements.append(('arc', c, f, a1, a2) if cross < 0 else ('arc', c, f, a2, a1))
    return elements


def shape(rng):
    kind = rng.choice(['rectangle', 'plate', 'circle', 'slot', 'polygon', 'polygon'])
    if kind == 'rectangle':
        w, h = rng.uniform(8, 80), rng.uniform(8, 60)
        return kind, fillet_polygon([(0, 0), (w, 0), (w, h), (0, h)], [0] * 4)
    if kind == 'plate':
        w, h = rng.uniform(20, 80), rng.uniform(20, 60)
        return kind, fillet_polygon([(0, 0), (w, 0), (w, h), (0, h)], [rng.uniform(1, 12)] * 4)
    if kind == 'circle':
        return kind, [('circle', (0, 0), rng.choice([rng.uniform(4, 40), rng.uniform(5, 13)]))]
    if kind == 'slot':
        l, r = rng.uniform(10, 60), rng.uniform(3, 15)
        return kind, [('line', (0, -r), (l, -r)), ('arc', (l, 0), r, -math.pi / 2, math.pi / 2),
                      ('line', (l, r), (0, r)), ('arc', (0, 0), r, math.pi / 2, 3 * math.pi / 2)]
    n = rng.randint(3, 7)
    angles = sorted(rng.uniform(0, 2 * math.pi) for _ in range(n))
    pts = [(rng.uniform(15, 45) * math.cos(a), rng.uniform(15, 45) * math.sin(a)) for a in angles]
    if Polygon(pts).area < 50 or not Polygon(pts).is_valid: return shape(rng)
    return kind, fillet_polygon(pts, [rng.choice([0, rng.uniform(1, 4), rng.uniform(5, 15)]) for _ in range(n)])


def moved(elements, turn, dx, dy):
    c, s = math.cos(turn), math.sin(turn)
    at = lambda p: (p[0] * c - p[1] * s + dx, p[0] * s + p[1] * c + dy)
    out = []
    for e in elements:
        if e[0] == 'line': out.append(('line', at(e[1]), at(e[2])))
        elif e[0] == 'arc': out.append(('arc', at(e[1]), e[2], e[3] + turn, e[4] + turn))
        else: out.append(('circle', at(e[1]), e[2]))
    return out


def point_on(e, t):
    if e[0] == 'line': return (e[1][0] + t * (e[2][0] - e[1][0]), e[1][1] + t * (e[2][1] - e[1][1]))
    if e[0] == 'circle': a = 2 * math.pi * t
    else: a = e[3] + t * ((e[4] if e[4] > e[3] else e[4] + 2 * math.pi) - e[3])
    return (e[1][0] + e[2] * math.cos(a), e[1][1] + e[2] * math.sin(a))


def outline_points(elements):
    """The chain's points, arcs in chords of 0.02 at most, each element's points in the order the
    chain runs (an arc's points run clockwise where the chain runs that way)."""
    pts = []
    for k, e in enumerate(elements):
        if e[0] == 'line': run = [tuple(e[1]), tuple(e[2])]
        else:
            a0, a1 = (e[3], e[4]) if e[0] == 'arc' else (0, 2 * math.pi)
            a1 = a1 if a1 > a0 else a1 + 2 * math.pi
            n = max(8, int((a1 - a0) * e[2] / 0.02))
            run = [(e[1][0] + e[2] * math.cos(a0 + (a1 - a0) * k / n), e[1][1] + e[2] * math.sin(a0 + (a1 - a0) * k / n))
                   for k in range(n + 1)]
        if pts and math.dist(pts[-1], run[-1]) < math.dist(pts[-1], run[0]): run.reverse()
        if k == 1 and min(math.dist(pts[0], run[0]), math.dist(pts[0], run[-1])) < min(math.dist(pts[-1], run[0]), math.dist(pts[-1], run[-1])):
            pts.reverse()  # the first element runs the other way round the chain
            if math.dist(pts[-1], run[-1]) < math.dist(pts[-1], run[0]): run.reverse()
        # consecutive elements share their joint: one point there, as two a hair apart would make a
        # spike (a step back along the last edge) that shapely reads as the ring crossing itself
        pts += run[1:] if pts and math.dist(pts[-1], run[0]) < 1e-6 else run
    if len(elements) > 1 and len(pts) > 2 and 0 < math.dist(pts[0], pts[-1]) < 1e-6:
        pts[-1] = pts[0]
    return pts


def outline_polygon(elements):
    return Polygon(outline_points(elements)).buffer(0)


def drawn(el):
    """The zrcmd line that draws an element."""
    if el[0] == 'line': return 'add line %.6f %.6f %.6f %.6f' % (*el[1], *el[2])
    if el[0] == 'arc':
        s, t = el[3] % (2 * math.pi), el[4] % (2 * math.pi)
        return 'add arc %.6f %.6f %.6f %.9f %.9f' % (*el[1], el[2], s, t if t > s else t + 2 * math.pi)
    return 'add circle %.6f %.6f %.6f' % (*el[1], el[2])


# The names of the scripts a share of the random suite writes (None: all). The makers draw every job
# from their streams as ever, so that a job is the same whatever the share, and write, and work out
# what must come of, only the jobs wanted.
WANTED = None


def wanted(name):
    return WANTED is None or name in WANTED


def suite_names(count):
    """The random suite's script names in the order of their names (as the shell lists them)."""
    more = max(4, count // 8)
    return sorted(['J%03d' % j for j in range(count)] + ['%s%03d' % (k, j) for k in 'WFS' for j in range(more)])


def make(seed, count, folder):
    rng = random.Random(seed)
    for j in range(count):
        kind, base = shape(rng)
        chain = kind != 'circle' and rng.random() < 0.25
        if chain:  # a run of the outline's elements, milled as an open chain
            k, m = rng.choice([q for q in range(len(base)) if base[q][0] == 'line']), rng.randint(1, len(base) - 1)
            base = [base[(k + q) % len(base)] for q in range(m)]
        turn = rng.uniform(0, 2 * math.pi)
        far = rng.random() < 0.4
        dx, dy = (rng.uniform(-3000, 3000), rng.uniform(-3000, 3000)) if far else (rng.uniform(-20, 20), rng.uniform(-20, 20))
        elements = moved(base, turn, dx, dy)
        tool = rng.choice([1, 2])
        r = 3 if tool == 1 else 5
        part = outline_polygon(elements) if not chain else LineString(outline_points(elements)).buffer(1e-3)
        i = rng.randrange(len(elements))
        e = elements[i]
        where = rng.random()
        t = rng.choice([rng.uniform(0.02, 0.2), rng.uniform(0.8, 0.98)]) if where < 0.3 else rng.uniform(0.05, 0.95)
        s = point_on(e, t)
        # The normal at S pointing out of the part.
        q = point_on(e, min(t + 1e-4, 1)) if e[0] != 'line' or t < 1 else s
        tx, ty = (e[2][0] - e[1][0], e[2][1] - e[1][1]) if e[0] == 'line' else (-(s[1] - e[1][1]), s[0] - e[1][0])
        ln = math.hypot(tx, ty); nx, ny = ty / ln, -tx / ln
        if not chain and part.contains(Point(s[0] + 0.01 * nx, s[1] + 0.01 * ny)): nx, ny = -nx, -ny
        inside = rng.random() < 0.35
        distance = rng.choice([rng.uniform(r * 1.01, r * 1.5), rng.uniform(r * 1.5, 4 * r), rng.uniform(4 * r, 12 * r)])
        sign = -1 if inside else 1
        a = (s[0] + sign * distance * nx, s[1] + sign * distance * ny)
        if e[0] == 'line' and rng.random() < 0.15:  # on the edge's extension beyond its end
            ux, uy = tx / ln, ty / ln
            a = (e[2][0] + ux * distance + 0.01 * nx, e[2][1] + uy * distance + 0.01 * ny)
        # An open chain (which starts with a line) is picked at its first element, and the cut goes
        # the way the chain runs: A on the left of that line when cutting to the left.
        left = rng.random() < 0.5
        if chain:
            (x1, y1), (x2, y2) = elements[0][1], elements[0][2]
            left = (x2 - x1) * (a[1] - y1) - (y2 - y1) * (a[0] - x1) > 0
        agree = rng.random() < 0.85
        g41 = left if agree else not left
        if chain: i, e = 0, elements[0]
        pick = point_on(e, 0.5 if e[0] != 'circle' else 0.25)
        lines = ['view 0 0 1'] + [drawn(el) for el in elements]
        name = 'J%03d' % j
        if not wanted(name): continue
        lines += ['fit', 'millopen M.MIL 1 20', 'press MillGoBtn', 'rclick 0 0',
                  'press MillToLeft' if left else 'press MillToRight', 'press MillG41' if g41 else 'press MillG42',
                  'start 0x0a05' if chain else 'start 0x0a04', 'type %d' % tool, 'millinfo ok', 'type 5', 'pick %d %.6f %.6f' % (i, *pick),
                  'rclick %.6f %.6f' % a, 'press MillExitBtn', 'file %s.NC' % name]
        open('%s/%s.zrc' % (folder, name), 'w').write('\n'.join(lines) + '\n')
        json.dump({'kind': kind, 'open': chain, 'elements': elements, 'tool': tool, 'r': r, 'approach': a, 'left': left, 'g41': g41},
                  open('%s/%s.json' % (folder, name), 'w'))
    make_outline_jobs(seed, max(4, count // 8), folder)
    make_fit_jobs(seed, max(4, count // 8), folder)
    make_split_jobs(seed, max(4, count // 8), folder)


def wavy_or_flower(rng):
    """A wavy circle of many short lines (its joints turn a little either way, too little for the
    control to count them as corners; its hollows much wider than either tool) or a flower of lines and shallow arcs bulging out and in, ccw."""
    if rng.random() < 0.6:
        # hollows of radius big / 0.6 at least; joints turning 0.034 at most, well below a corner
        # (the control runs through such joints unrounded, which takes r (1 - cos turn) off)
        n, big, waves = rng.randint(480, 560), rng.uniform(40, 70), rng.randint(5, 10)
        amplitude = rng.uniform(1.2, 1.6) * big / waves ** 2
        radius = lambda t: big + amplitude * math.sin(waves * t)
        pts = [(radius(t) * math.cos(t), radius(t) * math.sin(t)) for t in (2 * math.pi * k / n for k in range(n))]
        return 'wavy', [('line', p, q) for p, q in zip(pts, pts[1:] + pts[:1])]
    n = rng.randint(6, 12)
    pts = [(40 * math.cos(2 * math.pi * k / n), 40 * math.sin(2 * math.pi * k / n)) for k in range(n)]
    elements = []
    for p, q in zip(pts, pts[1:] + pts[:1]):
        kind = rng.choice(('line', 'out', 'in'))
        if kind == 'line':
            elements.append(('line', p, q)); continue
        c, bulge = math.dist(p, q), rng.uniform(0.5, 3.0)
        r = (c * c / 4 + bulge * bulge) / (2 * bulge)
        nx, ny = (q[1] - p[1]) / c, -(q[0] - p[0]) / c  # right of p->q: out of the flower
        k = (r - bulge) * (-1 if kind == 'out' else 1)
        cx, cy = (p[0] + q[0]) / 2 + k * nx, (p[1] + q[1]) / 2 + k * ny
        ta, tb = math.atan2(p[1] - cy, p[0] - cx), math.atan2(q[1] - cy, q[0] - cx)
        elements.append(('arc', (cx, cy), r, ta, tb) if kind == 'out' else ('arc', (cx, cy), r, tb, ta))
    return 'flower', elements


def make_outline_jobs(seed, count, folder):
    """Wavy circles, which a user expects cut, and flowers, cut or refused as the geometry says."""
    rng = random.Random('%d outlines' % seed)
    for j in range(count):
        kind, base = wavy_or_flower(rng)
        turn = rng.uniform(0, 2 * math.pi)
        dx, dy = (rng.uniform(-3000, 3000), rng.uniform(-3000, 3000)) if rng.random() < 0.4 else (rng.uniform(-20, 20), rng.uniform(-20, 20))
        elements = moved(base, turn, dx, dy)
        tool = rng.choice([1, 2])
        fits = True if kind == 'wavy' or not wanted('W%03d' % j) else follows(elements, 3 if tool == 1 else 5, True)
        write_outline_job('W%03d' % j, kind, elements, tool, rng, folder, fits)


def element_length(e):
    return math.dist(e[1], e[2]) if e[0] == 'line' else e[2] * ((e[4] - e[3]) % (2 * math.pi) if e[0] == 'arc' else 2 * math.pi)


def outward_normal(part, e, pick):
    if e[0] == 'line':
        d = math.dist(e[1], e[2]); nx, ny = (e[2][1] - e[1][1]) / d, -(e[2][0] - e[1][0]) / d
    else:
        d = math.dist(pick, e[1]); nx, ny = (pick[0] - e[1][0]) / d, (pick[1] - e[1][1]) / d
    return (-nx, -ny) if part.contains(Point(pick[0] + 0.01 * nx, pick[1] + 0.01 * ny)) else (nx, ny)


def write_outline_job(name, kind, elements, tool, rng, folder, fits, joints=False, inside=False):
    """A compensated cut round the closed outline from outside, approached from 10 to 25 mm along the
    normal at the picked element's middle, the sides as the cut direction wants them; `fits` tells
    whether it is to be cut (True), refused (False) or either (None), or is a function that tells it
    from whether the approach point lies inside. With `inside` the approach
    point lies inside, 2.5 to 4 tool radii in from an element's middle and farther from every
    other element (the cut from outside when no element has such a point)."""
    part = outline_polygon(elements)
    r = 3 if tool == 1 else 5
    a = None
    if inside:
        for _ in range(40):
            i = rng.randrange(len(elements))
            e = elements[i]
            pick = point_on(e, 0.5)
            nx, ny = outward_normal(part, e, pick)
            away = rng.uniform(2.5, 4) * r
            q = (pick[0] - away * nx, pick[1] - away * ny)
            if element_length(e) >= 0.5 and part.contains(Point(q)) and part.boundary.distance(Point(q)) > away - 1e-6:
                a = q
                break
    if a is None:
        # an element whose middle lies on the outline's hull: the lead-in from its normal has room,
        # and the tool fits beside that middle, a quarter of a millimetre or more from the element's
        # ends (not beside a short piece at a corner)
        hull = part.convex_hull.exterior
        def room(e):
            if element_length(e) < 0.5: return False
            m = point_on(e, 0.5)
            nx, ny = outward_normal(part, e, m)
            return part.boundary.distance(Point(m[0] + r * nx, m[1] + r * ny)) > r - 1e-6
        i = rng.choice([k for k, e in enumerate(elements) if hull.distance(Point(point_on(e, 0.5))) < 1e-3 and room(e)]
                       or range(len(elements)))
        e = elements[i]
        pick = point_on(e, 0.5)
        nx, ny = outward_normal(part, e, pick)
        away = rng.uniform(10, 25)
        a = (pick[0] + away * nx, pick[1] + away * ny)
    left = rng.random() < 0.5
    lines = ['view 0 0 1']
    for el in elements:
        if el[0] == 'line': lines.append('add line %r %r %r %r' % (*el[1], *el[2]))
        else:
            s, t = el[3] % (2 * math.pi), el[4] % (2 * math.pi)
            lines.append('add arc %r %r %r %r %r' % (*el[1], el[2], s, t if t > s else t + 2 * math.pi))
    lines += ['fit', 'millopen M.MIL 1 20', 'press MillGoBtn', 'rclick 0 0',
              'press MillToLeft' if left else 'press MillToRight', 'press MillG41' if left else 'press MillG42',
              'start 0x0a04', 'type %d' % tool, 'millinfo ok', 'type 5', 'pick %d %r %r' % (i, *pick),
              'rclick %r %r' % a, 'press MillExitBtn', 'file %s.NC' % name]
    if not wanted(name): return
    open('%s/%s.zrc' % (folder, name), 'w').write('\n'.join(lines) + '\n')
    json.dump({'kind': kind, 'open': False, 'elements': elements, 'tool': tool, 'r': r,
               'approach': a, 'left': left, 'g41': left, 'fits': fits(part.contains(Point(a))) if callable(fits) else fits,
               'joints': joints}, open('%s/%s.json' % (folder, name), 'w'))


def bent_fillets(pts, radii, bends):
    """fillet_polygon's lines and arcs, each arc's radius then made `bend` times larger on the same
    two ends: its joints no longer tangent but turning a little (a bend above 1 towards the arc's
    centre, below 1 away from it)."""
    elements = fillet_polygon(pts, radii)
    arcs = iter(bends)
    out = []
    for e in elements:
        if e[0] != 'arc':
            out.append(e); continue
        bend = next(arcs, 1.0)
        c, f, a1, a2 = e[1:]
        p = (c[0] + f * math.cos(a1), c[1] + f * math.sin(a1)); q = (c[0] + f * math.cos(a2), c[1] + f * math.sin(a2))
        half = math.dist(p, q) / 2
        g = max(f * bend, half * 1.0001)
        m = ((p[0] + q[0]) / 2, (p[1] + q[1]) / 2)
        k = math.sqrt(g * g - half * half)
        toward = ((c[0] - m[0]), (c[1] - m[1])); lt = math.hypot(*toward)
        cc = (m[0] + toward[0] / lt * k, m[1] + toward[1] / lt * k)   # sweeps under half a turn
        out.append(('arc', cc, g, math.atan2(p[1] - cc[1], p[0] - cc[0]), math.atan2(q[1] - cc[1], q[0] - cc[0])))
    return out


def gear_or_flower(rng, r):
    """A gear whose tooth roots are rounded with fillets just above or below the tool radius r (its
    tips rounded larger), tangent or bent a little off tangent; or a flower of lines and arcs bulging
    out and in whose joints barely turn (ccw)."""
    if rng.random() < 0.6:
        teeth, big = rng.randint(5, 8), rng.uniform(50, 70)
        depth, pts = rng.uniform(0.2, 0.3) * big, []
        for k in range(teeth):
            a, w = 2 * math.pi * k / teeth, 2 * math.pi / teeth
            for da, rr in ((0.3 * w, big - depth), (0.4 * w, big), (0.6 * w, big), (0.7 * w, big - depth)):
                pts.append((rr * math.cos(a + da), rr * math.sin(a + da)))
        near = rng.choice([0.9, 0.97, 0.99, 1.01, 1.03, 1.1, 1.5])
        # concave roots (0 and 3 of each tooth) round about r, the tips (1 and 2) rounded smaller
        radii = [r * near * rng.uniform(0.995, 1.005) if q % 4 in (0, 3) else rng.uniform(0.5, 3) for q in range(len(pts))]
        bend = rng.choice([1.0, 1.0, rng.uniform(0.98, 1.0), rng.uniform(1.0, 1.02)])
        elements = bent_fillets(pts, radii, [bend * rng.uniform(0.999, 1.001) if bend != 1 else 1 for _ in pts])
        if any(e[0] == 'arc' and abs(e[2] / r - 1) < 0.004 for e in elements):
            return gear_or_flower(rng, r)  # a root within the last digits of the tool: the control's to judge
        return 'gear', elements
    # arcs through the vertices of a polygon, each joint bent by a small angle either way
    n = rng.randint(5, 10)
    pts = [(40 * math.cos(2 * math.pi * k / n), 40 * math.sin(2 * math.pi * k / n)) for k in range(n)]
    elements = []
    for p, q in zip(pts, pts[1:] + pts[:1]):
        c = math.dist(p, q)
        half_turn = math.pi / n + rng.choice([-1, 1]) * rng.choice([0.0005, 0.002, 0.01, 0.05])
        kind = rng.choice(('out', 'in', 'line'))
        if kind == 'line':
            elements.append(('line', p, q)); continue
        # an arc whose chord p-q is seen under `sweep`: bulging out when the joints should be nearly smooth
        sweep = 2 * half_turn if kind == 'out' else rng.uniform(0.2, 0.8)
        radius = c / 2 / math.sin(sweep / 2)
        nx, ny = (q[1] - p[1]) / c, -(q[0] - p[0]) / c  # right of p->q: out of the flower
        k = radius * math.cos(sweep / 2) * (-1 if kind == 'out' else 1)
        cx, cy = (p[0] + q[0]) / 2 + k * nx, (p[1] + q[1]) / 2 + k * ny
        ta, tb = math.atan2(p[1] - cy, p[0] - cx), math.atan2(q[1] - cy, q[0] - cx)
        elements.append(('arc', (cx, cy), radius, ta, tb) if kind == 'out' else ('arc', (cx, cy), radius, tb, ta))
    return 'flower', elements


def follows(elements, r, outside):
    """Whether a compensated program keeps a tool of radius r beside the closed outline (outside it or
    inside), from the geometry alone (comp_fit.py): the tool never rests on two corners at once (the
    mouth of a notch, a slot or a bay narrower than the tool), and inside, the outline's offset does
    not fall apart; pieces the tool never stands beside are no obstacle. None where the answer
    changes within 0.3% of r."""
    from comp_fit import program_fits
    def arc_sweep(e):
        return (e[4] - e[3]) % (2 * math.pi) or 2 * math.pi
    loop = [('L', tuple(e[1]), tuple(e[2])) if e[0] == 'line' else ('A', tuple(e[1]), e[2], e[3], arc_sweep(e))
            for e in elements]
    # (the post M.MIL prints three places: the operation leaves out a piece whose set-off keeps less
    # than ten of its last digit)
    low = program_fits(loop, r, not outside, least=0.01)
    if low is None: return None
    part = outline_polygon(elements)
    # A joint turning less than the control's corner tolerance (0.05 rad) but not tangent, before a
    # concave arc: the control runs through it and spirals into the arc from off its radius, and
    # whether that bites into the arc is the control's to judge.
    for k, e in enumerate(elements):
        if e[0] != 'arc': continue
        a = e[3] + arc_sweep(e) / 2
        m = (e[1][0] + (e[2] - 0.001) * math.cos(a), e[1][1] + (e[2] - 0.001) * math.sin(a))
        if part.contains(Point(m)) == outside: continue
        for q in (e[3], e[3] + arc_sweep(e)):
            end = (e[1][0] + e[2] * math.cos(q), e[1][1] + e[2] * math.sin(q))
            radial = ((end[0] - e[1][0]) / e[2], (end[1] - e[1][1]) / e[2])
            for f in elements[k - 1], elements[(k + 1) % len(elements)]:
                if f[0] != 'line': continue
                for p, o in ((f[1], f[2]), (f[2], f[1])):
                    if math.dist(p, end) < 1e-6:
                        d = math.dist(p, o); u = ((o[0] - p[0]) / d, (o[1] - p[1]) / d)
                        off = abs(u[0] * radial[0] + u[1] * radial[1])   # sine of the joint's turn
                        if 1e-6 < off < math.sin(0.05): return None
    return low


def make_fit_jobs(seed, count, folder):
    """Gears and flowers cut with compensation from outside, approached from well outside: cut where
    the geometry says the tool can follow (follows), refused where it cannot."""
    rng = random.Random('%d fits' % seed)
    for j in range(count):
        tool = rng.choice([1, 2])
        r = 3 if tool == 1 else 5
        kind, base = gear_or_flower(rng, r)
        turn = rng.uniform(0, 2 * math.pi)
        dx, dy = (rng.uniform(-3000, 3000), rng.uniform(-3000, 3000)) if rng.random() < 0.4 else (rng.uniform(-20, 20), rng.uniform(-20, 20))
        elements = moved(base, turn, dx, dy)
        write_outline_job('F%03d' % j, kind, elements, tool, rng, folder,
                          follows(elements, r, True) if wanted('F%03d' % j) else None, joints=True)


def star(rng):
    """A star of 5 to 9 points (ccw), its inner corners sharp or rounded, its tips rounded."""
    n, big = rng.randint(5, 9), rng.uniform(30, 60)
    small = big * rng.uniform(0.45, 0.8)
    pts = [((big if k % 2 == 0 else small) * math.cos(math.pi * k / n), (big if k % 2 == 0 else small) * math.sin(math.pi * k / n))
           for k in range(2 * n)]
    inner = rng.choice([0, 0, rng.uniform(3.2, 8)])
    return fillet_polygon(pts, [rng.uniform(0.5, 3) if k % 2 == 0 else inner for k in range(2 * n)])


def in_pieces(rng, elements, r):
    """The outline with about half its lines and arcs drawn in two pieces (now and then three): a
    line in two lines along it, an arc in two arcs of its circle, the joint a few hundredths of a
    millimetre to a few tool radii from one end, where the offsets of a corner meet; pieces of a
    line drawn either way round."""
    def split(e):
        if e[0] == 'line':
            length = math.dist(e[1], e[2])
        else:
            length = e[2] * ((e[4] - e[3]) % (2 * math.pi))
        d = rng.choice([rng.uniform(0.012, 0.1), rng.uniform(0.1, r), rng.uniform(r, 3 * r)])
        if d > 0.9 * length:
            return [e]
        t = d / length if rng.random() < 0.5 else 1 - d / length
        if e[0] == 'line':
            m = point_on(e, t)
            pieces = [('line', e[1], m), ('line', m, e[2])]
        else:
            mid = e[3] + t * ((e[4] - e[3]) % (2 * math.pi))
            pieces = [('arc', e[1], e[2], e[3], mid), ('arc', e[1], e[2], mid, e[4])]
        if rng.random() < 0.2:
            k = rng.randrange(2)
            pieces[k:k + 1] = split(pieces[k])
        return pieces
    def ends(e):
        return (e[1], e[2]) if e[0] == 'line' else (point_on(e, 0), point_on(e, 1))
    out = []
    for k, e in enumerate(elements):
        pieces = split(e) if e[0] != 'circle' and rng.random() < 0.5 else [e]
        # the pieces in the order the chain runs: an element that runs from its end to its start
        # (an arc bulging in) meets the next element at its start
        near = lambda p: min(math.dist(p, q) for q in ends(elements[(k + 1) % len(elements)]))
        if near(ends(e)[0]) < near(ends(e)[1]): pieces.reverse()
        for q in pieces:
            out.append(('line', q[2], q[1]) if q[0] == 'line' and rng.random() < 0.5 else q)
    return out


def make_split_jobs(seed, count, folder):
    """Gears, stars and filleted polygons with elements drawn in pieces, cut with compensation from
    outside or inside: the pieces of an element are one element, so a job is cut or refused as the
    geometry of the whole elements says (follows, asked of the outline before it was split)."""
    rng = random.Random('%d pieces' % seed)
    for j in range(count):
        tool = rng.choice([1, 2])
        r = 3 if tool == 1 else 5
        pick = rng.random()
        if pick < 0.35:
            kind, base = gear_or_flower(rng, r)
        elif pick < 0.65:
            kind, base = 'star', star(rng)
        else:
            kind, base = shape(rng)
            if kind == 'circle': kind, base = 'star', star(rng)
        turn = rng.uniform(0, 2 * math.pi)
        dx, dy = (rng.uniform(-3000, 3000), rng.uniform(-3000, 3000)) if rng.random() < 0.4 else (rng.uniform(-20, 20), rng.uniform(-20, 20))
        whole = moved(base, turn, dx, dy)
        write_outline_job('S%03d' % j, kind, in_pieces(rng, whole, r), tool, rng, folder,
                          lambda inside, whole=whole, r=r: follows(whole, r, not inside),
                          joints=kind in ('gear', 'flower'), inside=rng.random() < 0.5)


# Jobs whose tool must keep clear of more than the outline it runs: an open chain whose walk starts at
# a joint (the chain's other elements lie behind the start), and outlines with other edges drawn where
# the tool comes on and off. Each: name, the outline (an open chain in the order it runs), the other
# edges that count (`set CurrentLineType` before them: centre lines, 3, and construction lines, 6,
# do not count), the picked element's slot and a point on it, the approach point, the switches,
# and what must come of it: 'refused', 'cut' or either (None).
L_CHAIN = [('line', (40, 0), (40, 20)), ('line', (40, 20), (20, 20)), ('line', (20, 20), (20, 40)),
           ('line', (20, 40), (0, 40)), ('line', (0, 40), (0, 0))]
SQUARE = [('line', (0, 0), (60, 0)), ('line', (60, 0), (60, 40)), ('line', (60, 40), (0, 40)), ('line', (0, 40), (0, 0))]
# Found by the CAM job suite (seed 82 job 398, seed 83 job 769 moved by (1180, 640)): the walk starts
# at a joint the wrong way round the part, or runs its chain within the radius of the edge behind it.
JOINT_ARCS = [('arc', (10.120318, -13.695844), 3.452846, 15.351174336, 18.061702613),
              ('arc', (2.287921, -15.868302), 5.704924, 0.633779244, 2.541410453),
              ('line', (-8.552205, -31.009411), (-2.419969, -12.646201)),
              ('line', (-3.216195, -36.414878), (-8.552205, -31.009411)),
              ('line', (-3.216195, -36.414878), (7.018931, -37.240506))]
NOTCH = [('line', (12.209575, -9.816026), (20.683145, -8.303243)), ('line', (30.581976, -6.536008), (20.683145, -8.303243)),
         ('line', (23.671416, 32.172194), (30.581976, -6.536008)), ('line', (23.671416, 32.172194), (-35.387858, 21.628364)),
         ('line', (-35.387858, 21.628364), (-32.905613, 7.724537)), ('line', (-32.905613, 7.724537), (-28.477297, -17.079838)),
         ('line', (-15.918258, -14.837678), (-28.477297, -17.079838)), ('line', (-15.918258, -14.837678), (-17.513007, -5.904995)),
         ('line', (-17.513007, -5.904995), (10.614826, -0.883343))]
# A part and a chain whose joints turn by 0.049 (less than the control takes for a corner), convex
# and concave: run straight through as drawn, the tool would come 0.006 within its radius there.
DIP = 30 * math.tan(0.0245)
KINKED = [('line', (0, 0), (30, -DIP)), ('line', (30, -DIP), (60, 0)), ('line', (60, 0), (60, 40)),
          ('line', (60, 40), (30, 40 - DIP)), ('line', (30, 40 - DIP), (0, 40)), ('line', (0, 40), (0, 0))]
KINKED_CHAIN = [('line', (0, 0), (40, 0)), ('line', (40, 0), (40 + 40 * math.cos(0.049), 40 * math.sin(0.049))),
                ('line', (40 + 40 * math.cos(0.049), 40 * math.sin(0.049)), (120, 40 * math.sin(0.049)))]

BESIDES = [
    ('joint_straight_closed', KINKED, False, [], [], (0, (15, -DIP / 2)), (15, -20), 'left', 'cut'),
    ('joint_straight_open', KINKED_CHAIN, True, [], [], (0, (20, 0)), (20, -20), 'right', 'cut'),
    ('joint_entry_through_chain', L_CHAIN, True, [], [], (2, (20, 30)), (30, 2), 'right', 'refused'),
    ('joint_arc_wrong_way', JOINT_ARCS, True, [], [], (0, (8.239478, -16.615279)), (3.936461, 1.510126), 'right', 'refused'),
    ('joint_notch_behind', NOTCH, True, [], [], (1, (25.632561, -7.419626)), (6.487089, -28.815605), 'right', 'refused'),
    ('joint_split_edge', [('line', (0, 0), (20, 0)), ('line', (20, 0), (40, 0)), ('line', (40, 0), (40, 30))], True, [], [],
     (1, (30, 0)), (20, -12), 'right', None),
    ('square_line_across_lead', SQUARE, False, [('line', (10, -10), (50, -10))], [0], (0, (30, 0)), (30, -20), 'left', 'refused'),
    ('square_centre_line_across_lead', SQUARE, False, [('line', (10, -10), (50, -10))], [3], (0, (30, 0)), (30, -20), 'left', 'cut'),
    ('square_construction_line_across_lead', SQUARE, False, [('line', (10, -10), (50, -10))], [6], (0, (30, 0)), (30, -20),
     'left', 'cut'),
    ('square_hole_beside_lead', SQUARE, False, [('circle', (34, -12), 1)], [0], (0, (30, 0)), (30, -20), 'left', None),
    ('square_line_beside_outline', SQUARE, False, [('line', (33, -3), (37, -3))], [0], (0, (30, 0)), (30, -20), 'left',
     'refused'),
    ('circle_line_across_lead', [('circle', (0, 0), 15)], False, [('line', (-10, -22), (10, -22))], [0], (0, (0, 15)),
     (0, -30), 'left', 'refused'),
    ('open_line_across_entry', [('line', (0, 0), (40, 0))], True, [('line', (50, -12), (50, 2))], [0], (0, (20, 0)),
     (60, -10), 'left', 'refused'),
    ('open_centre_line_across_entry', [('line', (0, 0), (40, 0))], True, [('line', (50, -12), (50, 2))], [3],
     (0, (20, 0)), (60, -10), 'left', None),
]


def make_besides(folder):
    for name, outline, chain, besides, types, (slot, pick), a, side, must in BESIDES:
        lines = ['view 0 0 1'] + [drawn(el) for el in outline]
        for el, kind in zip(besides, types):
            lines += ['set CurrentLineType %d' % kind, drawn(el), 'set CurrentLineType 0']
        left = side == 'left'
        lines += ['fit', 'millopen M.MIL 1 20', 'press MillGoBtn', 'rclick 0 0',
                  'press MillToLeft' if left else 'press MillToRight', 'press MillG41' if left else 'press MillG42',
                  'start 0x0a05' if chain else 'start 0x0a04', 'type 2', 'millinfo ok', 'type 5',
                  'pick %d %.6f %.6f' % (slot, *pick), 'rclick %.6f %.6f' % a, 'press MillExitBtn', 'file %s.NC' % name]
        open('%s/%s.zrc' % (folder, name), 'w').write('\n'.join(lines) + '\n')
        json.dump({'kind': name, 'open': chain, 'elements': outline, 'tool': 2, 'r': 5, 'approach': a, 'left': left,
                   'g41': left, 'besides': [el for el, kind in zip(besides, types) if kind not in (3, 4, 6)], 'must': must},
                  open('%s/%s.json' % (folder, name), 'w'))


class ChainPen:
    """Draws a chain from the origin heading along +x: lines and arcs, each going on from where the
    one before ended, in the direction it ended."""
    def __init__(self):
        self.chain, self.heading, self.at = [], 0.0, (0.0, 0.0)

    def line(self, length):
        h, at = self.heading, self.at
        q = (at[0] + length * math.cos(h), at[1] + length * math.sin(h))
        self.chain.append(['L', at, q]); self.at = q

    def arc(self, radius, sweep):   # sweep > 0 turns left: the tool inside (concave)
        h, at = self.heading, self.at
        s = 1 if sweep > 0 else -1
        c = (at[0] - s * radius * math.sin(h), at[1] + s * radius * math.cos(h))
        a0 = math.atan2(at[1] - c[1], at[0] - c[0])
        self.chain.append(['A', c, radius, a0, sweep])
        self.at = (c[0] + radius * math.cos(a0 + sweep), c[1] + radius * math.sin(a0 + sweep))
        self.heading += sweep


# Open chains whose joints are concave to the tool (H jobs): an L, a U, a zigzag, a line and an arc
# either way round, or a chain whose first (and now and then last) element is a hair long; at the
# first or last joint one element overshoots its neighbour or stops short of it by a hair (within
# the walk's reach), joints turn by 1e-8 to 0.05 rad or by a real corner, drawn as computed or to
# six decimals, turned and placed near and far, with either tool on either side, approached from
# behind the start. The geometry says the tool can follow each (elements apart from each other by
# more than the tool, inner elements longer than their concave joints' cut-backs; an end element
# shorter than its cut-back is one the tool stops short of), so each must be cut, clear of the chain,
# with the chain's offset run wherever the tool can stand beside it.
def hair_chain(rng, r):
    """A chain in travel order, ('L', p, q) and ('A', centre, radius, start angle, signed sweep),
    the tool on its left: joints turning left are concave."""
    kind = rng.choice(['L', 'U', 'zigzag', 'arc_end', 'arc_start', 'stub'])
    pen = ChainPen()
    line, arc, chain = pen.line, pen.arc, pen.chain
    def turn(concave=True):
        t = 10 ** rng.uniform(-8, math.log10(0.05)) if rng.random() < 0.35 else rng.uniform(0.3, 2.0)
        pen.heading += t if concave else -t
    def leg(): return rng.uniform(4 * r, 10 * r)
    def some_arc():
        radius = rng.uniform(1.3 * r, 6 * r)
        arc(radius, (1 if rng.random() < 0.6 else -1) * min(rng.uniform(0.5, 2.5), leg() / radius))
    hair = lambda: 10 ** rng.uniform(-3, math.log10(0.05))
    if kind == 'L': line(leg()); turn(); line(leg())
    elif kind == 'U': line(leg()); turn(); line(rng.uniform(2 * r + 1, 5 * r)); turn(); line(leg())
    elif kind == 'zigzag':
        line(leg())
        for k in range(rng.randint(2, 4)): turn(k % 2 == 0); line(leg())
    elif kind == 'arc_end': line(leg()); turn(); some_arc()
    elif kind == 'arc_start': some_arc(); turn(); line(leg())
    else:
        line(hair()); turn(); line(leg())
        if rng.random() < 0.5: turn(); line(hair())
    return kind, chain


def p_start(e):
    return tuple(e[1]) if e[0] == 'L' else (e[1][0] + e[2] * math.cos(e[3]), e[1][1] + e[2] * math.sin(e[3]))


def p_end(e):
    return tuple(e[2]) if e[0] == 'L' else (e[1][0] + e[2] * math.cos(e[3] + e[4]), e[1][1] + e[2] * math.sin(e[3] + e[4]))


def p_length(e):
    return math.dist(e[1], e[2]) if e[0] == 'L' else abs(e[4]) * e[2]


def p_at(e, t):
    """The point at the fraction t of a travel element and its unit tangent there."""
    if e[0] == 'L':
        d = p_length(e)
        return (e[1][0] + t * (e[2][0] - e[1][0]), e[1][1] + t * (e[2][1] - e[1][1])), ((e[2][0] - e[1][0]) / d, (e[2][1] - e[1][1]) / d)
    a, s = e[3] + t * e[4], (1 if e[4] > 0 else -1)
    return (e[1][0] + e[2] * math.cos(a), e[1][1] + e[2] * math.sin(a)), (-s * math.sin(a), s * math.cos(a))


def p_shape(e):
    return LineString([p_at(e, k / max(2, int(abs(e[4]) * e[2] / 0.02)))[0] for k in range(max(2, int(abs(e[4]) * e[2] / 0.02)) + 1)]
                      if e[0] == 'A' else [e[1], e[2]])


def p_turn(a, b):
    u, v = p_at(a, 1)[1], p_at(b, 0)[1]
    return math.atan2(u[0] * v[1] - u[1] * v[0], u[0] * v[0] + u[1] * v[1])


def hair_follows(chain, r):
    """Elements that do not meet apart by more than the tool's width (neighbours' far ends too), inner
    elements longer than their concave joints' cut-backs (r tan(turn / 2))."""
    g = [p_shape(e) for e in chain]
    for i in range(len(g)):
        for k in range(i + 2, len(g)):
            if g[i].distance(g[k]) < 2 * r + 0.5: return False
    for i in range(len(g) - 1):
        if g[i].distance(Point(p_end(chain[i + 1]))) < 2 * r + 0.5 or g[i + 1].distance(Point(p_start(chain[i]))) < 2 * r + 0.5:
            return False
    cut = [r * math.tan(max(0, p_turn(a, b)) / 2) for a, b in zip(chain, chain[1:])]
    return all(p_length(chain[k]) >= cut[k - 1] + cut[k] + 0.5 for k in range(1, len(chain) - 1))


def nudge_joint(rng, chain):
    """An end at the first or last joint (or both) moved along its element by 1e-6 to 7e-5: past its
    neighbour's end or short of it (the walk takes ends within 0.0001)."""
    joints = [0, len(chain) - 2] if len(chain) > 2 else [0]
    for j in rng.sample(joints, rng.randint(1, len(joints))):
        k, at_end = (j, True) if rng.random() < 0.5 else (j + 1, False)
        e = chain[k]
        if p_length(e) < 1: continue
        h = rng.choice([-1, 1]) * min(10 ** rng.uniform(-6, -3), 7e-5)
        u = p_at(e, 1 if at_end else 0)[1]
        if e[0] == 'L':
            if at_end: e[2] = (e[2][0] + h * u[0], e[2][1] + h * u[1])
            else: e[1] = (e[1][0] - h * u[0], e[1][1] - h * u[1])
        else:
            s = 1 if e[4] > 0 else -1
            if not at_end: e[3] -= s * h / e[2]
            e[4] += s * h / e[2]


def write_open_chain_script(rng, folder, name, elements, pick, a, post, tool, left, six):
    """The compensated open contour's script: the elements drawn in a shuffled order (to 6 decimals
    with `six`), the first one picked at `pick`, the approach point `a`."""
    order = list(range(len(elements))); rng.shuffle(order)
    number = (lambda v: '%.6f' % v) if six else repr
    lines = ['view 0 0 1']
    for i in order:
        el = elements[i]
        lines.append('add line %s %s %s %s' % tuple(number(v) for v in (*el[1], *el[2])) if el[0] == 'line' else
                     'add arc %s %s %s %s %s' % tuple(number(v) for v in (*el[1], el[2], el[3], el[4])))
    lines += ['fit', 'millopen %s 1 20' % post, 'press MillGoBtn', 'rclick 0 0',
              'press MillToLeft' if left else 'press MillToRight', 'press MillG41' if left else 'press MillG42',
              'start 0x0a05', 'type %d' % tool, 'millinfo ok', 'type 5', 'pick %d %s %s' % (order.index(0), number(pick[0]), number(pick[1])),
              'rclick %s %s' % (number(a[0]), number(a[1])), 'press MillExitBtn', 'file %s.NC' % name]
    open('%s/%s.zrc' % (folder, name), 'w').write('\n'.join(lines) + '\n')


def make_hair_jobs(seed, count, folder):
    rng = random.Random('%d hairs' % seed)
    made = 0
    while made < count:
        tool = rng.choice([1, 2]); r = 3 if tool == 1 else 5
        kind, chain = hair_chain(rng, r)
        if not hair_follows(chain, r): continue
        if kind != 'stub' or rng.random() < 0.3: nudge_joint(rng, chain)
        left, six = rng.random() < 0.5, made % 2 == 1
        turn = rng.uniform(0, 2 * math.pi)
        dx, dy = (rng.uniform(-3000, 3000), rng.uniform(-3000, 3000)) if rng.random() < 0.4 else (rng.uniform(-20, 20), rng.uniform(-20, 20))
        cs, sn = math.cos(turn), math.sin(turn)
        f = (lambda v: float('%.6f' % v)) if six else float
        def at(p):
            x, y = p[0], (p[1] if left else -p[1])   # mirrored: the tool on the right
            return (f(x * cs - y * sn + dx), f(x * sn + y * cs + dy))
        path, elements = [], []
        for e in chain:
            if e[0] == 'L':
                path.append(['L', at(e[1]), at(e[2])]); elements.append(('line',) + ((path[-1][1], path[-1][2]) if rng.random() < 0.5 else (path[-1][2], path[-1][1])))
                continue
            a0, sw = (e[3], e[4]) if left else (-e[3], -e[4])
            lo, hi = (a0 + turn, a0 + turn + sw) if sw > 0 else (a0 + turn + sw, a0 + turn)
            lo, hi = lo % (2 * math.pi), hi - lo + lo % (2 * math.pi)
            c, radius, lo, hi = at(e[1]), f(e[2]), f(lo), f(hi)
            path.append(['A', c, radius, lo if sw > 0 else hi, hi - lo if sw > 0 else lo - hi])
            elements.append(('arc', c, radius, lo, hi))
        # The walk appends an element whose end lies within 0.0001 (Manhattan) of the chain's: one
        # drawn farther off, as arcs drawn to six decimals may be, ends the chain there.
        if any(abs(p_end(e)[0] - p_start(g)[0]) + abs(p_end(e)[1] - p_start(g)[1]) > 9e-5 for e, g in zip(path, path[1:])):
            continue
        # Behind the start, on the tool's side of a line (the walk then runs the chain forwards) and
        # up to half a radius off the tangent outside a first arc the tool runs outside, inside one
        # it runs inside.
        first = path[0]
        (sx, sy), (ux, uy) = p_at(first, 0)
        nx, ny = (-uy, ux) if left else (uy, -ux)
        whole = [p_shape(e) for e in path]
        a = None
        for _ in range(60):
            d, k = rng.uniform(1.5, 4) * r, (rng.uniform(0.2, 1.2) if first[0] == 'L' else rng.uniform(-0.5, 0)) * r
            q = (sx - d * ux + k * nx, sy - d * uy + k * ny)
            if first[0] == 'A' and (math.dist(q, first[1]) < first[2]) != (left == (first[4] > 0)): continue
            if min(g.distance(Point(q)) for g in whole) < 1.5 * r: continue
            if min(g.distance(LineString([q, (sx + r * nx, sy + r * ny)])) for g in whole) < r - 1e-6: continue
            a = q; break
        if a is None: continue
        name = 'H%03d' % made
        made += 1
        write_open_chain_script(rng, folder, name, elements, p_at(first, 0.5)[0], a, 'M.MIL', tool, left, six)
        json.dump({'kind': kind, 'open': True, 'elements': elements, 'path': path, 'tool': tool, 'r': r, 'approach': a,
                   'left': left, 'g41': left, 'fits': True, 'joints': True}, open('%s/%s.json' % (folder, name), 'w'))


# Open chains whose first element (and now and then the last) is a hair long, 0.0001 to 0.05 mm,
# entered from the tool's side square to it or turned up to 60 degrees either way, but never from
# ahead of the element after it (E jobs): the joint after it convex or concave, turning by next to
# nothing or by a real corner, into a line or an arc; posts of 2 to 4 digits with the point, I/J and
# R words. The printed ends of such an element may point anywhere. The geometry decides: where a
# straight entry from A can come onto the chain clear of it (first_entry_sound) and the tool can
# follow the chain, the job is to be cut clear of the chain (its hairs included); elsewhere it may be
# cut clear or refused.
def first_hair_chain(rng, r):
    """A chain in travel order, the tool on its left, whose first element is a hair long."""
    pen = ChainPen()
    line, arc, chain = pen.line, pen.arc, pen.chain
    def turn():
        t = rng.choice([10 ** rng.uniform(-8, math.log10(0.05)), rng.uniform(0.05, 0.5), rng.uniform(0.5, 2.0)])
        pen.heading += t if rng.random() < 0.5 else -t
    hair = lambda: 10 ** rng.uniform(-4, math.log10(0.05))
    def hair_arc():
        radius = rng.uniform(0.5, 6 * r)
        arc(radius, (1 if rng.random() < 0.5 else -1) * hair() / radius)
    line(hair()) if rng.random() < 0.8 else hair_arc()
    kind = 'first'
    turn()
    if rng.random() < 0.7: line(rng.uniform(4 * r, 10 * r))
    else:
        radius = rng.uniform(1.3 * r, 6 * r)
        arc(radius, (1 if rng.random() < 0.5 else -1) * rng.uniform(0.5, 2.0))
    if rng.random() < 0.4: turn(); line(rng.uniform(4 * r, 10 * r))
    if rng.random() < 0.3:
        kind = 'both'; turn()
        line(hair()) if rng.random() < 0.8 else hair_arc()
    return kind, chain


def first_entry_sound(path, a, r, left):
    """Whether a straight compensated entry from A comes onto the chain clear of it, at its start or,
    leaving its first element uncut, at that element's end. The control ends the entry with the tool
    r aside of it, square to its way, on the tool's side; where the chain then turns towards the
    tool's side it takes the tool back along the entry to where the two set-off lines meet (that
    place must lie on the first element's set-off), else it rounds the corner about the start. The
    tool's way there must keep r from the whole chain (a point r from a hair's end counts)."""
    whole = [p_shape(e) for e in path]
    side = 1 if left else -1
    for k in (0, 1):
        if k >= len(path) - 1 and k > 0: break
        (x, y), (ux, uy) = p_at(path[k], 0)
        ex, ey = x - a[0], y - a[1]
        length = math.hypot(ex, ey)
        if length <= r: continue
        ex, ey = ex / length, ey / length
        px, py = -side * ey, side * ex                 # the tool's side of the entry
        nx, ny = -side * uy, side * ux                 # the tool's side of the first element
        cross = ex * uy - ey * ux
        if side * cross > math.sin(0.05):              # towards the tool: back along the entry
            # (x, y) + r p + s e = (x, y) + r n + t u
            det = ex * (-uy) - ey * (-ux)
            bx, by = r * (nx - px), r * (ny - py)
            s_ = (bx * (-uy) - by * (-ux)) / det
            t = (ex * by - ey * bx) / det
            if t < 0 or t > p_length(path[k]) or s_ > 0: continue
            way = [LineString([a, (x + r * nx + t * ux, y + r * ny + t * uy)])]
        else:
            way = [LineString([a, (x + r * px, y + r * py)])]
        if min(g.distance(w) for g in whole for w in way) >= r - 1e-3: return True
    return False


def make_first_jobs(seed, count, folder):
    rng = random.Random('%d firsts' % seed)
    made = 0
    while made < count:
        tool = rng.choice([1, 2]); r = 3 if tool == 1 else 5
        kind, chain = first_hair_chain(rng, r)
        if not hair_follows(chain[1:], r) or any(p_shape(chain[0]).distance(p_shape(e)) < 2 * r + 0.5 for e in chain[2:]):
            continue
        left = rng.random() < 0.5
        # (The judge reads the program in millimetres: numbers with the decimal point.)
        digits, rword = rng.choice([2, 3, 4]), rng.choice([0, 1])
        post = 'M%d1%d0.MIL' % (digits, rword)
        unit = 10.0 ** -digits
        turn = rng.uniform(0, 2 * math.pi)
        dx, dy = (rng.uniform(-3000, 3000), rng.uniform(-3000, 3000)) if rng.random() < 0.4 else (rng.uniform(-20, 20), rng.uniform(-20, 20))
        cs, sn = math.cos(turn), math.sin(turn)
        six = rng.random() < 0.5
        f = (lambda v: float('%.6f' % v)) if six else float
        def at(p):
            x, y = p[0], (p[1] if left else -p[1])
            return (f(x * cs - y * sn + dx), f(x * sn + y * cs + dy))
        path, elements = [], []
        for e in chain:
            if e[0] == 'L':
                path.append(['L', at(e[1]), at(e[2])])
                elements.append(('line',) + ((path[-1][1], path[-1][2]) if rng.random() < 0.5 else (path[-1][2], path[-1][1])))
                continue
            a0, sw = (e[3], e[4]) if left else (-e[3], -e[4])
            lo, hi = (a0 + turn, a0 + turn + sw) if sw > 0 else (a0 + turn + sw, a0 + turn)
            lo, hi = lo % (2 * math.pi), hi - lo + lo % (2 * math.pi)
            c, radius = at(e[1]), f(e[2])
            if not six: lo, hi = f(lo), f(hi)
            path.append(['A', c, radius, lo if sw > 0 else hi, hi - lo if sw > 0 else lo - hi])
            elements.append(('arc', c, radius, lo, hi))
        if any(abs(p_end(e)[0] - p_start(g)[0]) + abs(p_end(e)[1] - p_start(g)[1]) > 9e-5 for e, g in zip(path, path[1:])):
            continue
        if any(p_length(e) < 1e-4 for e in path): continue
        (sx, sy), (ux, uy) = p_at(path[0], 0)
        nx, ny = (-uy, ux) if left else (uy, -ux)
        phi = 0.0 if rng.random() < 0.4 else rng.uniform(-math.pi / 3, math.pi / 3)   # > 0: from behind
        d = rng.uniform(1.5, 4) * r
        a = (sx + d * (math.cos(phi) * nx - math.sin(phi) * ux), sy + d * (math.cos(phi) * ny - math.sin(phi) * uy))
        whole = [p_shape(e) for e in path]
        if min(g.distance(Point(a)) for g in whole) < 1.2 * r: continue
        # The walk runs a picked arc the way that puts A on the tool's side of its circle.
        first = path[0]
        if first[0] == 'A' and (math.dist(a, first[1]) < first[2]) != (left == (first[4] > 0)): continue
        # Not ahead of the next element's start either: the straight entry puts the tool aside of
        # the way it comes, so from ahead the tool would come onto the chain further along.
        (lx, ly), (lux, luy) = p_at(path[1], 0)
        if (a[0] - lx) * lux + (a[1] - ly) * luy > 0: continue
        sound = first_entry_sound(path, a, r, left)
        name = 'E%03d' % made
        made += 1
        write_open_chain_script(rng, folder, name, elements, p_at(path[0], 0.5)[0], a, post, tool, left, six)
        json.dump({'kind': kind, 'open': True, 'elements': elements, 'path': [e for e in path if p_length(e) >= 0.01], 'whole': path,
                   'tool': tool, 'r': r, 'approach': a, 'left': left, 'g41': left, 'fits': True if sound else None,
                   'joints': True, 'digit': unit, 'post': post, 'phi': phi}, open('%s/%s.json' % (folder, name), 'w'))


def write_room_job(folder, name, centre, radius, a, tool, left, post):
    """A circle cut from inside from A on the post given: must be cut where a lead arc larger than
    the tool that leaves A outside its own circle (so that the way in can meet it) fits inside the
    circle, which it does, across the circle from A, where the circle's radius and A's distance from
    its centre come to more than the tool's diameter; below that it may be refused."""
    r = 3 if tool == 1 else 5
    elements = [('circle', centre, radius)]
    pick = point_on(elements[0], 0.25)
    lines = ['view 0 0 1', drawn(elements[0]), 'fit', 'millopen %s 1 20' % post, 'press MillGoBtn', 'rclick 0 0',
             'press MillToLeft' if left else 'press MillToRight', 'press MillG41' if left else 'press MillG42',
             'start 0x0a04', 'type %d' % tool, 'millinfo ok', 'type 5', 'pick 0 %.6f %.6f' % pick,
             'rclick %.6f %.6f' % a, 'press MillExitBtn', 'file %s.NC' % name]
    open('%s/%s.zrc' % (folder, name), 'w').write('\n'.join(lines) + '\n')
    room = math.dist(a, centre) + radius > 2 * r * 1.05
    json.dump({'kind': 'circle', 'open': False, 'elements': elements, 'tool': tool, 'r': r, 'approach': a, 'left': left,
               'g41': left, 'digit': 10.0 ** -int(post[1]), 'post': post, 'must': 'cut' if room else None},
              open('%s/%s.json' % (folder, name), 'w'))


# A circle whose lead arc onto the nearest point meets the way in, as two digits print it, past
# where the control can turn into it ("concave corner cannot be reached"), though exactly it can.
ROOM_CASES = [((-13.537308, -15.449318), 11.376975, (-13.600950, -18.190634), 2, False, 'M2100.MIL')]


def make_room_jobs(seed, count, folder):
    """Circles cut from inside (write_room_job), the approach point A where the tool fits but now
    and then less than two tool radii from the wall, on posts of 2 to 4 digits, I/J or R words, with
    and without the lead-out arc; the cases of ROOM_CASES first."""
    for k, case in enumerate(ROOM_CASES):
        write_room_job(folder, 'C9%02d' % k, *case)
    rng = random.Random('%d rooms' % seed)
    for j in range(count):
        tool = rng.choice([1, 2]); r = 3 if tool == 1 else 5
        radius = rng.uniform(r + 0.5, 4 * r)
        centre = (rng.uniform(-3000, 3000), rng.uniform(-3000, 3000)) if rng.random() < 0.3 else (rng.uniform(-20, 20), rng.uniform(-20, 20))
        off = rng.uniform(0, radius - r - 0.05)
        t = rng.uniform(0, 2 * math.pi)
        a = (centre[0] + off * math.cos(t), centre[1] + off * math.sin(t))
        post = 'M%d1%d%d.MIL' % (rng.choice([2, 3, 4]), rng.choice([0, 1]), rng.choice([0, 1]))
        write_room_job(folder, 'C%03d' % j, centre, radius, a, tool, rng.random() < 0.5, post)


def open_path_not_run(job, cuts):
    """Where the chain's offset is not run: points r beside the chain on the tool's side that keep r
    from the whole chain (the first radius of the chain, before the entry has come aside, left out)."""
    r, path = job['r'], job['path']
    whole = [p_shape(e) for e in path]
    tree = STRtree(cuts)
    done = 0.0
    # The first radius is measured along the tool's way: inside an arc it is longer on the arc.
    skip = r + 0.05
    for e in path[:2]:   # the first element, or the one after a hair
        if e[0] == 'A' and (e[4] > 0) == job['left'] and e[2] > r: skip = max(skip, (r + 0.05) * e[2] / (e[2] - r))
    # Counted from the first place beside the chain where the tool keeps r from all of it (an end
    # element too short for its concave joint is left uncut).
    begin = None
    for e in path:
        n = max(2, int(p_length(e) / 0.25))
        for i in range(n + 1):
            if begin is not None and done + p_length(e) * i / n < begin + skip: continue
            (x, y), (ux, uy) = p_at(e, i / n)
            q = Point(x - r * uy, y + r * ux) if job['left'] else Point(x + r * uy, y - r * ux)
            if min(g.distance(q) for g in whole) < r - 1e-6: continue
            if begin is None:
                begin = done + p_length(e) * i / n
                continue
            if not any(g.distance(q) <= 0.02 for g in tree.query(q.buffer(0.02))):
                return ['the path is not run at %s' % q.wkt]
        done += p_length(e)
    return []

def element_shape(el):
    if el[0] == 'line': return LineString([el[1], el[2]])
    return LineString(outline_points([el])) if el[0] == 'arc' else Point(el[1]).buffer(el[2], 256).exterior


def judge(job_path, canon, transcript):
    sys.path.insert(0, __file__.rsplit('/', 1)[0])
    from canon_cuts import read_cuts
    job = json.load(open(job_path))
    r, a = job['r'], Point(job['approach'])
    warnings = [ln[len('warning: '):].strip() for ln in open(transcript) if ln.startswith('warning: ')]
    moves = [ln for ln in open(canon) if re.search('STRAIGHT_FEED|ARC_FEED|STRAIGHT_TRAVERSE', ln)] if canon else []
    if warnings and job.get('fits'): return ['refused with "%s", yet the tool can follow the outline' % w for w in warnings]
    if not warnings and job.get('fits') is False: return ['cut, yet the tool cannot follow the outline']
    if warnings and job.get('must') == 'cut': return ['refused with "%s"' % w for w in warnings]
    if not warnings and job.get('must') == 'refused': return ['not refused']
    if warnings:
        bad = ['refused with "%s"' % w for w in warnings if w not in REFUSALS]
        bad += ['refused, yet the program moves'] if moves else []
        return bad
    if job['left'] != job['g41']: return ['a side switch that puts the tool in the part is not refused']
    cut, bad = read_cuts(canon, lambda sweep, radius: max(4, int(abs(sweep) * radius / 0.1)))
    cuts = [g for z, g in cut[job['tool']] if z < 0]
    if not cuts: return bad + ['no cut']
    for el in job.get('besides', []):  # other edges drawn: the tool keeps its radius from them too
        near = prep(element_shape(el).buffer(r - 0.005, 64))
        bad += ['cuts into %s: %s' % (el[0], g.wkt[:100]) for g in cuts if near.intersects(g)][:2]
    # Joints that barely turn: the control runs through them unrounded and takes up to
    # r (1 - cos 0.05) off there.
    least = r - max(r * (1 - math.cos(0.05)) + 0.001 if job.get('joints') else 0.005, 3 * job.get('digit', 0))
    if job.get('open'):  # the tool keeps its radius from the chain, so never crosses it
        # (The chain in travel order where the job gives it: a hair at its start leaves the order
        # of the drawn elements' ends unclear.)
        chain = (MultiLineString([list(p_shape(e).coords) for e in job['whole']]) if 'whole' in job
                 else LineString(outline_points(job['elements'])))
        near = prep(chain.buffer(least, 64))
        bad += ['cuts into the chain: %s' % g.wkt[:100] for g in cuts if near.intersects(g)][:3]
        return bad + (open_path_not_run(job, cuts) if 'path' in job and not bad else [])
    part = outline_polygon(job['elements'])
    inner = part.contains(a)
    material = box(*part.buffer(1000).bounds).difference(part) if inner else part
    # (The buffer finds the cuts that may come too near; their exact distance decides, since a
    # buffer's outline may stray by hundredths of a millimetre where many short edges meet.)
    near = prep(material.buffer(least + 0.05, 64))
    bad += ['cuts into the part: %s' % g.wkt[:100] for g in cuts if near.intersects(g) and material.distance(g) < least][:3]
    # The whole of the part's offset is run.
    path = part.buffer(-r if inner else r, 256)
    rings = [path.exterior] if not path.is_empty and path.geom_type == 'Polygon' else []
    tree = STRtree(cuts)
    for ring in rings:
        for k in range(int(ring.length / 0.5)):
            q = ring.interpolate(k * 0.5)
            if not any(g.distance(q) <= 0.02 for g in tree.query(q.buffer(0.02))):
                if abs(part.boundary.distance(q) - r) > 0.01: continue  # the buffer's outline strays here
                bad.append('the path is not run at %s' % q.wkt)
                break
    return bad


if __name__ == '__main__':
    if sys.argv[1] in ('make', 'pieces') and len(sys.argv) > 5:
        # make SEED COUNT FOLDER LO-HI: the scripts LO to HI - 1 in the order of their names; or
        # NAME,NAME...: those scripts.
        if '-' in sys.argv[5]:
            lo, hi = (int(v) for v in sys.argv[5].split('-'))
            WANTED = set(suite_names(int(sys.argv[3]))[lo:hi])
        else:
            WANTED = set(sys.argv[5].split(','))
    if sys.argv[1] == 'make': make(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4])
    elif sys.argv[1] == 'pieces': make_split_jobs(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4])
    elif sys.argv[1] == 'besides': make_besides(sys.argv[2])
    elif sys.argv[1] == 'hairs': make_hair_jobs(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4])
    elif sys.argv[1] == 'firsts': make_first_jobs(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4])
    elif sys.argv[1] == 'rooms': make_room_jobs(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4])
    elif sys.argv[1] == 'posts':
        sys.path.insert(0, __file__.rsplit('/', 1)[0])
        from cam_job_suite import make_posts
        make_posts(sys.argv[2], sys.argv[3])
    else:
        problems = judge(sys.argv[2], sys.argv[3] if len(sys.argv) > 4 else None, sys.argv[-1])
        print('\n'.join(problems)); sys.exit(1 if problems else 0)
