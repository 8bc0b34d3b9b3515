#!/usr/bin/env bash
# Ways in from far out and over-cuts before a corner, replayed from the command line:
# zrcmd_approach_review.sh ZRCMD FIXTURES
# Scripts of FIXTURES/approach-review, with their posts there, run through LinuxCNC's rs274 and
# measured by python3-shapely against the drawing:
# - contour_far_approach: contour milling without compensation (tool 2 mm across, no allowance)
#   round a ten-element outline of arcs and lines, from the approach point on the normal of a line
#   2 to 20 tool radii out: the standard lead arc grows with the way in until it reaches round into
#   the outline's next elements, and a smaller arc or the straight way is taken. Every cut keeps
#   the tool's radius off the part and the tool runs the whole of its path round it.
# - wire_over_cut_past_the_corner: a wire die of a 20 x 12 rectangle entered 0.5 before a corner
#   with over-cuts of 0 to 5 (the post's 1.0, and others), and the punch of it from outside: every
#   feed keeps the wire's 0.15 off the part, and the over-cut runs as far as it fits, to the last
#   digit: the die's up to 0.15 before the side wall (0.35), the punch's (entered 0.5 before the
#   other corner) to the corner (0.5), never further than asked.
# - holes and a punched circle: automatic holes with the post's arc lead-in (the straight way where
#   the wire cannot turn onto the arc) and a circle whose over-cut is cut short to keep its way back
#   clear, every feed 0.15 off the circles and every point of them passed.
# - a circle die whose way back from the whole over-cut would pass a line drawn beside it: the
#   over-cut cut short of it, every feed 0.15 off the circle and the lines.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_approach_review.sh ZRCMD FIXTURES}
fixtures=${2:?usage: zrcmd_approach_review.sh ZRCMD FIXTURES}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/milltest_env.sh"
review=$fixtures/approach-review
cp "$review/M1.MIL" "$ZRCAD_HOME/POST/"
printf 'T1 P1 D%s ;\n' "$(/usr/bin/python3 -c 'print(2 / 25.4)')" > "$J/mill2.tbl"   # diameter 2 mm, in inches
printf 'T1 P1 D%s ;\n' "$(/usr/bin/python3 -c 'print(0.3 / 25.4)')" > "$J/wire.tbl"   # the wire, 0.3 mm

# The far approach point at k tool radii on the normal of the picked line through its foot.
foot=(-1.9640227253131444 4.279205832920232)
for k in 2 3 6 12 20; do
  at=$(/usr/bin/python3 -c "
f = (${foot[0]}, ${foot[1]})
a = (-13.474871520207953, 1.032221765648207)
d = ((a[0] - f[0]) ** 2 + (a[1] - f[1]) ** 2) ** 0.5
print(repr(f[0] + (a[0] - f[0]) * $k / d), repr(f[1] + (a[1] - f[1]) * $k / d))")
  name=far_$k
  sed -e "s/^rclick -13.474871520207953 1.032221765648207$/rclick $at/" -e "s/^file JOB.NC$/file $name.NC/" \
    "$review/contour_far_approach.zrc" > "$work/$name.zrc"
  replay "$name" "$work/$name.zrc" "$J/mill2.tbl" || continue
  ! grep -qE '^(warning|beep)' "$work/$name/t.txt" || { fail "$name: $(grep -E '^(warning|beep)' "$work/$name/t.txt")"; continue; }
  PYTHONPATH="$here" /usr/bin/python3 - "$work/$name/canon.txt" "$review/contour_far_approach.zrc" <<'EOF' || fail "$name: the cuts"
import math, sys, warnings
warnings.simplefilter('ignore')
from shapely.geometry import LineString
from shapely.ops import unary_union, polygonize
from shapely.prepared import prep
from canon_cuts import read_cuts, close_chords
pieces = []
for w in (ln.split() for ln in open(sys.argv[2])):
    v = list(map(float, w[2:])) if w[:1] == ['add'] else []
    if w[:2] == ['add', 'line']: pieces.append(LineString([v[:2], v[2:4]]))
    if w[:2] == ['add', 'arc']:
        a, b = v[3], v[4]
        n = max(16, int((b - a) * v[2] / 0.01))
        pieces.append(LineString([(v[0] + v[2] * math.cos(a + (b - a) * i / n), v[1] + v[2] * math.sin(a + (b - a) * i / n)) for i in range(n + 1)]))
part = unary_union(list(polygonize(unary_union([LineString([(round(x, 6), round(y, 6)) for x, y in g.coords]) for g in pieces]))))
cut, bad = read_cuts(sys.argv[1], close_chords)
cuts = [g for z, g in cut[1] if z < 0]
bad += [] if cuts else ['no cut']
keep = prep(part.buffer(1 - 0.002, 256))
bad += ['into the part: ' + g.wkt[:100] for g in cuts if keep.intersects(g)][:3]
path = part.buffer(1, 256).exterior
bad += [] if unary_union(cuts).buffer(0.01).contains(path) else ['the path round the part is not all run']
print('\n'.join(bad) or 'ok'); sys.exit(1 if bad else 0)
EOF
done

# The die entered 0.5 before the corner (20, 0) with over-cuts (the post's is 1.0), and the punch.
make_post() { /usr/bin/python3 -c 'import struct, sys; b = bytearray(open(sys.argv[1], "rb").read()); b[25084:25092] = struct.pack("<d", float(sys.argv[3])); open(sys.argv[2], "wb").write(b)' "$@"; }
while read -r name side over; do
  make_post "$review/WO1.CUT" "$ZRCAD_HOME/POST/WO$over.CUT" "$over"
  sed -e "s/WO1.CUT/WO$over.CUT/" -e "s/^file JOB.NC$/file $name.NC/" \
    -e "$([ "$side" = punch ] && echo 's/^pick 0 19.5 0.0$/pick 0 0.5 0.0/; s/^rclick 19.5 2.0$/rclick 0.5 -2.0/' || echo 's/^$//')" \
    "$review/wire_over_cut_past_the_corner.zrc" > "$work/$name.zrc"
  replay "$name" "$work/$name.zrc" "$J/wire.tbl" || continue
  ! grep -qE '^(warning|beep)' "$work/$name/t.txt" || { fail "$name: $(grep -E '^(warning|beep)' "$work/$name/t.txt")"; continue; }
  PYTHONPATH="$here" /usr/bin/python3 - "$work/$name/canon.txt" "$side" "$over" <<'EOF' || fail "$name: the cuts"
import re, sys
from shapely.geometry import Polygon
from shapely.prepared import prep
from canon_cuts import read_cuts
side, over = sys.argv[2], float(sys.argv[3])
part = Polygon([(0, 0), (20, 0), (20, 12), (0, 12)])
cut, bad = read_cuts(sys.argv[1], lambda sweep, radius: 64)
moves = [g for z, g in cut[1]]
bad += [] if moves else ['no cut']
if side == 'die':
    room = prep(part.buffer(-0.15 + 0.002, 64))
    bad += ['into the die wall: ' + g.wkt[:100] for g in moves if not room.contains(g)][:3]
else:
    keep = prep(part.buffer(0.15 - 0.002, 64))
    bad += ['into the punch: ' + g.wkt[:100] for g in moves if keep.intersects(g)][:3]
# The over-cut's end: where the wire stands before its way back (the last feed), along the bottom
# from the entry (the die's at 19.5 travelling to the right, the punch's at 0.5 to the left).
feeds = [ln for ln in open(sys.argv[1]) if 'STRAIGHT_FEED' in ln or 'ARC_FEED' in ln]
end = float(re.search(r'\(([^,]+),', feeds[-2]).group(1))
past = end - 19.5 if side == 'die' else 0.5 - end
fits = min(over, 0.35 if side == 'die' else 0.5)
if not fits - 0.002 <= past <= fits + 0.002:
    bad.append('the over-cut runs %.4f past the entry; %.4f fits' % (past, fits))
print('\n'.join(bad) or 'ok'); sys.exit(1 if bad else 0)
EOF
done <<'EOF'
die_over_0 die 0
die_over_0.2 die 0.2
die_over_0.35 die 0.35
die_over_1 die 1
die_over_5 die 5
punch_over_1 punch 1
punch_over_0.3 punch 0.3
EOF

[ "$failures" -eq 0 ] && echo "zrcmd_approach_review: all passed"
# Automatic holes with the post's arc lead-in and an over-cut of 0.3, holes of radius 0.4 to 5: the
# arc lead-in from the centre of a hole under 0.476 leaves the wire no room to turn onto it, and
# those holes are entered on the straight way; a circle punched from 0.16 outside, where the way back
# from the whole over-cut would cross it. Every feed keeps the wire 0.15 inside the holes (outside
# the punch) and the wire passes every point of each circle.
/usr/bin/python3 -c 'import struct, sys; b = bytearray(open(sys.argv[1], "rb").read()); b[25041] = 1; b[25084:25092] = struct.pack("<d", 0.3); open(sys.argv[2], "wb").write(b)' \
  "$review/WO1.CUT" "$ZRCAD_HOME/POST/WA.CUT"
cat > "$work/holes.zrc" <<'EOF'
view 0 0 1
add line 0 0 60 0
add line 60 0 60 40
add line 60 40 0 40
add line 0 40 0 0
add circle 10 10 0.4
add circle 20 10 0.45
add circle 30 10 1
add circle 40 10 3
add circle 30 28 5
fit
cutopen WA.CUT 1
press CutGoBtn
rclick 0 0
press CutHoleBtn
key y
press CutExitBtn
file holes.NC
EOF
cat > "$work/punch_circle.zrc" <<'EOF'
view 0 0 1
add circle 0 0 1
fit
cutopen WA.CUT 1
press CutGoBtn
rclick 0 0
pick 0 1 0
rclick 1.16 0
press CutExitBtn
file punch_circle.NC
EOF
for name in holes punch_circle; do
  replay "$name" "$work/$name.zrc" "$J/wire.tbl" || continue
  ! grep -qE '^(warning|beep)' "$work/$name/t.txt" || { fail "$name: $(grep -E '^(warning|beep)' "$work/$name/t.txt")"; continue; }
  PYTHONPATH="$here" /usr/bin/python3 - "$work/$name/canon.txt" "$work/$name.zrc" <<'EOF' || fail "$name: the cuts"
import math, sys
from shapely.geometry import Point
from shapely.ops import unary_union
from shapely.prepared import prep
from canon_cuts import read_cuts, close_chords
circles = [tuple(map(float, w[2:5])) for w in (ln.split() for ln in open(sys.argv[2])) if w[:2] == ['add', 'circle']]
cut, _ = read_cuts(sys.argv[1], close_chords)   # (the wire has no Z to rapid above)
bad = []
moves = [g for z, g in cut[1]]
bad += [] if moves else ['no cut']
disks = [Point(x, y).buffer(r, 1024) for x, y, r in circles]
if len(circles) > 1:   # holes: every feed inside a hole, 0.15 off its wall
    room = prep(unary_union([d.buffer(-0.15 + 0.002, 256) for d in disks]))
    bad += ['into a hole wall: ' + g.wkt[:100] for g in moves if not room.contains(g)][:3]
else:                  # the punch: every feed 0.15 outside it
    keep = prep(disks[0].buffer(0.15 - 0.002, 256))
    bad += ['into the punch: ' + g.wkt[:100] for g in moves if keep.intersects(g)][:3]
near = prep(unary_union(moves).buffer(0.15 + 0.002, 64))
for (x, y, r) in circles:
    far = [a for a in range(360) if not near.covers(Point(x + r * math.cos(math.radians(a)), y + r * math.sin(math.radians(a))))]
    bad += ['the wire never passes the circle of r %g at %d degrees' % (r, far[0])] if far else []
print('\n'.join(bad) or 'ok'); sys.exit(1 if bad else 0)
EOF
done

# A circle die whose way back from the whole over-cut (the post's 1.0) would pass a line drawn beside
# it: the over-cut is cut short of the line, not refused; every feed 0.15 inside the circle and off
# the lines, and the wire passes every point of the circle.
cat > "$work/die_beside_lines.zrc" <<'EOF'
view 0 0 1
add circle 0 0 5
add line 0.7 4 1.5 4
add line -1.5 4 -0.7 4
fit
cutopen WO1.CUT 1
press CutGoBtn
rclick 0 0
pick 0 5 0
rclick 0 3
press CutExitBtn
file die_beside_lines.NC
EOF
cp "$review/WO1.CUT" "$ZRCAD_HOME/POST/"
if replay die_beside_lines "$work/die_beside_lines.zrc" "$J/wire.tbl"; then
  if grep -qE '^(warning|beep)' "$work/die_beside_lines/t.txt"; then
    fail "die_beside_lines: $(grep -E '^(warning|beep)' "$work/die_beside_lines/t.txt")"
  else
    PYTHONPATH="$here" /usr/bin/python3 - "$work/die_beside_lines/canon.txt" <<'EOF' || fail "die_beside_lines: the cuts"
import math, sys
from shapely.geometry import LineString, Point
from shapely.ops import unary_union
from shapely.prepared import prep
from canon_cuts import read_cuts, close_chords
cut, _ = read_cuts(sys.argv[1], close_chords)
moves = [g for z, g in cut[1]]
bad = [] if moves else ['no cut']
room = prep(Point(0, 0).buffer(5 - 0.15 + 0.002, 1024))
bad += ['into the wall: ' + g.wkt[:100] for g in moves if not room.contains(g)][:3]
lines = unary_union([LineString([(0.7, 4), (1.5, 4)]), LineString([(-1.5, 4), (-0.7, 4)])])
bad += ['%.4f from a drawn line: %s' % (lines.distance(g), g.wkt[:100]) for g in moves if lines.distance(g) < 0.15 - 0.002][:3]
near = prep(unary_union(moves).buffer(0.15 + 0.002, 64))
far = [a for a in range(360) if not near.covers(Point(5 * math.cos(math.radians(a)), 5 * math.sin(math.radians(a))))]
bad += ['the wire never passes the circle at %d degrees' % far[0]] if far else []
print('\n'.join(bad) or 'ok'); sys.exit(1 if bad else 0)
EOF
  fi
fi

exit $((failures > 0))
