# Whether a compensated program can keep a tool of radius r beside a closed outline, from the
# geometry alone (used by cam_job_suite.py and comp_jobs.py).
#
# The tool's ideal path is the boundary of the part's offset by r on the tool's side. Along it the
# tool touches, at each place, either the inside of an element (the control's set-off of that
# element) or a joint (the control's arc round a corner that turns away from the tool). Where the
# path has a cusp the tool touches two things at once; the control makes such a cusp where it meets
# the set-offs of two elements written one after the other, and a program can bring the tool into
# one between an element and a joint (it comes along the element and swings round the joint), but
# none makes a cusp between two joints: the tool would rest on two corners at once (the mouth of a
# slot, a notch or a bay narrower than the tool). Pieces beside which the tool never stands (a chamfer
# or a fillet smaller than the tool in a corner, short pieces beside a corner) are no obstacle: the
# ideal path passes them by. Inside, the offset must also stay one piece (a neck narrower than the
# tool is not run through).
import math

from shapely.geometry import Point, Polygon

TWO_PI = 2 * math.pi


def _near(e, p):
    """The point of element e nearest p, and whether it is an end of e (0 start, 1 end) or None."""
    if e[0] == 'L':
        (x1, y1), (x2, y2) = e[1], e[2]
        dx, dy = x2 - x1, y2 - y1
        ll = dx * dx + dy * dy
        t = 0.0 if ll == 0 else ((p[0] - x1) * dx + (p[1] - y1) * dy) / ll
        if t <= 0:
            return (x1, y1), 0
        if t >= 1:
            return (x2, y2), 1
        return (x1 + t * dx, y1 + t * dy), None
    c, rho, a, s = e[1:]
    ang = math.atan2(p[1] - c[1], p[0] - c[0])
    lo = a if s > 0 else a + s
    off = (ang - lo) % TWO_PI
    if off < abs(s):
        return (c[0] + rho * math.cos(ang), c[1] + rho * math.sin(ang)), None
    ends = [(c[0] + rho * math.cos(a), c[1] + rho * math.sin(a)), (c[0] + rho * math.cos(a + s), c[1] + rho * math.sin(a + s))]
    k = 0 if math.dist(p, ends[0]) <= math.dist(p, ends[1]) else 1
    return ends[k], k


def _touch(loop, p):
    """What the tool centre at p touches: ('joint', x, y) for an end of an element (the elements
    meeting there name it alike), or ('element', k)."""
    best, what = 1e300, None
    for k, e in enumerate(loop):
        q, end = _near(e, p)
        d = math.dist(p, q)
        if d < best - 1e-12:
            best = d
            what = ('element', k) if end is None else ('joint', round(q[0], 5), round(q[1], 5))
    return what


def _ring_point(ring, s):
    q = ring.interpolate(s)
    return (q.x, q.y)


def _crossings(a, b):
    """Where the lines or circles elements a and b lie on cross."""
    def circle(e):
        return (e[1], e[2]) if e[0] == 'A' else None
    ca, cb = circle(a), circle(b)
    if ca is None and cb is None:
        (x1, y1), (x2, y2) = a[1], a[2]
        (x3, y3), (x4, y4) = b[1], b[2]
        d = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3)
        if abs(d) < 1e-15:
            return []
        t = ((x3 - x1) * (y4 - y3) - (y3 - y1) * (x4 - x3)) / d
        return [(x1 + t * (x2 - x1), y1 + t * (y2 - y1))]
    if ca is None:
        a, b, ca, cb = b, a, cb, ca
    if cb is None:
        (c, rho), ((x1, y1), (x2, y2)) = ca, b[1:3]
        dx, dy = x2 - x1, y2 - y1
        ll = math.hypot(dx, dy)
        ux, uy = dx / ll, dy / ll
        t = (c[0] - x1) * ux + (c[1] - y1) * uy
        fx, fy = x1 + t * ux, y1 + t * uy
        h2 = rho * rho - math.dist((fx, fy), c) ** 2
        if h2 < 0:
            return []
        h = math.sqrt(h2)
        return [(fx + h * ux, fy + h * uy), (fx - h * ux, fy - h * uy)]
    (c1, r1), (c2, r2) = ca, cb
    d = math.dist(c1, c2)
    if d < 1e-15 or d > r1 + r2 or d < abs(r1 - r2):
        return []
    m = (d * d + r1 * r1 - r2 * r2) / (2 * d)
    h = math.sqrt(max(0.0, r1 * r1 - m * m))
    ux, uy = (c2[0] - c1[0]) / d, (c2[1] - c1[1]) / d
    return [(c1[0] + m * ux - h * uy, c1[1] + m * uy + h * ux), (c1[0] + m * ux + h * uy, c1[1] + m * uy - h * ux)]


def _sway(e, r, q):
    """How far, in the post's last digits, the control may set the tool at q off its place beside an
    end of e as printed: the end, and the direction it sets the tool off along, turned by a digit
    over an arc's radius (the tool's place by the set-off's radius over the arc's) or a line's
    length."""
    if e[0] == 'A':
        c, rho = e[1], e[2]
        return 1 + (rho + r if math.dist(q, c) > rho else rho - r) / rho
    return 1 + r / max(math.dist(e[1], e[2]), 0.01)


def _fits(loop, part, r, inside, least=0.0, digit=0.0):
    region = part.buffer(-r, 256) if inside else part.buffer(r, 256)
    if region.is_empty or region.geom_type != 'Polygon':
        return False
    ring = region.exterior
    step = min(r / 40, ring.length / 400)
    count = max(8, int(ring.length / step))
    at = [i * ring.length / count for i in range(count + 1)]
    seen = [_touch(loop, _ring_point(ring, s)) for s in at]
    # The runs of one touch along the path, their ends found to 1e-7 between the samples.
    bounds = []   # (where, touch before, touch after)

    def refine(lo, hi, a, b):
        if a == b:
            return
        if hi - lo < 1e-7:
            bounds.append((hi, a, b))
            return
        mid = (lo + hi) / 2
        m = _touch(loop, _ring_point(ring, mid))
        refine(lo, mid, a, m)
        refine(mid, hi, m, b)
    for i in range(count):
        refine(at[i], at[i + 1], seen[i], seen[i + 1])
    # Two joints in a row, or two joints with elements between them touched along less than `least`
    # together: the tool rests on two corners (no program can write pieces thinner than that).
    # Between two elements whose lines or circles do not cross near it, a program writes an arc a
    # hair larger than the tool (at most 0.01 mm, or a hundredth of the radius), which the control runs from
    # where it set the tool off the element before: as printed, it must come out within a digit of
    # the hair's radius (off by d, the tool stands about d^2 / 2h further out).
    hair = max(0.01, 0.01 * r)
    left = None   # where the tool left the last joint
    for where, before, after in bounds:
        if after[0] == 'joint' and left is not None and where - left < least:
            return False
        if before[0] == 'joint' and after[0] == 'joint':
            return False
        if digit > 0 and before[0] == 'element' and after[0] == 'element':
            q = _ring_point(ring, where)
            a, b = loop[before[1]], loop[after[1]]
            if not any(math.dist(x, q) < 2 * r for x in _crossings(a, b)):
                sway = digit * max(_sway(a, r, q), _sway(b, r, q))
                if sway * sway > 2 * digit * hair:
                    return False
        left = where if before[0] == 'joint' else None if after[0] == 'joint' else left
    return True


def _part(loop):
    pts = []
    for e in loop:
        if e[0] == 'L':
            pts.append(e[1])
        else:
            c, rho, a, s = e[1:]
            n = max(2, int(math.ceil(abs(s) * rho / 0.01)))
            pts += [(c[0] + rho * math.cos(a + s * i / n), c[1] + rho * math.sin(a + s * i / n)) for i in range(n)]
    return Polygon(pts).buffer(0)


def tool_fits(loop, r, inside, least=0.0, digit=0.0):
    """Whether a compensated program keeps a tool of radius r beside the closed outline `loop` (('L',
    p, q) and ('A', centre, radius, start angle, signed sweep), in travel order either way round) on
    its inside or outside, where the tool touches each element it comes to along at least `least`
    (a program's rounded numbers cannot write a thinner piece), printed to `digit` (0: exactly)."""
    return _fits(loop, _part(loop), r, inside, least, digit)


def program_fits(loop, r, inside, share=0.003, least=0.0, digit=0.0):
    """tool_fits, or None where the answer changes within `share` of r."""
    part = _part(loop)
    low, high = (_fits(loop, part, r * (1 - share), inside, least, digit),
                 _fits(loop, part, r * (1 + share), inside, least, digit))
    return low if low == high else None
