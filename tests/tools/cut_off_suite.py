# A seeded random suite of wire jobs that write the cut-off program, run through zrcmd and measured
# by geometry:
#   cut_off_suite.py ZRCMD POSTS WORK SEED COUNT|N,N,...|LO-HI WORKERS [KEEP]
# Each job draws a die or punch (a rectangle, a rounded rectangle, a slot, an L, a circle or an
# outline of lines and arcs of cam_job_suite.py; turned and moved), enters it square to a line or
# arc (a circle from outside, inside or its centre) with room ahead of the entry point, and cuts it
# with W.CUT of POSTS made over: the cut-off program on, a stop length and an over-cut of the post
# editor's lists, the ESC path, no return, 2 to 4 digits with or without the decimal point, R words,
# the arc lead-in, and block D "M01". Both programs go through LinuxCNC's rs274 (a wire of radius
# 0.15, as cam_job_suite.py), and so does the main program up to its block D, returning from there
# as the ESC path does. Measured with cam_job_suite.measure:
# - rs274 reads the three without an error;
# - the main program, without the ESC path and with an over-cut, cuts the whole outline and keeps
#   its offset from the part;
# - the main program up to block D and the cut-off program keep the wire's offset from the part and
#   together cut the whole outline, measured also point by point along 3 mm either side of the
#   entry point (where the two meet);
# - no job is refused for its stop length (there is always room ahead of the entry point).
# Other refusals (of the main program's way in) are counted, not failed.
import math, os, random, re, shutil, struct, subprocess, sys
from concurrent.futures import ProcessPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cam_job_suite as cjs
from shapely.geometry import GeometryCollection, Point, Polygon
from shapely.ops import nearest_points

STOPS = [0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 2.0, 3.0, 4.0, 5.0]
OVER_CUTS = [0.0] + STOPS
STOP_REFUSAL = '切り離し前停止距離'
TWO_PI = 2 * math.pi


def rect(w, h):
    p = [(0, 0), (w, 0), (w, h), (0, h)]
    return [('L', p[k], p[(k + 1) % 4]) for k in range(4)]


def rounded(w, h, f):
    return [('L', (f, 0), (w - f, 0)), ('A', (w - f, f), f, -math.pi / 2, math.pi / 2),
            ('L', (w, f), (w, h - f)), ('A', (w - f, h - f), f, 0, math.pi / 2),
            ('L', (w - f, h), (f, h)), ('A', (f, h - f), f, math.pi / 2, math.pi / 2),
            ('L', (0, h - f), (0, f)), ('A', (f, f), f, math.pi, math.pi / 2)]


def slot(w, h):
    r = h / 2
    return [('L', (r, 0), (w - r, 0)), ('A', (w - r, r), r, -math.pi / 2, math.pi),
            ('L', (w - r, h), (r, h)), ('A', (r, r), r, math.pi / 2, math.pi)]


def l_shape(w, h, a, b):
    p = [(0, 0), (w, 0), (w, b), (a, b), (a, h), (0, h)]
    return [('L', p[k], p[(k + 1) % 6]) for k in range(6)]


def make_post(posts, name, digits, point, rword, arc_in, esc, ret_cancel, stop, over):
    w = bytearray(open(os.path.join(posts, 'W.CUT'), 'rb').read())
    w[25041], w[25042], w[25045], w[25046] = arc_in, 1, point, esc            # ParmArcIn, ParmOfset, ParmFloat, ParmEsc
    w[25125], w[25126], w[25127], w[25128] = 1, rword, digits, ret_cancel     # ParmDivOut, ParmROut, ParmFloatRound, ParmRetCancel
    struct.pack_into('<d', w, 25052, stop)
    struct.pack_into('<d', w, 25084, over)
    w[10416:10416 + 65] = b'M01'.ljust(65, b'\0')                             # block D, line 0
    return bytes(w)


def make_job(seed, index):
    rng = random.Random('cutoff-%s-%d' % (seed, index))
    kind = rng.choice(['rect', 'rounded', 'slot', 'L', 'circle', 'circle', 'outline'])
    w, h = rng.uniform(4, 30), rng.uniform(4, 20)
    if kind == 'rect':
        loop = rect(w, h)
    elif kind == 'rounded':
        loop = rounded(w, h, rng.uniform(0.5, min(w, h) / 3))
    elif kind == 'slot':
        loop = slot(max(w, h + 1), h)
    elif kind == 'L':
        loop = l_shape(w, h, rng.uniform(1.5, w - 1.5), rng.uniform(1.5, h - 1.5))
    elif kind == 'circle':
        loop = [('C', (0.0, 0.0), rng.choice([rng.uniform(0.6, 2), rng.uniform(2, 15)]))]
    else:
        kind, loop = cjs.make_outline(rng, rng.uniform(0.5, 3))
        if loop[0][0] == 'C':
            kind = 'circle'
    turn = rng.uniform(0, TWO_PI)
    dx, dy = rng.uniform(-40, 40), rng.uniform(-40, 40)
    loop = [cjs.moved(e, turn, dx, dy) for e in loop]
    side = rng.choice(['in', 'out'])
    lr = rng.choice([None, ('CutToLeft', 'CutG41'), ('CutToRight', 'CutG42')])
    g41 = lr is None or lr[1] == 'CutG41'
    digits, point, rword = rng.choice([2, 3, 4]), rng.choice([1, 1, 0]), rng.choice([0, 1])
    esc, ret_cancel = rng.choice([0, 1]), int(rng.random() < 0.2)
    # (every stop length and over-cut of the lists in turn; 14 and 15 of them: every pair in 210 jobs)
    stop, over = STOPS[index % len(STOPS)], OVER_CUTS[index % len(OVER_CUTS)]
    circle = loop[0][0] == 'C'
    arc_in = int(circle and rng.random() < 0.3)
    poly = Point(loop[0][1]).buffer(loop[0][2], 1024) if circle else Polygon(cjs.loop_ring(loop))
    if not poly.is_valid:
        return None
    # The way in: square onto a line or an arc, with room ahead of the entry point in the direction
    # the wire runs (counter-clockwise when it keeps the part's inside on its left) for the program to
    # come in ahead of it; a circle from outside, inside or its centre.
    ccw = (side == 'in') == g41
    if circle:
        c, r = loop[0][1], loop[0][2]
        if side == 'in' and r < 0.5:
            return None
        t = rng.uniform(0, TWO_PI)
        d = rng.uniform(0.4, 3) if side == 'out' else rng.choice([r, rng.uniform(0.3, r)])
        if side == 'in' and stop + over >= TWO_PI * r - 0.5:
            return None
        a = cjs.a_point(c, r + d if side == 'out' else r - d, t)
        k, f = 0, cjs.a_point(c, r, t if side == 'out' or d < r else 0.0)
    else:
        for _ in range(40):
            k = rng.randrange(len(loop))
            e = loop[k]
            length = cjs.e_length(e)
            if length < 1.2 or (e[0] == 'A' and e[2] < 0.5):
                continue
            # (now and then the entry point 0.05 to 0.3 before the element's end: the program comes in
            # beyond it)
            s = rng.uniform(0.1, length - 0.6) if rng.random() < 0.75 else length - rng.uniform(0.05, 0.3)
            along = s if ccw else length - s   # from the element's start, drawn counter-clockwise
            if e[0] == 'L':
                (x1, y1), (x2, y2) = e[1], e[2]
                f = (x1 + (x2 - x1) * along / length, y1 + (y2 - y1) * along / length)
                nl = (-(y2 - y1) / length, (x2 - x1) / length)
            else:
                ang = e[3] + math.copysign(along / e[2], e[4])
                f = cjs.a_point(e[1], e[2], ang)
                out = (math.cos(ang), math.sin(ang))
                nl = (-out[0], -out[1]) if e[4] > 0 else out
            d = rng.uniform(0.5, 3)
            sg = 1 if side == 'in' else -1
            a = (f[0] + sg * nl[0] * d, f[1] + sg * nl[1] * d)
            pt = Point(a)
            if poly.exterior.distance(pt) > d - 1e-6 and poly.contains(pt) == (side == 'in'):
                break
        else:
            return None
    lines, slot_of = cjs.draw_lines(rng, loop, split=False)
    post = 'C%04d.CUT' % index
    origin = rng.choice([(0.0, 0.0), (round(dx), round(dy))])
    script = ['view 0 0 1'] + lines + cjs.wire_head(post, origin, lr)
    picked = cjs.pick_point(loop[k], cjs.line_text(lines, slot_of[k]) if not circle else '')
    script += cjs.pick_and_approach(slot_of[k], picked, a)
    script += ['press CutExitBtn', 'file JOB.NC']
    return {'index': index, 'op': 'wire', 'kind': kind, 'tool': 1, 'radius': cjs.WIRE_R, 'post': post,
            'digits': digits, 'point': point, 'rword': rword, 'origin': origin, 'far': False, 'side': side,
            'loop': loop, 'approach': a, 'entry': f, 'switches': lr, 'script': '\n'.join(script) + '\n',
            'settings': (digits, point, rword, arc_in, esc, ret_cancel, stop, over)}


def rs274(d, name, text, env):
    """The program's canonical moves through rs274, and its errors."""
    open(os.path.join(d, name + '.mm.nc'), 'w').write(cjs.to_millimetres(text))
    rs = subprocess.run(['rs274', '-t', 'tool.tbl', '-g', name + '.mm.nc', name + '.canon'], cwd=d, env=env,
                        capture_output=True, text=True, timeout=120)
    path = os.path.join(d, name + '.canon')
    canon = open(path).read() if os.path.exists(path) else ''
    errors = [ln for ln in (canon + rs.stdout + rs.stderr).splitlines()
              if ln.strip() and ln.strip() != 'executing' and not re.match(r'^\s*\d+ N', ln)]
    return canon, (['rs274 %s: %s' % (name, ' | '.join(errors[-3:])[:300])] if rs.returncode or errors else [])


def up_to_block_d(text):
    """The main program up to its block D, then back to its approach point with G00G40 as the ESC
    path goes, and M30; None without block D."""
    lines = text.replace('\r', '').split('\n')
    if 'M01' not in lines:
        return None
    at = next((ln for ln in lines if re.search(r'G00X', ln)), None)
    if at is None:
        return None
    back = re.search(r'X\S+?Y\S+', at[at.index('G00X') + 3:])
    return '\n'.join(lines[:lines.index('M01')] + ['G00G40' + back.group(0), 'M30', ''])


def near_entry_faults(job, moves):
    """Outline points within 3 mm of the entry point, 0.002 mm apart, as near the cuts as the ideal
    wire path lets them be (the slack of cam_job_suite.measure)."""
    unit = 10.0 ** -job['digits'] if job['point'] or job['digits'] == 2 else 0.001
    slack = 2 * (3 * unit + 0.002) + 0.01
    part = cjs.part_polygon(job, 1e-6)
    wall = part.boundary
    keep = cjs.WIRE_R
    ideal = (part.buffer(keep, 1024) if job['side'] == 'out' else part.buffer(-keep - 1e-5, 1024)).boundary
    cuts = GeometryCollection([cjs.geom(pts) for _, pts, _ in moves])
    at = wall.project(Point(job['entry']))
    bad = []
    for i in range(-1500, 1501):
        q = wall.interpolate((at + i * 0.002) % wall.length)
        got = cuts.distance(q)
        want = nearest_points(ideal, q)[0].distance(q)
        if got > want + slack:
            bad.append('outline point (%.3f, %.3f) %.3f from the cuts, the wire reaches %.3f' % (q.x, q.y, got, want))
            break
    return bad


def run_job(args):
    zrcmd, posts, work, seed, index = args
    job = make_job(seed, index)
    if job is None:
        return index, None, None
    d = os.path.join(work, 'job%04d' % index)
    home = os.path.join(d, 'home')
    os.makedirs(os.path.join(home, 'POST'))
    open(os.path.join(home, 'POST', job['post']), 'wb').write(make_post(posts, job['post'], *job['settings']))
    open(os.path.join(d, 'job.zrc'), 'w').write(job['script'])
    env = dict(os.environ, ZRCAD_HOME=home, HOME=d, TMPDIR=d, QT_QPA_PLATFORM='offscreen')
    env.pop('ZRCAD_CONFIG', None)
    run = subprocess.run([zrcmd, 'job.zrc', 'job.DG4'], cwd=d, env=env, capture_output=True, text=True, timeout=120)
    open(os.path.join(d, 't.txt'), 'w').write(run.stdout + run.stderr)
    warned = [ln for ln in run.stdout.splitlines() if ln.startswith('warning:')]
    job['warned'] = warned
    if run.returncode != 0:
        return index, job, ['zrcmd exits %d: %s' % (run.returncode, run.stderr.strip()[:200])]
    if any(STOP_REFUSAL in w for w in warned):
        return index, job, ['refused for its stop length: ' + warned[0]]
    main_nc, cut_nc = os.path.join(d, 'JOB.NC'), os.path.join(d, 'JOB2.NC')
    open(os.path.join(d, 'tool.tbl'), 'w').write('T1 P1 D%.8f ;\n' % (2 * cjs.WIRE_R / 25.4))
    if warned:
        job['outcome'] = 'refused'
        bad = []
        if os.path.exists(main_nc) and re.search(r'(STRAIGHT|ARC)_FEED', rs274(d, 'main', open(main_nc, encoding='latin-1').read(), env)[0]):
            bad.append('refused, yet the program moves')
        return index, job, bad
    if not os.path.exists(main_nc) or not os.path.exists(cut_nc):
        return index, job, ['no program and no message']
    job['outcome'] = 'cut'
    main_text = open(main_nc, encoding='latin-1').read()
    cut_text = open(cut_nc, encoding='latin-1').read()
    head = up_to_block_d(main_text)
    if head is None:
        return index, job, ['the main program has no block D']
    bad = []
    canons = {}
    for name, text in (('main', main_text), ('head', head), ('cutoff', cut_text)):
        canons[name], errors = rs274(d, name, text, env)
        bad += errors
    if bad:
        return index, job, bad
    moves = {n: cjs.read_moves(c, job['origin']) for n, c in canons.items()}
    # The main program alone, where it cuts the stop piece (no ESC path) and runs past the entry point
    # (an over-cut: without one its square way in and way back leave a sliver under 0.02 mm there).
    if not job['settings'][4] and job['settings'][7] > 0:
        bad += ['main program: ' + b for b in cjs.measure(job, moves['main'])]
    together = moves['head'] + moves['cutoff']
    bad += ['up to block D with the cut-off program: ' + b for b in cjs.measure(job, together)]
    if not bad:
        bad += ['up to block D with the cut-off program: ' + b for b in near_entry_faults(job, together)]
    return index, job, bad


def main():
    zrcmd, posts, work, seed, count, workers = sys.argv[1:7]
    keep = sys.argv[7] if len(sys.argv) > 7 else ''
    # COUNT: a number of jobs, the numbers of chosen jobs (17,230) or a share of them (LO-HI: the
    # jobs LO to HI - 1)
    lo, _, hi = count.partition('-')
    indices = ([int(t) for t in count.split(',') if t] if ',' in count else
               list(range(int(lo), int(hi))) if hi else list(range(int(count))))
    tally, failures, refusals = {}, [], {}
    with ProcessPoolExecutor(int(workers)) as pool:
        for index, job, bad in pool.map(run_job, [(zrcmd, posts, work, seed, i) for i in indices]):
            if job is None:
                continue
            key = job['kind'] if job['kind'] in ('rect', 'rounded', 'slot', 'L', 'circle') else 'outline'
            t = tally.setdefault(key, [0, 0, 0])
            t[0 if job.get('outcome') == 'cut' and not bad else 1 if not bad else 2] += 1
            d = os.path.join(work, 'job%04d' % index)
            if job.get('outcome') == 'refused' and not bad:
                for w in job['warned']:
                    refusals[w] = refusals.get(w, 0) + 1
            if bad:
                failures.append((job, bad))
                if keep:
                    shutil.copytree(d, os.path.join(keep, 'job%04d' % index), dirs_exist_ok=True)
            shutil.rmtree(d, ignore_errors=True)
    for job, bad in failures:
        digits, point, rword, arc_in, esc, ret_cancel, stop, over = job['settings']
        print('FAIL job %d (%s, %s, %d digits%s%s%s%s, stop %g, over-cut %g): %s' % (
            job['index'], job['kind'], 'die' if job['side'] == 'in' else 'punch', digits, '' if point else ', no point',
            ', R words' if rword else '', ', arc lead-in' if arc_in else '', ', ESC' if esc else '', stop, over,
            '; '.join(bad)))
        print('  ' + job['script'].replace('\n', '\n  ').rstrip())
    for w, n in sorted(refusals.items()):
        print('refused: %d x %s' % (n, w))
    print('seed %s: %s' % (seed, ', '.join('%s %d cut %d refused %d failed' % (k, *v) for k, v in sorted(tally.items()))))
    sys.exit(1 if failures else 0)


if __name__ == '__main__':
    main()
