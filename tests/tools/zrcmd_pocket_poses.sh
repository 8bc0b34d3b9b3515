#!/usr/bin/env bash
# A pocket of a nine-element outline of arcs and lines whose joints turn by 1e-6 to 0.006 rad, among
# them a corner arc of radius 5, cut by a tool of diameter 10 without allowance (the corner has the
# tool's very radius), drawn in many poses: zrcmd_pocket_poses.sh ZRCMD [SEED [POSES]]
# Each pose (as drawn, mirrored back, moved by (0, 31.197), turned, and seeded ones turned, mirrored
# and moved up to 1e4) through zrcmd as a contour-parallel and as a zigzag pocket, its program
# through LinuxCNC's rs274 and the tool centre measured against the drawing (python3-shapely): a
# program is written, every cut lies within the outline shrunk by 5, and the tool swept along the
# cuts of the last level leaves nothing of the outline it can reach but cusps (the zigzag, whose
# rows end on the wall, the crests between their ends, but none of the room of its centre).
set -uo pipefail
zrcmd=${1:?usage: zrcmd_pocket_poses.sh ZRCMD [SEED [POSES]]}
seed=${2:-6110}
count=${3:-8}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/milltest_env.sh"

# The scripts, one a pose and pocket kind, and cases.txt (NAME, then the pose: turn, mirror, dx, dy).
/usr/bin/python3 - "$work" "$seed" "$count" <<'EOF'
import math, os, random, sys
folder, seed, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
# As drawn: lines (x1 y1 x2 y2) and counter-clockwise arcs (cx cy r a0 a1).
ELEMENTS = [
    ('arc', -3.552713678800501e-15, -10.0, 10.0, 6.139290400167495, 7.853981633974483),
    ('line', 9.896649792034324, -11.43398845665749, 9.02210849360338, -17.469959869320025),
    ('arc', -5.834723089409444, -15.402460095682134, 15.0, 4.653336459436521, 6.144911788358366),
    ('line', -6.719996173476892, -30.37631369342462, -26.001743542593285, -29.236226863061486),
    ('arc', -25.69185800604381, -23.99538046632008, 5.25, 3.4765257380574983, 4.653328835264043),
    ('arc', -16.48359382516219, -20.790638544896588, 15.0, 2.1688711966055614, 3.476515762458513),
    ('line', -24.929382068412906, -8.394322118224999, -13.858490518195604, -0.8528335608069644),
    ('arc', -11.065461601471677, -4.999999999514719, 5.0, 1.5708102592980824, 2.1635002466456967),
    ('line', -11.0655312639876, -3.1086244689504383e-15, 0.0, 0.0),
]
PICK, START = (-7.701495815840801, -1.1102230246251565e-15), (-7.7014958158408, -5.549999999999999)
rnd = random.Random(seed)
poses = [(0.0, False, 0.0, 0.0), (0.0, True, 0.0, 0.0), (0.0, False, 0.0, 31.197), (0.0, True, 0.0, 31.197),
         (math.pi / 2, False, 0.0, 0.0), (math.pi, True, -12.5, 7.25)]
fixed = len(poses)
while len(poses) < fixed + count:
    far = rnd.choice([100.0, 1e4])
    poses.append((rnd.choice([0.0, math.pi / 2, math.pi, 1.5 * math.pi, rnd.uniform(0, 2 * math.pi)]), rnd.random() < 0.5,
                  rnd.uniform(-far, far), rnd.uniform(-far, far)))
cases = open(os.path.join(folder, 'cases.txt'), 'w')
for i, (turn, mirror, dx, dy) in enumerate(poses):
    c, s = math.cos(turn), math.sin(turn)
    def at(x, y):
        x = -x if mirror else x
        return (c * x - s * y + dx, s * x + c * y + dy)
    def angle(a):
        return turn + (math.pi - a if mirror else a)
    lines = ['view %r %r 1' % at(-10, -15)]
    for e in ELEMENTS:
        if e[0] == 'line':
            lines.append('add line %r %r %r %r' % (at(e[1], e[2]) + at(e[3], e[4])))
        else:
            a0, a1 = (angle(e[5]), angle(e[4])) if mirror else (angle(e[4]), angle(e[5]))
            lines.append('add arc %r %r %r %r %r' % (at(e[1], e[2]) + (e[3], a0, a1)))
    for kind, op in (('p', '0x0a07'), ('z', '0x0a08')):
        name = 'pose%02d%s' % (i, kind)
        body = lines + ['fit', 'millopen MILTEST.MIL 1 20', 'press MillGoBtn', 'rclick 0.0 0.0', 'start ' + op, 'type 2',
                        'millinfo EditThick=0 ok', 'type 5', 'pick 8 %r %r' % at(*PICK), 'key n', 'rclick %r %r' % at(*START),
                        'press MillExitBtn', 'file %s.NC' % name]
        open(os.path.join(folder, name + '.zrc'), 'w').write('\n'.join(body) + '\n')
        cases.write('%s %r %d %r %r\n' % (name, turn, mirror, dx, dy))
EOF

while read -r name turn mirror dx dy; do
  replay "$name" "$work/$name.zrc" || continue
  ! grep -qE '^(warning|beep)' "$work/$name/t.txt" || { fail "$name: $(grep -E '^(warning|beep)' "$work/$name/t.txt")"; continue; }
  PYTHONPATH="$here" /usr/bin/python3 - "$work/$name/canon.txt" "$turn" "$mirror" "$dx" "$dy" <<'EOF' || fail "$name: the cuts"
import math, sys, warnings
warnings.simplefilter('ignore')
from shapely.geometry import Polygon
from shapely.ops import unary_union
from shapely.prepared import prep
from canon_cuts import read_cuts, close_chords
turn, mirror, dx, dy = float(sys.argv[2]), sys.argv[3] == '1', float(sys.argv[4]), float(sys.argv[5])
zigzag = sys.argv[1].split('/')[-2].endswith('z')
c, s = math.cos(turn), math.sin(turn)
def at(p):
    x, y = (-p[0] if mirror else p[0]), p[1]
    return (c * x - s * y + dx, s * x + c * y + dy)
# The outline as drawn, chained: arcs (cx, cy, r, from, to) in fine chords, lines by their ends.
def arc(cx, cy, r, a0, a1, n=2000):
    return [(cx + r * math.cos(a0 + (a1 - a0) * k / n), cy + r * math.sin(a0 + (a1 - a0) * k / n)) for k in range(n + 1)]
pts = (arc(-3.552713678800501e-15, -10.0, 10.0, 7.853981633974483, 6.139290400167495)
       + [(9.02210849360338, -17.469959869320025)]
       + arc(-5.834723089409444, -15.402460095682134, 15.0, 6.144911788358366, 4.653336459436521)
       + [(-26.001743542593285, -29.236226863061486)]
       + arc(-25.69185800604381, -23.99538046632008, 5.25, 4.653328835264043, 3.4765257380574983)
       + arc(-16.48359382516219, -20.790638544896588, 15.0, 3.476515762458513, 2.1688711966055614)
       + [(-13.858490518195604, -0.8528335608069644)]
       + arc(-11.065461601471677, -4.999999999514719, 5.0, 2.1635002466456967, 1.5708102592980824))
outline = Polygon([at(p) for p in pts]).buffer(0)
# The room of the tool's centre, within the program's 0.001 mm and the chords' stray.
room = outline.buffer(-4.998, 64)
cut, bad = read_cuts(sys.argv[1], close_chords)
cuts = [g for z, g in cut[2] if z < 0]
bad += [] if cuts else ['no cut']
inside = prep(room)
bad += ['cuts outside the room: ' + g.wkt[:120] for g in cuts if not inside.contains(g)][:3]
deepest = min(z for z, g in cut[2]) if cuts else 0
swept = unary_union([g.buffer(5.0, 16) for z, g in cut[2] if z == deepest])
reach = outline.buffer(-5.0, 64).buffer(5.0, 64)
left = reach.difference(swept)
if zigzag:
    # The rows end on the wall, where the crests between their ends stay: all the room of the
    # tool's centre is cut but its edge.
    rows = outline.buffer(-5.5, 64).difference(swept)
    bad += ['the room left uncut near ' + rows.representative_point().wkt] if not rows.is_empty else []
else:
    wide = left.buffer(-0.5)
    bad += ['left uncut near ' + wide.representative_point().wkt] if not wide.is_empty else []
print('\n'.join(bad) or 'ok'); sys.exit(1 if bad else 0)
EOF
done < "$work/cases.txt"

[ "$failures" -eq 0 ] && echo "zrcmd_pocket_poses: all passed"
exit $((failures > 0))
