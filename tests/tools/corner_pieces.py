# Plates whose pieces beside a corner the compensated tool cannot stand beside, cut by compensated
# contour milling and the wire, every program read through LinuxCNC's rs274 and measured as the job
# suite measures (cam_job_suite.py: no move nearer the part than the radius less three of the last
# digit, the tool reaching every point of the outline it can reach, no rs274 error):
#   corner_pieces.py ZRCMD POSTS WORK
# - a 60 x 40 plate with a 2 x 2 chamfer at one corner: inside with the 10 mm tool (each 135-degree
#   corner keeps the tool 2.07 back along the 2.83 chamfer), with the 6 mm tool (which reaches it),
#   from outside, and as a wire die and punch; a 6 x 4 die with a 0.06 chamfer the wire cannot reach;
# - an 80 x 40 plate whose bottom edge is a saw of 20 pieces 4 mm long (and 30 of 2.67), each turned
#   0.01 to 0.1 rad from the edge, left and right in turn: inside with the 10 mm (6 mm) tool, whose
#   corners keep the tool 5 (3) back along the first and last pieces, and from outside; an 8 x 4 die
#   whose bottom is a saw of pieces 0.12 long, the first and last within the wire's corners.
# - a plate whose top edge dives at a corner into a concave arc of radius 6.15, rises on a riser
#   leaning back over it and runs on up a long edge, from outside: the 10 mm tool swinging round the
#   arc's first corner comes onto the riser's top corner, 5.7 away, before it touches the arc or the
#   long edge (no program keeps it beside the outline: refused as narrower than the tool, where the
#   edge before drawn out to the long edge left 26 mm2 it reaches); the 6 mm tool passes.
# Each must be cut (the first is the job of the chamfer fixture refused before) but the one named.
import math, os, sys

from cam_job_suite import MILL_R, WIRE_R, make_posts, run_program
from comp_fit import program_fits


def closed(points):
    return [('L', points[i], points[(i + 1) % len(points)]) for i in range(len(points))]


def chamfer_plate(k, c):
    """The 60 x 40 plate scaled by k, counter-clockwise, with a c x c chamfer at the origin."""
    return closed([(c, 0.0), (60.0 * k, 0.0), (60.0 * k, 40.0 * k), (0.0, 40.0 * k), (0.0, c)])


def saw_plate(k, piece):
    """The 80 x 40 plate scaled by k, counter-clockwise, its bottom a saw of pieces `piece` long."""
    pts = [(0.0, 0.0)]
    for i in range(int(round(80 * k / piece))):
        h = (1 if i % 2 == 0 else -1) * (0.01 + 0.09 * ((i * 7) % 11) / 10.0)
        pts.append((pts[-1][0] + piece * math.cos(h), pts[-1][1] + piece * math.sin(h)))
    return closed(pts + [(pts[-1][0], 40.0 * k), (0.0, 40.0 * k)])


def bay_plate():
    """The plate with the bay behind a riser, counter-clockwise."""
    cx, cy, rr, a0, a1 = -0.24627199884058584, 6.1452952064514115, 6.15022788779795, -2.935024850370364, -1.530742874495409
    u = (cx + rr * math.cos(a0), cy + rr * math.sin(a0))
    v = (cx + rr * math.cos(a1), cy + rr * math.sin(a1))
    a, top, bottom, left, right = (-1.0269261506690168, 2.5499625958538323), 8.940247073155069, -20.0, -16.4, 48.46
    cw = [('L', (right, bottom), (left, bottom)), ('L', (left, bottom), (left, u[1])), ('L', (left, u[1]), u),
          ('A', (cx, cy), rr, a0, a1 - a0), ('L', v, a), ('L', a, (38.46, top)), ('L', (38.46, top), (right, top)),
          ('L', (right, top), (right, bottom))]
    return [('L', e[2], e[1]) if e[0] == 'L' else ('A', e[1], e[2], e[3] + e[4], -e[4]) for e in reversed(cw)]


def job(index, name, loop, op, tool, side, approach):
    """A job of the suite's form: the plate's lines, the operation from its top edge with the approach
    point given."""
    wire = op == 'wire'
    post = 'W4100.CUT' if wire else 'M3100.MIL'
    top = max((k for k in range(len(loop)) if loop[k][0] == 'L'), key=lambda k: loop[k][1][1] + loop[k][2][1])
    (x1, y1), (x2, y2) = loop[top][1], loop[top][2]
    draw = lambda e: ('add line %r %r %r %r' % (*e[1], *e[2]) if e[0] == 'L' else
                      'add arc %r %r %r %r %r' % (*e[1], e[2], min(e[3], e[3] + e[4]), max(e[3], e[3] + e[4])))
    lines = ['view 0 0 1'] + [draw(e) for e in loop] + ['fit']
    pick = 'pick %d %r %r' % (top, (x1 + x2) / 2, (y1 + y2) / 2)
    if wire:
        lines += ['cutopen %s 1' % post, 'press CutGoBtn', 'rclick 0 0', 'press CutToLeft', 'press CutG41']
    else:
        lines += ['millopen %s 1 20' % post, 'press MillGoBtn', 'rclick 0 0', 'press MillToLeft', 'press MillG41',
                  'start 0x0a04', 'type %d' % tool, 'millinfo ok', 'type 5']
    lines += [pick, 'rclick %r %r' % approach, 'press %s' % ('CutExitBtn' if wire else 'MillExitBtn'), 'file JOB.NC']
    return {'index': index, 'name': name, 'op': op, 'kind': name, 'tool': tool, 'radius': WIRE_R if wire else MILL_R[tool],
            'post': post, 'digits': 4 if wire else 3, 'point': 1, 'rword': 0, 'origin': (0.0, 0.0), 'far': False,
            'side': side, 'approach': approach, 'loop': loop, 'script': '\n'.join(lines) + '\n'}


def jobs():
    chamfer, saw4, saw3 = chamfer_plate(1, 2.0), saw_plate(1, 4.0), saw_plate(1, 80.0 / 30)
    w4 = saw4[-3][2][0]
    return [job(0, 'chamfer, 10 mm inside', chamfer, 'comp', 2, 'in', (30.0, 20.0)),
            job(1, 'chamfer, 6 mm inside', chamfer, 'comp', 1, 'in', (30.0, 20.0)),
            job(2, 'chamfer, 10 mm outside', chamfer, 'comp', 2, 'out', (30.0, 52.0)),
            job(3, 'chamfer, wire die', chamfer, 'wire', 0, 'in', (30.0, 20.0)),
            job(4, 'chamfer, wire punch', chamfer, 'wire', 0, 'out', (30.0, 45.0)),
            job(5, 'chamfer 0.06, wire die', chamfer_plate(0.1, 0.06), 'wire', 0, 'in', (3.0, 2.0)),
            job(6, 'saw 4, 10 mm inside', saw4, 'comp', 2, 'in', (w4 / 2, 20.0)),
            job(7, 'saw 2.67, 6 mm inside', saw3, 'comp', 1, 'in', (saw3[-3][2][0] / 2, 20.0)),
            job(8, 'saw 4, 10 mm outside', saw4, 'comp', 2, 'out', (w4 / 2, 52.0)),
            job(9, 'saw 0.12, wire die', saw_plate(0.1, 0.12), 'wire', 0, 'in', (4.0, 2.0)),
            dict(job(10, 'bay behind a riser, 10 mm outside', bay_plate(), 'comp', 2, 'out', (43.46, 20.94)),
                 refused='warning: 工具径より狭い箇所があります。'),
            job(11, 'bay behind a riser, 6 mm outside', bay_plate(), 'comp', 1, 'out', (43.46, 20.94))]


def main():
    zrcmd, posts, work = sys.argv[1:4]
    made = os.path.join(work, 'posts')
    os.makedirs(made, exist_ok=True)
    make_posts(posts, made)
    failures = 0
    for j in jobs():
        _, done, bad = run_program(zrcmd, made, work, j, j['index'])
        if j.get('refused'):
            bad = [] if done.get('warned') == [j['refused']] and not program_fits(
                j['loop'], j['radius'], j['side'] == 'in', least=0.05, digit=0.001) else [
                'not refused as narrower than the tool where no program fits: %s' % ' '.join(done.get('warned', []))] + bad
        elif done.get('outcome') != 'cut':
            bad = ['not cut: %s' % ' '.join(done.get('warned', []))] + bad
        print('%s %s%s' % ('FAIL' if bad else 'ok', j['name'], ': ' + '; '.join(bad) if bad else ''))
        failures += bool(bad)
    sys.exit(1 if failures else 0)


if __name__ == '__main__':
    main()
