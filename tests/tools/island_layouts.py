# Pocket layouts whose islands and walls meet or nearly meet, for cam_job_suite.py's pocket_isle and
# zigzag_isle jobs: islands tangent to the wall or to one another, overlapping ones, an island
# touching the wall at a corner, islands a gap of the tool's diameter (or of the tool's width with
# the allowance on both sides) from the wall or from one another, or 1% of it either side, a ring
# island with material inside its hole, and walls with slots (or ribs) of those widths.
#   layout(rng, r, keep) -> (name, wall, islands, depths)
# wall: the pocket's outline as elements in counter-clockwise travel order, ('L', p, q) and
# ('A', centre, radius, start angle, signed sweep); islands: shapes, each a closed list of such
# elements or [('C', centre, radius)]; depths: each shape's nesting depth (1 an island, 2 a hole in
# an island, material to clear again, 3 an island inside such a hole). All in a frame of their own
# (the wall's lower left corner at the origin); the caller turns and moves them.
import math


def circle(c, r):
    return [('C', c, r)]


def square(c, half, turn=0.0):
    """A square of side 2 half about c turned by turn, its sides counter-clockwise."""
    pts = [(c[0] + half * math.sqrt(2) * math.cos(turn + math.pi / 4 + k * math.pi / 2),
            c[1] + half * math.sqrt(2) * math.sin(turn + math.pi / 4 + k * math.pi / 2)) for k in range(4)]
    return [('L', pts[k], pts[(k + 1) % 4]) for k in range(4)]


def polygon(pts):
    return [('L', pts[k], pts[(k + 1) % len(pts)]) for k in range(len(pts))]


def gaps(r, keep):
    """Gaps that matter to a tool of radius r kept keep from every wall: touching, 1% of the tool's
    diameter either side of touching, the tool's diameter and the channel its centre needs (2 keep)
    exactly and 1% either side."""
    d, c = 2 * r, 2 * keep
    return [0.0, 0.01 * d, -0.01 * d, 0.99 * d, d, 1.01 * d, 0.99 * c, c, 1.01 * c]


def layout(rng, r, keep):
    w, h = rng.uniform(50, 90), rng.uniform(40, 60)
    wall = polygon([(0, 0), (w, 0), (w, h), (0, h)])
    g = rng.choice(gaps(r, keep))
    size = rng.uniform(3, 8)
    kind = rng.choice(['wall', 'corner', 'pair', 'overlap', 'ring', 'slot'])
    x = rng.uniform(0.3, 0.7) * w
    if kind == 'wall':
        # Against the bottom wall: a circle, a square on its side, or a square on a corner; now and
        # then the wall a circle, the island a circle or a square on a corner against its lowest point.
        if rng.random() < 0.3:
            big = min(w, h) / 2
            shape = rng.choice(['circle', 'diamond'])
            isle = circle((big, g + size), size) if shape == 'circle' else square((big, g + size * math.sqrt(2)), size, math.pi / 4)
            return 'round wall %s gap %.4f' % (shape, g), circle((big, big), big), [isle], [1]
        shape = rng.choice(['circle', 'square', 'diamond'])
        if shape == 'circle':
            isle = circle((x, g + size), size)
        elif shape == 'square':
            isle = square((x, g + size), size)
        else:
            isle = square((x, g + size * math.sqrt(2)), size, math.pi / 4)
        return 'wall %s gap %.4f' % (shape, g), wall, [isle], [1]
    if kind == 'corner':
        # In the wall's lower left corner g from both sides: a circle, a square, or a rhombus whose
        # sharp (60 degree) corner points into the wall's corner, g from it.
        shape = rng.choice(['circle', 'square', 'rhombus'])
        if shape == 'circle':
            isle = circle((g + size, g + size), size)
        elif shape == 'square':
            isle = square((g + size, g + size), size)
        else:
            u, n, a = (1 / math.sqrt(2), 1 / math.sqrt(2)), (-1 / math.sqrt(2), 1 / math.sqrt(2)), 2 * size
            v0 = (g * u[0], g * u[1])
            m = (v0[0] + a * u[0], v0[1] + a * u[1])
            s = a * math.tan(math.pi / 6)
            isle = polygon([v0, (m[0] - s * n[0], m[1] - s * n[1]), (v0[0] + 2 * a * u[0], v0[1] + 2 * a * u[1]),
                            (m[0] + s * n[0], m[1] + s * n[1])])
        return 'corner %s gap %.4f' % (shape, g), wall, [isle], [1]
    if kind in ('pair', 'overlap'):
        if kind == 'overlap':
            g = -rng.uniform(0.1, 1.5) * size
        a, b = rng.choice(['circle', 'square']), rng.choice(['circle', 'square', 'diamond'])
        s2 = rng.uniform(3, 8)
        c1 = (x - size - g / 2 - s2 / 2, h / 2)
        one = circle(c1, size) if a == 'circle' else square(c1, size)
        c2 = (c1[0] + size + g + (s2 * math.sqrt(2) if b == 'diamond' else s2), h / 2 + rng.choice([0, 0, rng.uniform(-0.5, 0.5) * size]))
        two = (circle(c2, s2) if b == 'circle' else square(c2, s2) if b == 'square' else square(c2, s2, math.pi / 4))
        if a == 'circle' and b == 'circle' and c2[1] != h / 2:
            # along the line of centres, so that the gap stands between the circles
            d = math.dist(c1, c2)
            k = (size + s2 + g) / d
            c2 = (c1[0] + (c2[0] - c1[0]) * k, c1[1] + (c2[1] - c1[1]) * k)
            two = circle(c2, s2)
        return '%s %s-%s gap %.4f' % (kind, a, b, g), wall, [one, two], [1, 1]
    if kind == 'ring':
        # A ring island (a circle or a square frame) with material to clear inside its hole, and
        # there an island g from the hole's wall, or none.
        t = rng.uniform(1.5, 4)
        inner = rng.choice([0.0, rng.uniform(2, 5)])
        hole = inner + max(g, keep + 0.2) + rng.choice([0, 0, rng.uniform(0, 6)])
        if inner == 0:
            hole = max(hole, rng.choice([keep * 0.99, keep, keep * 1.01, keep + rng.uniform(0.5, 8)]))
        out = hole + t
        c = (w / 2, h / 2)
        if out + 2 > min(w, h) / 2:
            return None
        frame = rng.random() < 0.5
        shapes = [square(c, out), square(c, hole)] if frame else [circle(c, out), circle(c, hole)]
        depths = [1, 2]
        if inner:
            shapes.append(circle(c, inner) if rng.random() < 0.5 else square(c, inner, rng.uniform(0, math.pi / 2)))
            depths.append(3)
        return 'ring %s hole %.4f island %.4f' % ('frame' if frame else 'circle', hole, inner), wall, shapes, depths
    # Slots out of the top wall as wide as the tool or its channel, 1% either side, their ends
    # square or round; one or two of them. Now and then a rib of that width into the pocket instead.
    pts = [(0, 0), (w, 0), (w, h)]
    ends = []
    count = rng.choice([1, 1, 2])
    xs = sorted(rng.uniform(0.15, 0.85) * w for _ in range(count))
    if count == 2 and xs[1] - xs[0] < 2 * keep + 12:
        xs = xs[:1]
    widths = []
    for sx in reversed(xs):
        sw = rng.choice([2 * r * f for f in (0.99, 1, 1.01)] + [2 * keep * f for f in (0.99, 1, 1.01)])
        depth = rng.uniform(0.25, 0.5) * h * rng.choice([1, 1, 1, -1])
        widths.append(sw if depth > 0 else -sw)
        pts += [(sx + sw / 2, h), (sx + sw / 2, h + depth)]
        ends.append((len(pts) - 1, rng.random() < 0.5, sw, depth > 0))
        pts += [(sx - sw / 2, h + depth), (sx - sw / 2, h)]
    pts.append((0, h))
    loop = []
    for k in range(len(pts)):
        p, q = pts[k], pts[(k + 1) % len(pts)]
        arc = [e for e in ends if e[0] == k and e[1]]
        if arc:
            # the end as a half circle bulging away from the mouth
            c = ((p[0] + q[0]) / 2, (p[1] + q[1]) / 2)
            loop.append(('A', c, arc[0][2] / 2, 0.0, math.pi if arc[0][3] else -math.pi))
        else:
            loop.append(('L', p, q))
    islands, depths = [], []
    if rng.random() < 0.5:
        # a round island standing off the bottom wall by a gap of the same kinds
        islands.append(circle((rng.uniform(0.2, 0.8) * w, g + size), size))
        depths.append(1)
    # (a rib's width is given negative)
    return 'slot %s%s' % (','.join('%.4f' % v for v in widths), ' island gap %.4f' % g if islands else ''), loop, islands, depths
