# A seeded random suite of the programs every operation must pass before it writes them, through
# zrcmd and LinuxCNC's rs274, judged by geometry alone (python3-shapely):
#   gate_suite.py ZRCMD POSTS WORK SEED COUNT|LO-HI [KEEP]
#   gate_suite.py fixtures ZRCMD FOLDER WORK (the review's fixtures in FOLDER, judged alike, and
#   contour milling that must lead round a line drawn across its way in)
# Jobs of two families, every one also drawn turned near 0, 90 or 180 degrees (a hair either side
# or exactly), mirrored (cut the other way round) and moved 1e4 out:
# - circle: a wire die or punch of one circle, picked as a closed contour or cut by the automatic
#   holes, with every lead-in setting (straight or arc lead-in, stop lengths 0 to 1, over-cut, the
#   stop piece left, no way back), I/J or R words, 2 to 4 digits, with or without the decimal point.
#   Cut, the wire keeps its radius (0.15 under compensation) on its side of the circle and comes
#   within it of every point of the circle but the stop piece left; a refusal names its reason, and a
#   plain die entered from its centre or a punch entered from a millimetre out is cut.
# - drawn: a rectangle or a circle cut by contour milling, compensated milling or the wire, or a
#   rectangle but one side cut as an open chain with compensation, with one more
#   element drawn across the way in, beside the path, far off, or (the wire) a start hole drawn
#   round the approach point. Cut, no cutting move comes nearer the extra element than the tool's
#   radius (the wire's 0.15 under compensation; without, it never crosses it), a start hole aside,
#   none nearer the part than the tool keeps, and every point of the part (of an open chain, but its
#   first and last tool radius) is reached; a refusal
#   names its reason, and a job whose extra element lies far off or is a start hole is cut.
# With KEEP the folders of failing jobs are kept there.
import math, os, random, shutil, struct, subprocess, sys
from concurrent.futures import ProcessPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cam_job_suite import read_moves, to_millimetres, geom  # noqa: E402
from shapely.geometry import GeometryCollection, LineString, Point, Polygon  # noqa: E402

WIRE_R = 0.15
MILL_R = 3.0          # tool 1 of M.MIL
ALLOWANCE = 0.5       # its finish allowance as the job's dialog leaves it


def wire_post(base, job):
    """W.CUT made over for the job: compensation on or off, lead-in, stop, over-cut, words."""
    b = bytearray(base)
    b[25041], b[25042], b[25045], b[25046], b[25048] = job['arcin'], job['ofset'], job['point'], job['esc'], 0
    struct.pack_into('<6d', b, 25052, job['stop'], job.get('start_angle', 0.0), 40.0, job.get('apdlt', 0.0),
                     job['over'], 3.0)
    b[25125], b[25126], b[25127], b[25128] = 0, job['rword'], job['digits'], job['retcancel']
    return bytes(b)


def mill_post(base, job):
    m = bytearray(base)
    m[1708], m[1714], m[1715], m[1716] = job['point'], job['rword'], job['digits'], job['leadout']
    return bytes(m)


def pose(rng):
    """A turn near 0, 90 or 180 degrees, a mirror, and a move out to 1e4 (or near the origin)."""
    turn = math.radians(rng.choice([0, 90, 180]) + rng.choice([0, 0, 1e-7, -1e-7, 1e-4, -1e-4, 0.01, -0.01]))
    mirror = rng.random() < 0.5
    far = rng.random() < 0.3
    at = ((1e4 if far else 0) + rng.uniform(-40, 40), (-1e4 if far else 0) + rng.uniform(-40, 40))
    return turn, mirror, at


def place(p, turn, mirror, at):
    x, y = (-p[0] if mirror else p[0]), p[1]
    c, s = math.cos(turn), math.sin(turn)
    return (at[0] + c * x - s * y, at[1] + s * x + c * y)


def fmt(v):
    return repr(float(v))


def switches(rng, wire):
    pairs = [('CutToLeft', 'CutG41'), ('CutToRight', 'CutG42')] if wire else [('MillToLeft', 'MillG41'), ('MillToRight', 'MillG42')]
    return rng.choice(pairs + ([None] if wire else []))


def words(rng, job):
    job.update(digits=rng.choice([2, 3, 4]), point=int(rng.random() < 0.8), rword=int(rng.random() < 0.3))


def make_circle_job(rng, job):
    words(rng, job)
    job.update(arcin=int(rng.random() < 0.6), ofset=int(rng.random() < 0.85), stop=rng.choice([0, 0, 1e-4, 0.01, 0.1, 1.0]),
               over=rng.choice([0, 0, 0.3]), esc=int(rng.random() < 0.2), retcancel=int(rng.random() < 0.15))
    turn, mirror, at = pose(rng)
    r = rng.choice([rng.uniform(0.6, 2), rng.uniform(1, 15)])
    holes = rng.random() < 0.3
    die = holes or rng.random() < 0.6
    theta = turn + (math.pi if mirror else 0)
    if holes:
        job.update(start_angle=math.degrees(theta) % 360, apdlt=0.0)
        p = at
    elif die:
        p = at if rng.random() < 0.6 else (at[0] + rng.uniform(0.3, 0.8) * r * math.cos(theta),
                                           at[1] + rng.uniform(0.3, 0.8) * r * math.sin(theta))
        job['start_angle'] = math.degrees(theta) % 360
    else:
        d = r + rng.choice([1.0, rng.uniform(1, 8)])
        p = (at[0] + d * math.cos(theta), at[1] + d * math.sin(theta))
    lr = switches(rng, True)
    script = ['view 0 0 1', 'add circle %s %s %s' % (fmt(at[0]), fmt(at[1]), fmt(r)), 'fit', 'cutopen W.CUT 1',
              'press CutGoBtn', 'rclick 0 0'] + (['press %s' % lr[0], 'press %s' % lr[1]] if lr else [])
    if holes:
        script += ['press CutHoleBtn', 'key y']
    else:
        script += ['pick 0 %s %s' % (fmt(at[0] + r), fmt(at[1])), 'rclick %s %s' % (fmt(p[0]), fmt(p[1]))]
    script += ['press CutExitBtn', 'file JOB.NC']
    plain = (die and math.dist(p, at) < 1e-9 and r >= 1) or (not die and math.dist(p, at) >= r + 1)
    job.update(kind='holes' if holes else 'die' if die else 'punch', centre=at, r=r, approach=p, wire=True,
               must_cut=plain and job['stop'] + job['over'] <= r, script='\n'.join(script) + '\n')
    return job


def circle_faults(job, cuts):
    keep = WIRE_R if job['ofset'] else 0.0
    unit = 10.0 ** -job['digits'] if job['point'] or job['digits'] == 2 else 0.001
    tol = 3 * unit + 0.002
    c, r = Point(job['centre']), job['r']
    wall = c.buffer(r, 2048).exterior
    inside = job['kind'] != 'punch'
    bad = []
    for g in cuts:
        far, near = c.hausdorff_distance(g), c.distance(g)
        if inside and far > r - keep + tol:
            bad.append('%.4f past the wall from inside: %s' % (far - (r - keep), g.wkt[:80]))
        if not inside and near < r + keep - tol:
            bad.append('%.4f into the punch: %s' % (r + keep - near, g.wkt[:80]))
    if bad:
        return bad[:2]
    everything = GeometryCollection(cuts)
    # The stop piece stays uncut when the post leaves it (the entry point E and the stop point S
    # round the circle from it the other way; taken generously).
    theta = math.atan2(job['entry_dir'][1], job['entry_dir'][0])
    skip = (job['stop'] / r + 2 * tol / r + 1e-3) if job['esc'] else -1
    entry = Point(c.x + r * math.cos(theta), c.y + r * math.sin(theta))
    for i in range(720):
        t = 2 * math.pi * i / 720
        gap = abs((t - theta + math.pi) % (2 * math.pi) - math.pi)
        if gap <= skip:
            continue
        q = Point(c.x + r * math.cos(t), c.y + r * math.sin(t))
        # (where a straight way in meets the circle, the wire leaves a nub within its diameter)
        if not job['arcin'] and q.distance(entry) < 2 * keep:
            continue
        got = everything.distance(q)
        # (as the cam job suite measures reach: the way in's corner may leave a cusp)
        if got > keep + 2 * tol + 0.01:
            return bad + ['circle point at %.1f degrees %.4f from the cuts (the wire reaches %.4f)' % (math.degrees(t), got, keep)]
    return bad


def make_drawn_job(rng, job):
    words(rng, job)
    op = rng.choice(['contour', 'comp', 'wire', 'open'])
    wire = op == 'wire'
    job.update(op=op, wire=wire, leadout=int(rng.random() < 0.5))
    if wire:
        job.update(arcin=0, ofset=int(rng.random() < 0.8), stop=0.0, over=0.0, esc=0, retcancel=0)
    turn, mirror, at = pose(rng)
    # a rectangle, or a circle standing on the origin of its pose (entered at its lowest point)
    disc = op != 'open' and rng.random() < 0.3
    w, h = rng.uniform(20, 60), rng.uniform(15, 40)
    if disc:
        w = h = 2 * rng.uniform(4, 20)
    local = [(0, 0), (w, 0), (w, h), (0, h)]
    corners = [place(p, turn, mirror, at) for p in local]
    fx = 0.5 * w if disc else rng.uniform(0.35, 0.65) * w
    out = rng.uniform(1.5, 5) if wire else rng.uniform(3.2, 6) * MILL_R
    if op == 'open':
        # the rectangle but its left side, run from its lower left corner: the way in from beside
        # that corner, outside, ahead of nothing
        fx, out = 0.0, rng.uniform(2, 4) * MILL_R
        a = place((-rng.uniform(0, 0.5) * out, -out), turn, mirror, at)
    else:
        a = place((fx, -out), turn, mirror, at)
    keep = (WIRE_R if job['ofset'] else 0.0) if wire else MILL_R
    what = rng.choice(['way', 'path', 'far'] + (['hole', 'way'] if wire else []))
    if what == 'way':
        y = -rng.uniform(0.25, 0.75) * out
        half = rng.uniform(0.5, 3)
        extra = ('line', place((fx - half, y), turn, mirror, at), place((fx + half, y), turn, mirror, at))
    elif what == 'path':
        e = rng.uniform(0.3, 3) * MILL_R
        x0 = rng.uniform(0, 0.5) * w
        # beside an edge other than the one entered, or beside it away from the way in
        side = rng.choice(['top', 'right'] + ([] if disc or op == 'open' else ['bottom']))
        if side == 'top':
            p0, p1 = (x0, h + e), (x0 + 0.3 * w, h + e)
        elif side == 'right':
            p0, p1 = (w + e, 0.3 * h), (w + e, 0.7 * h)
        else:
            left = fx > 0.5 * w
            p0, p1 = ((0.02 * w, -e), (0.2 * w, -e)) if left else ((0.8 * w, -e), (0.98 * w, -e))
        extra = ('line', place(p0, turn, mirror, at), place(p1, turn, mirror, at))
    elif what == 'far':
        extra = ('line', place((-40, -40), turn, mirror, at), place((-30, -45), turn, mirror, at))
    else:
        extra = ('circle', a, rng.uniform(0.3, 0.9) * out)
    lr = switches(rng, wire) if wire else rng.choice([('MillToLeft', 'MillG41'), ('MillToRight', 'MillG42')])
    centre = place((0.5 * w, 0.5 * h), turn, mirror, at)
    script = ['view 0 0 1'] + (['add circle %s %s %s' % (fmt(centre[0]), fmt(centre[1]), fmt(0.5 * w))] if disc else
                               ['add line %s %s %s %s' % (fmt(p[0]), fmt(p[1]), fmt(q[0]), fmt(q[1]))
                                for p, q in zip(corners, corners[1:] + corners[:1])][:3 if op == 'open' else 4])
    if extra[0] == 'line':
        script.append('add line %s %s %s %s' % (fmt(extra[1][0]), fmt(extra[1][1]), fmt(extra[2][0]), fmt(extra[2][1])))
    else:
        script.append('add circle %s %s %s' % (fmt(extra[1][0]), fmt(extra[1][1]), fmt(extra[2])))
    pick = place((0.5 * w if op == 'open' else fx, 0), turn, mirror, at)
    if wire:
        script += ['fit', 'cutopen W.CUT 1', 'press CutGoBtn', 'rclick 0 0'] + (['press %s' % lr[0], 'press %s' % lr[1]] if lr else [])
    else:
        if op == 'open':   # (the chain runs counter-clockwise round the part: the tool on its right)
            lr = ('MillToRight', 'MillG42') if not mirror else ('MillToLeft', 'MillG41')
        script += ['fit', 'millopen M.MIL 1 20', 'press MillGoBtn', 'rclick 0 0', 'press %s' % lr[0], 'press %s' % lr[1],
                   'start %s' % {'contour': '0x0a03', 'comp': '0x0a04', 'open': '0x0a05'}[op], 'type 1', 'millinfo ok',
                   'type 5']
    script += ['pick 0 %s %s' % (fmt(pick[0]), fmt(pick[1])), 'rclick %s %s' % (fmt(a[0]), fmt(a[1]))]
    script += ['press %s' % ('CutExitBtn' if wire else 'MillExitBtn'), 'file JOB.NC']
    if op == 'open':   # the chain reached but for its first and last tool radius
        job['reach'] = LineString(corners[:4])
    job.update(kind=op + ('-circle-' if disc else '-') + what,
               part=Point(centre).buffer(0.5 * w, 1024) if disc else Polygon(corners), extra=extra, keep=keep, approach=a, foot=pick,
               must_cut=what in ('far', 'hole'), script='\n'.join(script) + '\n')
    return job


def drawn_faults(job, cuts):
    unit = 10.0 ** -job['digits'] if job['point'] or job['digits'] == 2 else 0.001
    tol = 3 * unit + 0.002
    part, keep, extra = job['part'], job['keep'], job['extra']
    bad = []
    wall = part.exterior
    wall_keep = (WIRE_R if job['ofset'] else 0.0) if job['wire'] else MILL_R + (job.get('allowance', ALLOWANCE) if job['op'] == 'contour' else 0)
    inner = part.buffer(-tol)
    for g in cuts:
        if wall.distance(g) < wall_keep - tol or inner.contains(g.representative_point()):
            bad.append('%.4f from the part: %s' % (wall.distance(g), g.wkt[:80]))
            break
    if extra[0] == 'line':
        line = LineString([extra[1], extra[2]])
        for g in cuts:
            d = line.distance(g)
            if (keep > 0 and d < keep - tol) or (keep == 0 and d <= 0):
                bad.append('%.4f from the drawn line: %s' % (d, g.wkt[:80]))
                break
    everything = GeometryCollection(cuts)
    reach = job.get('reach', wall)
    for i in range(400):
        q = reach.interpolate(reach.length * i / 400)
        if 'reach' in job and min(q.distance(Point(reach.coords[0])), q.distance(Point(reach.coords[-1]))) < MILL_R + tol:
            continue
        # (the wire's straight way in leaves a nub within its diameter where it meets the part)
        if job['wire'] and q.distance(Point(job['foot'])) < 2 * wall_keep + tol:
            continue
        if everything.distance(q) > wall_keep + 2 * tol + 0.01:
            bad.append('outline point (%.3f, %.3f) %.4f from the cuts' % (q.x, q.y, everything.distance(q)))
            break
    return bad


def make_job(seed, index):
    rng = random.Random('%s/%d' % (seed, index))
    job = {'index': index}
    return make_circle_job(rng, job) if index % 2 == 0 else make_drawn_job(rng, job)


def run_program(zrcmd, d, script, post_name, post, wire):
    """The script run through zrcmd in its own folder with the post given, its program through
    rs274: the faults on the way, the warnings and the cutting moves as shapely geometry."""
    home = os.path.join(d, 'home')
    os.makedirs(os.path.join(home, 'POST'))
    open(os.path.join(home, 'POST', post_name), 'wb').write(post)
    open(os.path.join(d, 'job.zrc'), 'w').write(script)
    env = dict(os.environ, ZRCAD_HOME=home, HOME=d, TMPDIR=d, QT_QPA_PLATFORM='offscreen')
    env.pop('ZRCAD_CONFIG', None)
    run = subprocess.run([zrcmd, 'job.zrc', 'job.DG4'], cwd=d, env=env, capture_output=True, text=True, timeout=120)
    open(os.path.join(d, 't.txt'), 'w').write(run.stdout + run.stderr)
    warned = [ln for ln in run.stdout.splitlines() if ln.startswith('warning:')]
    if run.returncode != 0:
        return ['zrcmd exits %d: %s' % (run.returncode, run.stderr.strip()[:200])], warned, []
    nc = os.path.join(d, 'JOB.NC')
    if not os.path.exists(nc):
        return ['no program'], warned, []
    open(os.path.join(d, 'mm.nc'), 'w').write(to_millimetres(open(nc, encoding='latin-1').read()))
    open(os.path.join(d, 'tool.tbl'), 'w').write('T1 P1 D%.8f ;\nT2 P2 D%.8f ;\n' % (
        (2 * WIRE_R if wire else 2 * MILL_R) / 25.4, 10 / 25.4))
    rs = subprocess.run(['rs274', '-t', 'tool.tbl', '-g', 'mm.nc', 'canon.txt'], cwd=d, env=env, capture_output=True,
                        text=True, timeout=120)
    canon = open(os.path.join(d, 'canon.txt')).read() if os.path.exists(os.path.join(d, 'canon.txt')) else ''
    errors = [ln for ln in (rs.stdout + rs.stderr).splitlines() if ln.strip() and ln.strip() != 'executing']
    if rs.returncode != 0 or errors:
        return ['rs274: ' + ' | '.join(errors[-3:])[:300]], warned, []
    moves = read_moves(canon, (0.0, 0.0))
    return [], warned, [geom(pts) for z, pts, arc in moves if wire or z < -1e-9]


def judge(job, bad, warned, cuts):
    """The faults of a job's run: a refusal says why (and comes only where allowed), a cut is
    measured."""
    if bad:
        return bad
    if not cuts:
        job['outcome'] = 'refused'
        return ([] if warned else ['no move and no message']) + (['refused: ' + ' '.join(warned)] if job['must_cut'] else [])
    job['outcome'] = 'cut'
    if 'centre' in job:
        c, p = job['centre'], job['approach']
        job['entry_dir'] = ((p[0] - c[0], p[1] - c[1]) if math.dist(p, c) > 1e-9 else
                            (math.cos(math.radians(job['start_angle'])), math.sin(math.radians(job['start_angle']))))
        return circle_faults(job, cuts)
    return drawn_faults(job, cuts)


def run_job(args):
    zrcmd, posts, work, seed, index = args
    job = make_job(seed, index)
    d = os.path.join(work, 'job%04d' % index)
    if job['wire']:
        post = 'W.CUT', wire_post(open(os.path.join(posts, 'W.CUT'), 'rb').read(), job)
    else:
        post = 'M.MIL', mill_post(open(os.path.join(posts, 'M.MIL'), 'rb').read(), job)
    bad, warned, cuts = run_program(zrcmd, d, job['script'], post[0], post[1], job['wire'])
    return job, judge(job, bad, warned, cuts), warned


def fixture_job(folder):
    """A job of the review's fixtures, read back from its script and post: a wire die of one
    circle, or a rectangle with one more line drawn."""
    script = open(os.path.join(folder, 'job.zrc')).read()
    lines = script.splitlines()
    wire = any(ln.startswith('cutopen') for ln in lines)
    post_name = 'W.CUT' if wire else 'M.MIL'
    post = open(os.path.join(folder, 'POST', post_name), 'rb').read()
    clicks = [[float(v) for v in ln.split()[1:]] for ln in lines if ln.startswith('rclick')]
    job = {'index': 0, 'wire': wire, 'script': script, 'must_cut': False, 'post': (post_name, post)}
    if wire:
        job.update(digits=post[25127], point=post[25045], rword=post[25126], arcin=post[25041], ofset=post[25042],
                   esc=post[25046], retcancel=post[25128])
        job['stop'], job['start_angle'] = struct.unpack_from('<2d', post, 25052)
        job['over'] = struct.unpack_from('<d', post, 25084)[0]
    else:
        job.update(digits=post[1715], point=post[1708], rword=post[1714], leadout=post[1716], op='contour',
                   allowance=0.0 if 'EditThick=0' in script else ALLOWANCE)
    circles = [[float(v) for v in ln.split()[2:]] for ln in lines if ln.startswith('add circle')]
    if circles:
        cx, cy, r = circles[0]
        job.update(kind='die', centre=(cx, cy), r=r, approach=tuple(clicks[-1]), must_cut=True)
        return job
    segments = [[float(v) for v in ln.split()[2:]] for ln in lines if ln.startswith('add line')]
    corners = [(x1, y1) for x1, y1, x2, y2 in segments[:4]]
    x1, y1, x2, y2 = segments[4]
    job.update(kind=os.path.basename(folder), part=Polygon(corners), extra=('line', (x1, y1), (x2, y2)),
               keep=(WIRE_R if job.get('ofset') else 0.0) if wire else MILL_R, foot=(0.0, 0.0),
               op='wire' if wire else job['op'])
    return job


def lead_round_job(case, mill):
    """Contour milling without compensation of a 60 x 40 rectangle from 20 mm below the middle of
    its bottom side, the lead-out on, a line drawn across the straight way in (and the standard lead
    arc), short enough that a way in and out swinging wide of it reaches the part: the job must be
    cut, led round the line. `case` is (half the line's length, its distance below the part, the
    lead-out, a pose)."""
    half, below, leadout, (turn, mirror, at) = case
    job = {'index': 0, 'digits': 3, 'point': 1, 'rword': 0, 'leadout': leadout, 'op': 'contour', 'wire': False}
    w, h, fx = 60.0, 40.0, 30.0
    corners = [place(p, turn, mirror, at) for p in [(0, 0), (w, 0), (w, h), (0, h)]]
    a, pick = place((fx, -20.0), turn, mirror, at), place((fx, 0), turn, mirror, at)
    p0, p1 = place((fx - half, -below), turn, mirror, at), place((fx + half, -below), turn, mirror, at)
    script = ['view 0 0 1'] + ['add line %s %s %s %s' % (fmt(p[0]), fmt(p[1]), fmt(q[0]), fmt(q[1]))
                               for p, q in zip(corners, corners[1:] + corners[:1])]
    script += ['add line %s %s %s %s' % (fmt(p0[0]), fmt(p0[1]), fmt(p1[0]), fmt(p1[1])),
               'fit', 'millopen M.MIL 1 20', 'press MillGoBtn', 'rclick 0 0', 'press MillToLeft', 'press MillG41',
               'start 0x0a03', 'type 1', 'millinfo ok', 'type 5', 'pick 0 %s %s' % (fmt(pick[0]), fmt(pick[1])),
               'rclick %s %s' % (fmt(a[0]), fmt(a[1])), 'press MillExitBtn', 'file JOB.NC']
    job.update(kind='contour-lead-round', part=Polygon(corners), extra=('line', p0, p1), keep=MILL_R, approach=a,
               foot=pick, must_cut=True, script='\n'.join(script) + '\n', post=('M.MIL', mill_post(mill, job)))
    return job


# (half the line, its distance below the part, lead-out, pose)
# (with the lead-out off the way out is the straight way back, through the line: refused)
LEAD_ROUND_CASES = [
    (5.0, 10.0, 1, (0.0, False, (0.0, 0.0))),
    (5.0, 10.0, 1, (math.radians(90), True, (1e4 + 3.7, -1e4 - 2.1))),
    (2.0, 8.0, 1, (math.radians(180) + 1e-7, False, (-12.5, 7.25))),
    (3.0, 14.0, 1, (math.radians(-0.01), True, (40.0, -30.0))),
]


def fixtures(zrcmd, folder, work):
    """The review's fixtures: the circle cut whole, no move through the drawn line (or a refusal
    that says why; contour milling leads round it); then contour milling led round a line drawn
    across its way in, in several poses."""
    failed = False
    jobs = []
    for name in ('wire_circle_arc_lead_in', 'contour_lead_in_across_a_line', 'wire_lead_in_across_a_line'):
        job = fixture_job(os.path.join(folder, name))
        if 'foot' in job: # (the foot of the way in: the pick on the part's first line)
            job['foot'] = tuple(float(v) for v in [ln for ln in job['script'].splitlines() if ln.startswith('pick')][0].split()[2:4])
        # (another lead keeps clear of the line across the contour's way in)
        job['must_cut'] = job['must_cut'] or name == 'contour_lead_in_across_a_line'
        jobs.append((name, job))
    mill = open(os.path.join(folder, 'contour_lead_in_across_a_line', 'POST', 'M.MIL'), 'rb').read()
    jobs += [('contour_lead_round_%d' % i, lead_round_job(case, mill)) for i, case in enumerate(LEAD_ROUND_CASES)]
    for name, job in jobs:
        bad, warned, cuts = run_program(zrcmd, os.path.join(work, name), job['script'], *job['post'], job['wire'])
        bad = judge(job, bad, warned, cuts)
        print('%s %s: %s' % ('FAIL' if bad else 'ok', name, '; '.join(bad) if bad else job['outcome'] + (
            ' (' + ' '.join(warned) + ')' if warned else '')))
        failed = failed or bool(bad)
    return failed


def suite_arguments(argv, workers_variable):
    """A seeded suite's arguments ZRCMD POSTS WORK SEED COUNT|LO-HI [KEEP]: those, the job indices
    and the workers the environment variable asks for (1 by default)."""
    zrcmd, posts, work, seed, count = argv[1:6]
    keep = argv[6] if len(argv) > 6 else ''
    lo, _, hi = count.partition('-')
    indices = range(int(lo), int(hi)) if hi else range(int(lo))
    return zrcmd, posts, work, seed, indices, keep, int(os.environ.get(workers_variable, '1'))


def main():
    if sys.argv[1] == 'fixtures':
        sys.exit(1 if fixtures(*sys.argv[2:5]) else 0)
    zrcmd, posts, work, seed, indices, keep, workers = suite_arguments(sys.argv, 'ZRCAD_GATE_SUITE_WORKERS')
    tally, failures = {}, []
    with ProcessPoolExecutor(workers) as pool:
        for job, bad, warned in pool.map(run_job, [(zrcmd, posts, work, seed, i) for i in indices]):
            t = tally.setdefault(job['kind'], [0, 0, 0])
            t[2 if bad else 0 if job.get('outcome') == 'cut' else 1] += 1
            d = os.path.join(work, 'job%04d' % job['index'])
            if bad:
                failures.append((job, bad, warned))
                if keep:
                    shutil.copytree(d, os.path.join(keep, 'job%04d' % job['index']), dirs_exist_ok=True)
            shutil.rmtree(d, ignore_errors=True)
    for job, bad, warned in failures:
        settings = ' '.join('%s=%s' % (k, job[k]) for k in ('digits', 'point', 'rword', 'arcin', 'ofset', 'stop', 'over',
                                                              'esc', 'retcancel', 'leadout') if k in job)
        print('FAIL job %d (%s; %s): %s' % (job['index'], job['kind'], settings, '; '.join(bad)))
        if warned:
            print('  ' + ' '.join(warned))
        print('  ' + job['script'].replace('\n', '\n  ').rstrip())
    print('seed %s: %s' % (seed, ', '.join('%s %d cut %d refused %d failed' % (k, *v) for k, v in sorted(tally.items()))))
    sys.exit(1 if failures else 0)


if __name__ == '__main__':
    main()
