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


def _fits(loop, part, r, inside, least=0.0):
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
    left = None   # where the tool left the last joint
    for where, before, after in bounds:
        if after[0] == 'joint' and left is not None and where - left < least:
            return False
        if before[0] == 'joint' and after[0] == 'joint':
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


def tool_fits(loop, r, inside, least=0.0):
    """Whether a compensated program keeps a tool of radius r beside the closed outline `loop` (('L',
    p, q) and ('A', centre, radius, start angle, signed sweep), in travel order either way round) on
    its inside or outside, where the tool touches each element it comes to along at least `least`
    (a program's rounded numbers cannot write a thinner piece)."""
    return _fits(loop, _part(loop), r, inside, least)


def program_fits(loop, r, inside, share=0.003, least=0.0):
    """tool_fits, or None where the answer changes within `share` of r."""
    part = _part(loop)
    low, high = _fits(loop, part, r * (1 - share), inside, least), _fits(loop, part, r * (1 + share), inside, least)
    return low if low == high else None
