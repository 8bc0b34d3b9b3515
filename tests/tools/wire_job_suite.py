# A seeded random suite of whole wire-cut jobs, through zrcmd and LinuxCNC's rs274, judged by
# geometry alone (python3-shapely): every block of the saved programs as the control reads them.
#   wire_job_suite.py ZRCMD POSTS WORK SEED COUNT|LO-HI [KEEP]
#   wire_job_suite.py fixture ZRCMD FOLDER WORK (a review's wire fixture: its die or punch, judged alike)
# A job draws one to three parts of one kind, dies or punches, side by side: rectangles with sharp or
# rounded corners (arcs of 0.5 to 5), some with a concave notch arc in their top side, and circles;
# the whole drawing turned, mirrored and moved out. Each part is cut as a closed contour entered on a
# line, a convex corner arc, the concave notch arc or a circle (or all circles by the automatic
# holes), from 0.5 to 5 mm off. The post takes every combination of the compensation code, the ESC
# path, 戻る動作をしない, over-cut (0 to 5), stop length (0 to 3) and the cut-off program, with a
# program stop (M00 or M01) in block D, E or F or none, 2 to 4 digits, I/J or R words.
# Judged:
# - the programs run through rs274 without a stop of the control (compensation switched on while
#   on, and the like);
# - no cutting move comes nearer a part than the wire keeps (0.15 under compensation; without, it
#   never enters the part): a die's moves stay within its hole, a punch's outside it;
# - a rapid move with the wire threaded (after a cut, before a program stop) starts or ends in the
#   start hole it was threaded in: else it drags the wire through the work;
# - every outline is reached, but for the stop piece the ESC path leaves (when no cut-off program
#   cuts it) and the nub where the way in meets it (where no operation was refused);
# - a refusal says why; a job of one part entered on a line from 1 mm or more off is cut; the NC
#   save's read of the whole program refuses none (each operation ends with its compensation
#   cancelled, so the save's check of the compensation carried between operations never fires).
# With KEEP the folders of failing jobs are kept there.
import math, os, random, re, shutil, struct, subprocess, sys
from concurrent.futures import ProcessPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cam_job_suite import to_millimetres  # noqa: E402
from gate_suite import fmt, place, suite_arguments  # noqa: E402
from shapely.geometry import GeometryCollection, LineString, Point, Polygon  # noqa: E402
from shapely.ops import unary_union  # noqa: E402

WIRE_R = 0.15
BLOCK = {'D': 3, 'E': 4, 'F': 5}


def block_line(b, block, line, text):
    at = 666 + 3250 * block + 65 * line
    b[at:at + 65] = bytes(65)
    b[at:at + len(text)] = text


def wire_post(base, job):
    b = bytearray(base)
    b[25041], b[25042], b[25045], b[25046], b[25048] = job['arcin'], job['ofset'], job['point'], job['esc'], 0
    struct.pack_into('<6d', b, 25052, job['stop'], 0.0, 40.0, 0.0, job['over'], 3.0)
    b[25125], b[25126], b[25127], b[25128] = job['divout'], job['rword'], job['digits'], job['retcancel']
    b[25130] = job['m01cancel']
    if job['stopcode']:
        code, block = job['stopcode']
        block_line(b, BLOCK[block], 0, code.encode())
        if job['m01cancel']:   # (the first M01 of the program is left out: one in block B goes first)
            block_line(b, 1, 0, b'M01')
    return bytes(b)


def arc_points(c, r, a, b, n=64):
    return [(c[0] + r * math.cos(a + (b - a) * i / n), c[1] + r * math.sin(a + (b - a) * i / n)) for i in range(n + 1)]


def rect_part(rng):
    """A rectangle in local coordinates: its elements (line or arc) counter-clockwise and where the
    contour may be entered."""
    w, h = rng.uniform(12, 40), rng.uniform(10, 30)
    rc = rng.choice([0, 0, 0.5, rng.uniform(1, 5)])
    notch = None
    if rng.random() < 0.4:
        rn = rng.uniform(1, min(4, h / 3))
        xn = rng.uniform(rc + rn + 1, w - rc - rn - 1)
        notch = (xn, rn)
    els = [('line', (rc, 0), (w - rc, 0))]
    if rc:
        els.append(('arc', (w - rc, rc), rc, -math.pi / 2, 0))
    els.append(('line', (w, rc), (w, h - rc)))
    if rc:
        els.append(('arc', (w - rc, h - rc), rc, 0, math.pi / 2))
    if notch:
        xn, rn = notch
        els += [('line', (w - rc, h), (xn + rn, h)), ('arc', (xn, h), rn, math.pi, 2 * math.pi),
                ('line', (xn - rn, h), (rc, h))]
    else:
        els.append(('line', (w - rc, h), (rc, h)))
    if rc:
        els.append(('arc', (rc, h - rc), rc, math.pi / 2, math.pi))
    els.append(('line', (0, h - rc), (0, rc)))
    if rc:
        els.append(('arc', (rc, rc), rc, math.pi, 1.5 * math.pi))
    entries = ['line'] + (['convex'] if rc >= 0.5 else []) + (['concave'] if notch else [])
    return {'w': w, 'h': h, 'rc': rc, 'notch': notch, 'els': els, 'entries': entries}


def outline_points(els):
    pts = []
    for e in els:
        if e[0] == 'line':
            pts.append(e[1])
        else:
            c, r, a, b = e[1:]
            # (the notch is travelled clockwise round the part: from its angle 2 pi to pi)
            seq = arc_points(c, r, b, a) if (a, b) == (math.pi, 2 * math.pi) else arc_points(c, r, a, b)
            pts += seq[:-1]
    return pts


def make_job(seed, index):
    rng = random.Random('%s/%d' % (seed, index))
    job = {'index': index, 'digits': rng.choice([2, 3, 4]), 'point': int(rng.random() < 0.8),
           'rword': int(rng.random() < 0.3), 'arcin': int(rng.random() < 0.4), 'ofset': int(rng.random() < 0.6),
           'esc': int(rng.random() < 0.4), 'retcancel': int(rng.random() < 0.4),
           'over': rng.choice([0, 0, 0.5, 1.0, 5.0]), 'stop': rng.choice([0, 0.1, 1.0, 1.0, 3.0]),
           'divout': int(rng.random() < 0.3),
           'stopcode': rng.choice([None, None, ('M00', 'D'), ('M01', 'E'), ('M00', 'F')]),
           'm01cancel': int(rng.random() < 0.3)}
    die = rng.random() < 0.5
    count = rng.choice([1, 1, 2, 3])
    # (the way back family: one part entered on a corner arc or a line, 戻る動作をしない, an over-cut)
    wayback = os.environ.get('ZRCAD_WIRE_JOB_SUITE_FAMILY') == 'wayback'
    if wayback:
        job.update(esc=0, retcancel=1, over=rng.choice([1.0, 3.0, 5.0]), divout=0)
        count = 1
    turn = math.radians(rng.choice([0, 90, 180, rng.uniform(0, 360)]))
    mirror = rng.random() < 0.3
    at = (rng.uniform(-30, 30) + (1e4 if rng.random() < 0.2 else 0), rng.uniform(-30, 30))
    holes = die and rng.random() < 0.25 and not wayback
    T = lambda p: place(p, turn, mirror, at)  # noqa: E731
    slot, script, parts, ops = 0, ['view 0 0 1'], [], []
    for k in range(count):
        dx = 60.0 * k
        circle = holes or rng.random() < 0.25
        if circle:
            r = rng.uniform(1.0, 12.0) if holes else rng.uniform(1.0, 15.0)
            c = T((dx + 20, 15))
            script.append('add circle %s %s %s' % (fmt(c[0]), fmt(c[1]), fmt(r)))
            poly = Point(c).buffer(r, 1024)
            theta = rng.uniform(0, 2 * math.pi)
            d = rng.uniform(0.5, 5)
            if holes:
                p = c
            elif die:
                p = c if rng.random() < 0.5 or r < 1.5 else (c[0] + (r - min(d, 0.6 * r)) * math.cos(theta),
                                                            c[1] + (r - min(d, 0.6 * r)) * math.sin(theta))
            else:
                p = (c[0] + (r + d) * math.cos(theta), c[1] + (r + d) * math.sin(theta))
            # (from the centre the wire enters at the post's start angle, 0)
            foot = (c[0] + r * math.cos(theta), c[1] + r * math.sin(theta)) if math.dist(p, c) > 1e-9 else (c[0] + r, c[1])
            parts.append({'poly': poly, 'foot': foot, 'kind': 'circle'})
            ops.append(('pick %d %s %s' % (slot, fmt(c[0] + r), fmt(c[1])), 'rclick %s %s' % (fmt(p[0]), fmt(p[1])), 'circle'))
            slot += 1
            continue
        part = rect_part(rng)
        first = slot
        for e in part['els']:
            if e[0] == 'line':
                a, b = T((e[1][0] + dx, e[1][1])), T((e[2][0] + dx, e[2][1]))
                script.append('add line %s %s %s %s' % (fmt(a[0]), fmt(a[1]), fmt(b[0]), fmt(b[1])))
            else:
                c0, r, a0, b0 = e[1:]
                c = T((c0[0] + dx, c0[1]))
                s, t = T((c0[0] + dx + r * math.cos(a0), c0[1] + r * math.sin(a0))), T((c0[0] + dx + r * math.cos(b0), c0[1] + r * math.sin(b0)))
                if mirror:
                    s, t = t, s
                a1 = math.atan2(s[1] - c[1], s[0] - c[0])
                b1 = math.atan2(t[1] - c[1], t[0] - c[0])
                while b1 <= a1:
                    b1 += 2 * math.pi
                script.append('add arc %s %s %s %r %r' % (fmt(c[0]), fmt(c[1]), fmt(r), a1, b1))
            slot += 1
        poly = Polygon([T((x + dx, y)) for x, y in outline_points(part['els'])])
        entry = rng.choice(part['entries'])
        if wayback and 'convex' in part['entries'] and rng.random() < 0.8:
            entry = 'convex'
        w, h, rc = part['w'], part['h'], part['rc']
        d = rng.uniform(0.5, 5)
        if entry == 'line':
            u = rng.uniform(0.3, 0.7)
            fx = rc + u * (w - 2 * rc)
            foot = (fx, 0)
            p = (fx, min(d, 0.4 * h)) if die else (fx, -d)
            pick = (first, foot)
        elif entry == 'convex':
            m = -math.pi / 4 + rng.uniform(-0.7, 0.7)
            c0 = (w - rc, rc)
            foot = (c0[0] + rc * math.cos(m), c0[1] + rc * math.sin(m))
            dd = min(d, 0.6 * rc) if die else d
            p = (c0[0] + (rc + (-dd if die else dd)) * math.cos(m), c0[1] + (rc + (-dd if die else dd)) * math.sin(m))
            pick = (first + 1, foot)
        else:
            xn, rn = part['notch']
            m = 1.5 * math.pi + rng.uniform(-0.5, 0.5)
            foot = (xn + rn * math.cos(m), h + rn * math.sin(m))
            dd = min(d, h - rn - 1) if die else min(d, 0.6 * rn)
            k_ = rn + dd if die else rn - dd
            p = (xn + k_ * math.cos(m), h + k_ * math.sin(m))
            pick = (first + (5 if rc else 3), foot)
        foot, p = T((foot[0] + dx, foot[1])), T((p[0] + dx, p[1]))
        e = part['els'][pick[0] - first]
        picked = (LineString([T((e[1][0] + dx, e[1][1])), T((e[2][0] + dx, e[2][1]))]) if e[0] == 'line' else
                  LineString([T((x + dx, y)) for x, y in arc_points(*e[1:])]))
        parts.append({'poly': poly, 'foot': foot, 'kind': entry, 'picked': picked})
        ops.append(('pick %d %s %s' % (pick[0], fmt(foot[0]), fmt(foot[1])), 'rclick %s %s' % (fmt(p[0]), fmt(p[1])), entry))
    script += ['fit', 'cutopen W.CUT 1', 'press CutGoBtn', 'rclick 0 0']
    lr = rng.choice([None, ('CutToLeft', 'CutG41'), ('CutToRight', 'CutG42')])
    if lr:
        script += ['press %s' % lr[0], 'press %s' % lr[1]]
    if holes:
        script += ['press CutHoleBtn', 'key y']
    else:
        for pick, click, _ in ops:
            script += [pick, click]
    script += ['press CutExitBtn', 'file JOB.NC']
    plain = count == 1 and not holes and ops[0][2] == 'line' and d >= 1
    job.update(die=die, parts=parts, holes=holes, count=count, must_cut=plain,
               kinds='+'.join(o[2] for o in ops) if not holes else 'holes', script='\n'.join(script) + '\n')
    return job


def rs274_run(d, nc, env):
    """The program through rs274: its canon lines, or the errors."""
    open(os.path.join(d, 'mm.nc'), 'w').write(to_millimetres(open(nc, encoding='latin-1').read()))
    open(os.path.join(d, 'tool.tbl'), 'w').write('T1 P1 D%.8f ;\n' % (2 * WIRE_R / 25.4))
    canon = os.path.join(d, 'canon.txt')
    if os.path.exists(canon):
        os.remove(canon)
    rs = subprocess.run(['rs274', '-t', 'tool.tbl', '-g', 'mm.nc', 'canon.txt'], cwd=d, env=env, capture_output=True,
                        text=True, timeout=120)
    errors = [ln for ln in (rs.stdout + rs.stderr).splitlines() if ln.strip() and ln.strip() != 'executing']
    if rs.returncode != 0 or errors:
        return None, 'rs274: ' + ' | '.join(errors[-3:])[:300]
    return open(canon).read(), None


def canon_moves(canon):
    """The program's moves in order: ('rapid', a, b), ('cut', geometry) and ('stop',)."""
    pos, out = (0.0, 0.0), []
    for ln in canon.splitlines():
        m = re.search(r'(STRAIGHT_TRAVERSE|STRAIGHT_FEED|ARC_FEED|PROGRAM_STOP|OPTIONAL_PROGRAM_STOP|PROGRAM_END)\(([^)]*)\)', ln)
        if not m:
            continue
        k = m.group(1)
        if k in ('PROGRAM_STOP', 'OPTIONAL_PROGRAM_STOP', 'PROGRAM_END'):
            out.append(('stop',))
            continue
        v = [float(t) for t in m.group(2).split(',')]
        if k == 'STRAIGHT_TRAVERSE':
            out.append(('rapid', pos, (v[0], v[1])))
            pos = (v[0], v[1])
        elif k == 'STRAIGHT_FEED':
            end = (v[0], v[1])
            out.append(('cut', LineString([pos, end]) if math.dist(pos, end) > 1e-9 else Point(pos)))
            pos = end
        else:
            cx, cy, turns = v[2], v[3], int(v[4])
            r = math.hypot(pos[0] - cx, pos[1] - cy)
            a0, a1 = math.atan2(pos[1] - cy, pos[0] - cx), math.atan2(v[1] - cy, v[0] - cx)
            sw = (a1 - a0) % (2 * math.pi) if turns > 0 else -((a0 - a1) % (2 * math.pi))
            if math.hypot(v[0] - pos[0], v[1] - pos[1]) < 1e-7 or sw == 0:
                sw = math.copysign(2 * math.pi, turns)
            sw += math.copysign(2 * math.pi, turns) * (abs(turns) - 1)
            n = max(8, min(4000, int(abs(sw) * r / 0.01)))
            pts = [(cx + r * math.cos(a0 + sw * i / n), cy + r * math.sin(a0 + sw * i / n)) for i in range(n + 1)]
            out.append(('cut', LineString(pts)))
            pos = (v[0], v[1])
    return out


def program_faults(job, moves, tol):
    """Cutting moves against the parts, rapid moves against the threaded wire."""
    keep = WIRE_R if job['ofset'] else 0.0
    bad = []
    polys = [p['poly'] for p in job['parts']]
    if job['die']:
        room = unary_union([p.buffer(-(keep - tol)) if keep > 0 else p.buffer(tol) for p in polys])
    else:
        solid = unary_union([p.buffer(keep - tol) if keep > 0 else p.buffer(-tol) for p in polys])
    threaded, hole, at = False, None, None
    for mv in moves:
        if mv[0] == 'stop':
            threaded = False
            continue
        if mv[0] == 'rapid':
            a, b = mv[1], mv[2]
            if threaded and math.dist(a, b) > 1e-6 and not (math.dist(a, hole) < 1e-3 or math.dist(b, hole) < 1e-3):
                bad.append('rapid move from (%.3f, %.3f) to (%.3f, %.3f) with the wire threaded at (%.3f, %.3f)'
                           % (a[0], a[1], b[0], b[1], hole[0], hole[1]))
            # (from its start hole the wire goes on to the next one: the post's blocks cut and thread it)
            hole = at = b
            continue
        g = mv[1]
        if not threaded and hole is None:
            hole = at
        threaded = True
        if job['die'] and not room.contains(g):
            bad.append('%.4f out of the hole: %s' % (g.difference(room).length, g.wkt[:90]))
        if not job['die'] and g.intersects(solid):
            bad.append('into the punch: %s' % g.wkt[:90])
        if len(bad) > 3:
            break
    return bad


def reach_faults(job, cuts, tol):
    keep = WIRE_R if job['ofset'] else 0.0
    everything = GeometryCollection(cuts)
    # (the automatic holes write no cut-off program)
    left = job['stop'] if job['esc'] and (job['holes'] or not job['divout']) else 0.0
    for part in job['parts']:
        ring = part['poly'].exterior
        # (with no stop length, or one past the picked element's start, the ESC path leaves all of
        # that element before the entry point: taken generously, the whole element)
        whole = job['esc'] and not job['divout'] and 'picked' in part and (
            job['stop'] == 0 or job['stop'] >= 0.5 * part['picked'].length)
        for i in range(300):
            q = ring.interpolate(ring.length * i / 300)
            if part['foot'] and q.distance(Point(part['foot'])) < left + 2 * keep + 3 * tol + 0.05:
                continue
            if whole and part['picked'].distance(q) < tol:
                continue
            got = everything.distance(q)
            if got > 1.5 * keep + 2 * tol + 0.01:
                return ['outline point (%.3f, %.3f) %.4f from the cuts' % (q.x, q.y, got)]
    return []


def run_job(args):
    zrcmd, posts, work, seed, index = args
    job = make_job(seed, index)
    post = wire_post(open(os.path.join(posts, 'W.CUT'), 'rb').read(), job)
    d = os.path.join(work, 'job%04d' % index)
    return job, judge(zrcmd, d, job, post), None


# The NC save's refusal of a program that carries the compensation from one operation to the next.
COMPENSATION_LEFT_ON = '補正をキャンセルしないまま次の加工位置へ移動します。'


def judge(zrcmd, d, job, post):
    home = os.path.join(d, 'home')
    os.makedirs(os.path.join(home, 'POST'), exist_ok=True)
    open(os.path.join(home, 'POST', 'W.CUT'), 'wb').write(post)
    open(os.path.join(d, 'job.zrc'), 'w').write(job['script'])
    env = dict(os.environ, ZRCAD_HOME=home, HOME=d, TMPDIR=d, QT_QPA_PLATFORM='offscreen')
    env.pop('ZRCAD_CONFIG', None)
    run = subprocess.run([zrcmd, 'job.zrc', 'job.DG4'], cwd=d, env=env, capture_output=True, text=True, timeout=120)
    open(os.path.join(d, 't.txt'), 'w').write(run.stdout + run.stderr)
    job['warned'] = [ln for ln in run.stdout.splitlines() if ln.startswith('warning:')]
    if run.returncode != 0:
        return ['zrcmd exits %d: %s' % (run.returncode, run.stderr.strip()[:200])]
    programs = [os.path.join(d, n) for n in ('JOB.NC', 'JOB2.NC') if os.path.exists(os.path.join(d, n))]
    if not programs:
        job['outcome'] = 'refused'
        if not job['warned']:
            return ['no program and no message']
        if any(COMPENSATION_LEFT_ON in w for w in job['warned']):
            return ['the save refused a compensation left on: ' + ' '.join(job['warned'])]
        return ['refused: ' + ' '.join(job['warned'])] if job['must_cut'] else []
    job['outcome'] = 'cut'
    unit = 10.0 ** -job['digits'] if job['point'] or job['digits'] == 2 else 0.001
    tol = 3 * unit + 0.002
    bad, cuts = [], []
    for nc in programs:
        canon, error = rs274_run(d, nc, env)
        if error:
            return ['%s: %s' % (os.path.basename(nc), error)]
        moves = canon_moves(canon)
        bad += ['%s: %s' % (os.path.basename(nc), f) for f in program_faults(job, moves, tol)]
        cuts += [m[1] for m in moves if m[0] == 'cut']
    # (where an operation was refused, with its message, its part stays uncut)
    return bad or ([] if job['warned'] else reach_faults(job, cuts, tol))


def fixture(zrcmd, folder, work):
    """A review's wire fixture, a die or punch of one rectangle with rounded corners (the part as
    its script draws it, the kind by the approach point), judged alike."""
    script = open(os.path.join(folder, 'job.zrc')).read()
    post = open(os.path.join(folder, 'POST', 'W.CUT'), 'rb').read()
    els = []
    for ln in script.splitlines():
        w = ln.split()
        if w[:2] == ['add', 'line']:
            els.append(('line', (float(w[2]), float(w[3])), (float(w[4]), float(w[5]))))
        elif w[:2] == ['add', 'arc']:
            els.append(('arc', (float(w[2]), float(w[3])), float(w[4]), float(w[5]), float(w[6])))
    poly = Polygon(outline_points(els))
    p = [tuple(float(v) for v in ln.split()[1:3]) for ln in script.splitlines() if ln.startswith('rclick')][-1]
    job = {'index': 0, 'holes': False, 'digits': post[25127], 'point': post[25045], 'ofset': post[25042], 'esc': post[25046],
           'divout': post[25125], 'stop': struct.unpack_from('<d', post, 25052)[0], 'die': poly.contains(Point(p)),
           'parts': [{'poly': poly, 'foot': None, 'kind': 'fixture'}], 'must_cut': False, 'script': script}
    bad = judge(zrcmd, os.path.join(work, os.path.basename(folder)), job, post)
    print('%s %s: %s' % ('FAIL' if bad else 'ok', os.path.basename(folder),
                         '; '.join(bad) if bad else job['outcome'] + ' ' + ' '.join(job['warned'])))
    return bool(bad)


def main():
    if sys.argv[1] == 'fixture':
        sys.exit(1 if fixture(*sys.argv[2:5]) else 0)
    zrcmd, posts, work, seed, indices, keep, workers = suite_arguments(sys.argv, 'ZRCAD_WIRE_JOB_SUITE_WORKERS')
    tally, failures = {}, []
    with ProcessPoolExecutor(workers) as pool:
        for job, bad, _ in pool.map(run_job, [(zrcmd, posts, work, seed, i) for i in indices]):
            key = ('die ' if job['die'] else 'punch ') + job['kinds']
            t = tally.setdefault(key.split('+')[0], [0, 0, 0])
            t[2 if bad else 0 if job.get('outcome') == 'cut' else 1] += 1
            d = os.path.join(work, 'job%04d' % job['index'])
            if bad:
                failures.append((job, bad))
                if keep:
                    shutil.copytree(d, os.path.join(keep, 'job%04d' % job['index']), dirs_exist_ok=True)
            shutil.rmtree(d, ignore_errors=True)
    for job, bad in failures:
        settings = ' '.join('%s=%s' % (k, job[k]) for k in ('digits', 'point', 'rword', 'arcin', 'ofset', 'esc',
                                                              'retcancel', 'over', 'stop', 'divout', 'stopcode', 'm01cancel'))
        print('FAIL job %d (%s %s; %s): %s' % (job['index'], 'die' if job['die'] else 'punch', job['kinds'], settings,
                                               '; '.join(bad)))
        if job.get('warned'):
            print('  ' + ' '.join(job['warned']))
        print('  ' + job['script'].replace('\n', '\n  ').rstrip())
    print('seed %s: %s' % (seed, ', '.join('%s %d cut %d refused %d failed' % (k, *v) for k, v in sorted(tally.items()))))
    sys.exit(1 if failures else 0)


if __name__ == '__main__':
    main()
