#!/usr/bin/env bash
# A contour-parallel pocket of a sixteen-record outline (arcs of up to 2e5 mm radius meeting lines
# and rounded corners by turns of a hair, a corner of the tool's very radius 4.756, and a record
# 0.0084 mm long between two near-tangent arcs), whose regions' path, from its records in some
# orders, in place and in two poses, came out without a cut or leaving the regions: drawn in place,
# mirrored and in those two poses through zrcmd, the branch the walk offers at the short record
# answered each way. Each answer either refuses with a warning (the job saved holds no cut), or cuts
# only within the drawn outline shrunk by the tool radius (the program through LinuxCNC's rs274,
# python3-shapely); each pose is pocketed by one answer at least.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_pocket_short_record.sh ZRCMD}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/milltest_env.sh"

# Tool 2 of the post and of rs274's table given the radius 4.7559953611762769.
/usr/bin/python3 - "$ZRCAD_HOME/POST/MILTEST.MIL" <<'EOF2'
import struct, sys
b = bytearray(open(sys.argv[1], 'rb').read())
struct.pack_into('<d', b, 1720 + 128 + 4, 2 * 4.7559953611762769)
open(sys.argv[1], 'wb').write(b)
EOF2
printf 'T1 P1 D0.236220 ;\nT2 P2 D0.374488 ;\n' > "$J/tool.tbl"

# The records (start, end, bulge: the tangent of a quarter of the sweep, counter-clockwise when
# positive), shared by the scripts and the check.
cat > "$work/records.txt" <<'EOF2'
22.153510318674488 -2.1587055782713827 22.779886051876218 6.2275004160104892 0.31119057858885257
22.779886051876218 6.2275004160104892 16.101229838142963 17.681956676129328 0
16.101229838142963 17.681956676129328 14.49081292092699 19.119270632987174 0.15699416810897396
14.49081292092699 19.119270632987174 -2.9968069844423804 26.924966365003563 0
-2.9968069844423804 26.924966365003563 -4.0628780695040962 26.894355200472738 0.22815097953923644
-4.0628780695040962 26.894355200472738 -22.149974404384192 17.531372084981975 0
-22.149974404384192 17.531372084981975 -25.262441466322915 12.759982900526488 0.26340666369810112
-25.262441466322915 12.759982900526488 -26.102630481791721 -0.58043973476311639 0
-26.102630481791721 -0.58043973476311639 -25.6021478230635 -3.0155118105963874 0.13358840099914407
-25.6021478230635 -3.0155118105963874 -15.861060729790459 -22.272566574492977 2.4675712875008116e-05
-15.861060729790459 -22.272566574492977 -13.754859426584117 -23.743125973832409 0.25159835610193915
-13.754859426584117 -23.743125973832409 0.52934176745230177 -25.415582106339809 -5.1717289318916216e-05
0.52934176745230177 -25.415582106339809 4.7817463180941688 -23.680910845139032 0.25740690682762141
4.7817463180941688 -23.680910845139032 14.54669876324153 -11.595565935147148 0.00030832245967759799
14.54669876324153 -11.595565935147148 14.551983960339816 -11.589016830164908 0.00029162223643693774
14.551983960339816 -11.589016830164908 22.153510318674488 -2.1587055782713827 2.2954527485442831e-05
EOF2

# The scripts, one a pose and answer at the branch (a click in the middle of the record before the
# short one, of the short one, or of the one after it), and cases.txt (NAME, POSE, then the pose:
# turn, mirror, dx, dy).
/usr/bin/python3 - "$work" <<'EOF2'
import math, os, sys
folder = sys.argv[1]
recs = [tuple(map(float, l.split())) for l in open(os.path.join(folder, 'records.txt'))]
poses = [(0.0, 0, 0.0, 0.0), (0.0, 1, 0.0, 0.0), (4.526510477692228, 0, 84.034817815434607, 95.300634718977051),
         (4.2711239322946453, 0, 6.1165069600174871, 30.592594292111784)]
cases = open(os.path.join(folder, 'cases.txt'), 'w')
for i, (turn, mirror, dx, dy) in enumerate(poses):
    c, s = math.cos(turn), math.sin(turn)
    def at(x, y):
        x = -x if mirror else x
        return (c * x - s * y + dx, s * x + c * y + dy)
    lines = ['view %r %r 1' % at(-10, -15)]
    for (x0, y0, x1, y1, b) in recs:
        p0, p1 = at(x0, y0), at(x1, y1)
        b = -b if mirror else b
        if b == 0:
            lines.append('add line %r %r %r %r' % (p0 + p1))
            continue
        ch = math.hypot(p1[0] - p0[0], p1[1] - p0[1])
        k = ch * (1 - b * b) / (4 * b)
        cx, cy = (p0[0] + p1[0]) / 2 - (p1[1] - p0[1]) / ch * k, (p0[1] + p1[1]) / 2 + (p1[0] - p0[0]) / ch * k
        a0, a1 = math.atan2(p0[1] - cy, p0[0] - cx), math.atan2(p1[1] - cy, p1[0] - cx)
        a0, a1 = (a1, a0) if b < 0 else (a0, a1)
        lines.append('add arc %r %r %r %r %r' % (cx, cy, ch * (1 + b * b) / (4 * abs(b)), a0, a1 + (2 * math.pi if a1 < a0 else 0)))
    mid = lambda r: at((r[0] + r[2]) / 2, (r[1] + r[3]) / 2)
    for answer in (13, 14, 15):
        name = 'pose%d_%d' % (i, answer)
        body = lines + ['fit', 'millopen MILTEST.MIL 1 20', 'press MillGoBtn', 'rclick 0.0 0.0', 'start 0x0a07', 'type 2',
                        'millinfo EditThick=0 ok', 'type 5', 'pick 1 %r %r' % mid(recs[1]), 'click %r %r' % mid(recs[answer]),
                        'key n', 'rclick %r %r' % at(0.0, 0.0), 'press MillExitBtn', 'file %s.NC' % name]
        open(os.path.join(folder, name + '.zrc'), 'w').write('\n'.join(body) + '\n')
        cases.write('%s %d %r %d %r %r\n' % (name, i, turn, mirror, dx, dy))
EOF2

written=""
while read -r name pose turn mirror dx dy; do
  mkdir -p "$work/$name"
  (cd "$work/$name" && "$zrcmd" "$work/$name.zrc" "$name.DG4" > t.txt 2> err.txt) || { fail "$name: zrcmd exits $? ($(cat "$work/$name/err.txt"))"; continue; }
  [ -f "$work/$name/$name.NC" ] || { fail "$name: no program file"; continue; }
  (cd "$work/$name" && rs274 -t "$J/tool.tbl" -g "$name.NC" canon.txt > rs274.txt 2>&1) ||
    { fail "$name: rs274 refuses: $(tail -n 3 "$work/$name/rs274.txt")"; continue; }
  PYTHONPATH="$here" /usr/bin/python3 - "$work/$name/canon.txt" "$work/records.txt" "$turn" "$mirror" "$dx" "$dy" <<'EOF2' > "$work/$name/check.txt"
import math, sys, warnings
warnings.simplefilter('ignore')
from shapely.geometry import Polygon
from shapely.prepared import prep
from canon_cuts import read_cuts, close_chords
turn, mirror, dx, dy = float(sys.argv[3]), sys.argv[4] == '1', float(sys.argv[5]), float(sys.argv[6])
c, s = math.cos(turn), math.sin(turn)
def at(p):
    x, y = (-p[0] if mirror else p[0]), p[1]
    return (c * x - s * y + dx, s * x + c * y + dy)
# The outline as drawn, its arcs in chords of a turn of 5e-4 rad at most.
pts = []
for x0, y0, x1, y1, b in (tuple(map(float, l.split())) for l in open(sys.argv[2])):
    if b == 0:
        pts.append((x0, y0))
        continue
    ch = math.hypot(x1 - x0, y1 - y0)
    k = ch * (1 - b * b) / (4 * b)
    cx, cy = (x0 + x1) / 2 - (y1 - y0) / ch * k, (y0 + y1) / 2 + (x1 - x0) / ch * k
    sweep, a0, r = 4 * math.atan(b), math.atan2(y0 - cy, x0 - cx), math.hypot(x0 - cx, y0 - cy)
    n = max(8, int(abs(sweep) * 2000))
    pts += [(cx + r * math.cos(a0 + sweep * i / n), cy + r * math.sin(a0 + sweep * i / n)) for i in range(n)]
outline = Polygon([at(p) for p in pts]).buffer(0)
# The room of the tool's centre, within the program's 0.001 mm and the chords' stray.
room = prep(outline.buffer(-(4.7559953611762769 - 0.002), 64))
cut, bad = read_cuts(sys.argv[1], close_chords)
cuts = [g for z, g in cut[2] if z < 0]
if not cuts:
    print('refused'); sys.exit(2)
bad += ['cuts outside the room: ' + g.wkt[:120] for g in cuts if not room.contains(g)][:3]
print('\n'.join(bad) or 'ok'); sys.exit(1 if bad else 0)
EOF2
  case $? in
    0) written="$written $pose" ;;
    2) grep -q '^warning' "$work/$name/t.txt" || fail "$name: a program without a cut and no warning" ;;
    *) fail "$name: $(cat "$work/$name/check.txt")" ;;
  esac
done < "$work/cases.txt"
for pose in 0 1 2 3; do
  [[ " $written " == *" $pose "* ]] || fail "pose $pose: no answer at the branch gives a program"
done

[ "$failures" -eq 0 ] && echo "zrcmd_pocket_short_record: all passed"
exit $((failures > 0))
