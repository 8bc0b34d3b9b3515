#!/usr/bin/env bash
# Wire cuts that would cut a part wrong, replayed from the command line:
# zrcmd_wire_review.sh ZRCMD FIXTURES
# Scripts of FIXTURES/cam-review-2 and FIXTURES/wire-review draw a die or a punch and cut it with
# the post FIXTURES/post/W.CUT (compensation G41, T1 for the wire; stop length 1, over-cut 0.3).
# The programs run through LinuxCNC's rs274 with a wire of radius 0.15, and python3-shapely
# measures the wire centre against the drawing:
# - refused, with their message and a program that moves nowhere: straight lead-ins across the
#   part or the tongue of a U, an approach point nearer the wall than the wire, an outline whose
#   vertex lies on its own edge, a die with a slit too small for the wire, and circles of r 0.1;
# - cut: every feed of the wire keeps 0.15 off the part (on the cavity's side of a die, outside a
#   punch), and the wire passes every point of the outline (a sharp inside corner at most 0.15·√2),
#   among them a die with corners rounded smaller than the wire (left out, the sides written
#   meeting).
#   Among them approach points whose foot lies nearer the end of its element than the control sets
#   the way in back (at a corner, and with W2.CUT at a joint that barely turns but turns as
#   printed): the way in meets the element farther from its end.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_wire_review.sh ZRCMD FIXTURES}
fixtures=${2:?usage: zrcmd_wire_review.sh ZRCMD FIXTURES}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/milltest_env.sh"
cp "$fixtures/post/W.CUT" "$ZRCAD_HOME/POST/"
# W2.CUT: W.CUT printing two digits (the count of digits at offset 25127).
/usr/bin/python3 -c 'import sys; b = bytearray(open(sys.argv[1], "rb").read()); b[25127] = 2; open(sys.argv[2], "wb").write(b)' \
  "$fixtures/post/W.CUT" "$ZRCAD_HOME/POST/W2.CUT"
printf 'T1 P1 D%s ;\n' "$(/usr/bin/python3 -c 'print(0.3 / 25.4)')" > "$J/wire.tbl" # diameter 0.3 mm, in inches

run() { replay "$1" "$2" "$J/wire.tbl"; }

while IFS='|' read -r folder name message; do
  run "$name" "$fixtures/$folder/$name.zrc" || continue
  grep -qxF "warning: $message" "$work/$name/t.txt" || fail "$name: no \"$message\": $(grep -E '^(warning|beep)' "$work/$name/t.txt")"
  ! grep -qE 'STRAIGHT_FEED|ARC_FEED|STRAIGHT_TRAVERSE' "$work/$name/canon.txt" ||
    fail "$name: the program moves: $(grep -E 'STRAIGHT_FEED|ARC_FEED|STRAIGHT_TRAVERSE' "$work/$name/canon.txt" | head -3)"
done <<'EOF'
cam-review-2|W02|アプローチ位置 が 近すぎます。
cam-review-2|W13|アプローチ位置 が 近すぎます。
cam-review-2|F3|輪郭が交差しています
wire-review|U_tongue|アプローチ位置 が 近すぎます。
wire-review|O_through|アプローチ位置 が 近すぎます。
wire-review|D_slit02|工具径より狭い箇所があります。
wire-review|C_die01|工具半径より小さい円弧があります。
wire-review|C_punch01|工具が干渉します。
EOF

# The same parts cut where the wire fits: W02 and W13 with their approach points moved.
sed -e 's/^rclick 30 -5$/rclick 30 45/' -e 's/W02/W02_above/' "$fixtures/cam-review-2/W02.zrc" > "$work/W02_above.zrc"
sed -e 's/^rclick 15 0.1$/rclick 15 1/' -e 's/W13/W13_far/' "$fixtures/cam-review-2/W13.zrc" > "$work/W13_far.zrc"
while IFS='|' read -r script name side; do
  [ -f "$script" ] || script=$fixtures/wire-review/$name.zrc
  run "$name" "$script" || continue
  ! grep -qE '^(warning|beep)' "$work/$name/t.txt" || { fail "$name: $(grep -E '^(warning|beep)' "$work/$name/t.txt")"; continue; }
  PYTHONPATH="$here" /usr/bin/python3 - "$work/$name/canon.txt" "$script" "$side" <<'EOF' || fail "$name: the cuts"
import math, sys, warnings
warnings.simplefilter('ignore')
from shapely.geometry import LineString, Point, Polygon
from shapely.ops import unary_union, polygonize
from shapely.prepared import prep
from canon_cuts import read_cuts
canon, script, side = sys.argv[1:4]
pieces = []  # the drawn outline as short lines, their ends brought together at 1e-6
for w in (ln.split() for ln in open(script)):
    v = list(map(float, w[2:]))
    if w[:2] == ['add', 'line']: pieces.append(LineString([v[:2], v[2:4]]))
    if w[:2] == ['add', 'arc'] or w[:2] == ['add', 'circle']:
        a, b = (v[3], v[4]) if w[1] == 'arc' else (0, 2 * math.pi)
        n = max(16, int((b - a) * v[2] / 0.05))
        pieces.append(LineString([(v[0] + v[2] * math.cos(a + (b - a) * i / n), v[1] + v[2] * math.sin(a + (b - a) * i / n)) for i in range(n + 1)]))
pieces = [LineString([(round(x, 6), round(y, 6)) for x, y in g.coords]) for g in pieces]
outline = unary_union(pieces)
part = unary_union(list(polygonize(outline)))
cut, _ = read_cuts(canon, lambda sweep, radius: max(16, int(abs(sweep) * radius / 0.05)))
moves = [g for z, g in cut[1]]
bad = [] if moves else ['no cut']
wire = 0.15 - 0.002
if side == 'die':
    room = prep(part.buffer(-wire, 64))
    bad += ['into the die wall: ' + g.wkt[:100] for g in moves if not room.contains(g)][:3]
else:
    keep = prep(part.buffer(wire, 64))
    bad += ['into the punch: ' + g.wkt[:100] for g in moves if keep.intersects(g)][:3]
near = prep(unary_union(moves).buffer(0.15 * math.sqrt(2) + 0.002, 16))
far = [p for g in pieces for p in g.coords if not near.covers(Point(p))]
bad += ['the wire never passes (%.3f, %.3f)' % far[0]] if far else []
print('\n'.join(bad) or 'ok'); sys.exit(1 if bad else 0)
EOF
done <<EOF
$work/W02_above.zrc|W02_above|punch
$work/W13_far.zrc|W13_far|die
-|O_punch|punch
-|E_foot_clear|punch
-|E_foot_corner|punch
-|E_foot_straight|punch
-|D_fillet005|die
-|D_fillet05|die
-|D_slit1|die
-|C_die2|die
EOF

[ "$failures" -eq 0 ] && echo "zrcmd_wire_review: all passed"
exit $((failures > 0))
