#!/usr/bin/env bash
# Operations that would cut a part wrong, replayed from the command line:
# zrcmd_cam_safety.sh ZRCMD FIXTURES
# Each script of FIXTURES/cam-review draws a part, opens a job with a post of FIXTURES/post (W.CUT,
# M.MIL, MATC2.MIL: tool 1 of diameter 6, tool 2 of 10), runs one operation and writes NAME.NC.
# Islands outside or across a pocket's outline, outlines that cross themselves and lead arcs that
# run into the walls of a slot are refused with their message, and their programs, run through
# LinuxCNC's rs274, move nowhere. Beside them: a slot wide enough for the lead arcs, cut inside its
# walls; two blocks of one tool without a tool changer, whose datum G92 Z comes before the first
# cut; refusals of outlines that touch themselves, slots and necks narrower than the tool that say
# so; arcs whose ends print alike (FIXTURES/cam-review-2) cut as lines, not as whole circles; and
# no NC word anywhere written as a negative zero.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_cam_safety.sh ZRCMD FIXTURES}
fixtures=${2:?usage: zrcmd_cam_safety.sh ZRCMD FIXTURES}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/milltest_env.sh"
cp "$fixtures/post/W.CUT" "$fixtures/post/M.MIL" "$fixtures/post/MATC2.MIL" "$ZRCAD_HOME/POST/"

# run NAME [SCRIPT]: replays the script (by default the fixture NAME.zrc) in its own folder, where
# it writes NAME.NC, and runs that through rs274 into canon.txt.
run() {
  local name=$1 script=${2:-$fixtures/cam-review/$1.zrc}
  mkdir -p "$work/$name"
  (cd "$work/$name" && "$zrcmd" "$script" "$name.DG4" > t.txt 2> err.txt) || fail "$name: zrcmd exits $? ($(cat "$work/$name/err.txt"))"
  [ -f "$work/$name/$name.NC" ] || { fail "$name: no program"; return; }
  (cd "$work/$name" && rs274 -t "$J/tool.tbl" -g "$name.NC" canon.txt > rs274.txt 2>&1) ||
    fail "$name: rs274 refuses: $(tail -n 3 "$work/$name/rs274.txt")"
}

# Refused: the message, and no move at all in the program.
while IFS='|' read -r name message; do
  run "$name"
  grep -qxF "warning: $message" "$work/$name/t.txt" || fail "$name: no \"$message\": $(grep -E '^(warning|beep)' "$work/$name/t.txt")"
  ! grep -qE 'STRAIGHT_FEED|ARC_FEED|STRAIGHT_TRAVERSE' "$work/$name/canon.txt" ||
    fail "$name: the program moves: $(grep -E 'STRAIGHT_FEED|ARC_FEED|STRAIGHT_TRAVERSE' "$work/$name/canon.txt" | head -3)"
done <<'EOF'
I_outside|島要素が輪郭の外にあります
P_island_wall|輪郭が交差しています
I_square_cross|輪郭が交差しています
B7_slot_leadin_short|アプローチ位置 が 近すぎます。
B7_slot_leadin|アプローチ位置 が 近すぎます。
B3_wire_cross|輪郭が交差しています
B3_mill_cross|輪郭が交差しています
B3_pocket_cross|輪郭が交差しています
B3_zigzag_cross|輪郭が交差しています
EOF

# Refusals that say why (FIXTURES/cam-review-2): an outline that touches itself at a vertex, as a
# figure 8 (the walk passed the other lobe by at the branch), a slot narrower than the tool, and a
# contour whose offset would leave the far lobe of a dumbbell uncut.
while IFS='|' read -r name message; do
  run "$name" "$fixtures/cam-review-2/$name.zrc"
  grep -qxF "warning: $message" "$work/$name/t.txt" || fail "$name: no \"$message\": $(grep -E '^(warning|beep)' "$work/$name/t.txt")"
  ! grep -qE 'STRAIGHT_FEED|ARC_FEED|STRAIGHT_TRAVERSE' "$work/$name/canon.txt" ||
    fail "$name: the program moves: $(grep -E 'STRAIGHT_FEED|ARC_FEED|STRAIGHT_TRAVERSE' "$work/$name/canon.txt" | head -3)"
done <<'EOF'
F8_pocket|輪郭が交差しています
F8_wire|輪郭が交差しています
S_slot_narrow|輪郭に対して工具径が大きすぎます。
D_dumbbell|工具の通れない狭い所があります。
EOF

# The dumbbell whose neck (10) lets the tool through: the contour is milled round both lobes, every
# cut 3.5 inside the outline, and reaches the far lobe.
run D_dumbbell_wide "$fixtures/cam-review-2/D_dumbbell_wide.zrc"
! grep -qE '^(warning|beep)' "$work/D_dumbbell_wide/t.txt" || fail "D_dumbbell_wide: $(grep -E '^(warning|beep)' "$work/D_dumbbell_wide/t.txt")"
PYTHONPATH="$here" /usr/bin/python3 - "$work/D_dumbbell_wide/canon.txt" "$fixtures/cam-review-2/D_dumbbell_wide.zrc" <<'EOF' ||
import sys
from shapely.geometry import Point, Polygon
from canon_cuts import read_cuts
part = Polygon([tuple(map(float, w[2:4])) for w in (ln.split() for ln in open(sys.argv[2])) if w[:2] == ['add', 'line']])
cut, bad = read_cuts(sys.argv[1], lambda sweep, radius: max(4, int(abs(sweep) * radius / 0.2)))
cuts = [g for z, g in cut[1] if z < 0]
room = part.buffer(-3.5 + 0.01)
bad += ['into the wall: ' + g.wkt[:120] for g in cuts if not room.contains(g)][:3]
bad += [] if any(g.distance(Point(56.5, 10)) < 0.01 for g in cuts) else ['the far lobe is not cut']
print('\n'.join(bad) or 'ok'); sys.exit(1 if bad else 0)
EOF
  fail "D_dumbbell_wide: the cuts"

# The slot 20 wide: the short approach's lead arcs fit, and every cut of the tool keeps 3 from
# the walls (the allowance 0.5 besides).
sed -e 's/ 8$/ 20/; s/ 8 / 20 /g; s/^pick 1 40 4$/pick 1 40 10/; s/^rclick 30 4$/rclick 30 10/' \
  -e 's/B7_slot_leadin_short/wide/' "$fixtures/cam-review/B7_slot_leadin_short.zrc" > "$work/wide.zrc"
run wide "$work/wide.zrc"
! grep -qE '^(warning|beep)' "$work/wide/t.txt" || fail "wide: $(grep -E '^(warning|beep)' "$work/wide/t.txt")"
PYTHONPATH="$here" /usr/bin/python3 - "$work/wide/canon.txt" <<'EOF' || fail "wide: the cuts"
import sys
from shapely.geometry import Polygon
from canon_cuts import read_cuts
cut, bad = read_cuts(sys.argv[1], lambda sweep, radius: 64)
room = Polygon([(0, 0), (40, 0), (40, 20), (0, 20)]).buffer(-3.499)
cuts = [g for z, g in cut[1] if z < 0]
bad += [] if cuts else ['no cut']
bad += ['into the wall: ' + g.wkt for g in cuts if not room.contains(g)][:3]
print('\n'.join(bad) or 'ok'); sys.exit(1 if bad else 0)
EOF

# The same slot under compensation: lead arcs small enough for the 2 to spare bring the tool onto
# the slot's own path; every cut keeps 3 from the walls and the whole path is run.
run B7_slot_comp
! grep -qE '^(warning|beep)' "$work/B7_slot_comp/t.txt" || fail "B7_slot_comp: $(grep -E '^(warning|beep)' "$work/B7_slot_comp/t.txt")"
PYTHONPATH="$here" /usr/bin/python3 - "$work/B7_slot_comp/canon.txt" <<'EOF' || fail "B7_slot_comp: the cuts"
import sys
from shapely.geometry import Polygon
from shapely.ops import unary_union
from canon_cuts import read_cuts
cut, bad = read_cuts(sys.argv[1], lambda sweep, radius: 64)
cuts = [g for z, g in cut[1] if z < 0]
room = Polygon([(0, 0), (40, 0), (40, 8), (0, 8)]).buffer(-3 + 0.001)
bad += [] if cuts else ['no cut']
bad += ['into the wall: ' + g.wkt for g in cuts if not room.contains(g)][:3]
path = Polygon([(3, 3), (37, 3), (37, 5), (3, 5)]).exterior
swept = unary_union(cuts).buffer(0.01)
bad += [] if swept.contains(path) else ['the path is not all run']
print('\n'.join(bad) or 'ok'); sys.exit(1 if bad else 0)
EOF

# Two blocks of one tool without a tool changer: the datum first, then the cuts.
run ATC2
! grep -qE '^(warning|beep)' "$work/ATC2/t.txt" || fail "ATC2: $(grep -E '^(warning|beep)' "$work/ATC2/t.txt")"
first=$(grep -nE 'SET_G92_OFFSET\([^,]*, [^,]*, -|STRAIGHT_FEED|ARC_FEED' "$work/ATC2/canon.txt" | head -1)
[[ $first == *SET_G92_OFFSET* ]] || fail "ATC2: a cut before the datum: $first"
# Each tool (its comment line starts it) sets its datum before it cuts.
awk '/^(N[0-9]+)?\(T/ { tool = $0; datum = 0 } /^G92Z/ { datum = 1 } /^G0[123]/ && !datum { print tool; exit 1 }' \
  "$work/ATC2/ATC2.NC" > /dev/null || fail "ATC2: a tool cuts before its datum"
[ "$(grep -c '^G92Z' "$work/ATC2/ATC2.NC")" -ge 2 ] || fail "ATC2: the datum lines: $(grep '^G92Z' "$work/ATC2/ATC2.NC")"

# No negative zero in any word of any program.
for nc in "$work"/*/*.NC; do
  ! grep -qE '[A-Z]-0(\.0*)?([^.0-9]|$)' "$nc" || fail "$(basename "$nc"): $(grep -E '[A-Z]-0(\.0*)?([^.0-9]|$)' "$nc" | head -3)"
done

# Arcs whose ends print alike are not whole circles: the contour milled round A1's rectangle, whose
# bottom edge bends 0.003 down at a vertex, and the wire cut round A2's part, which has an arc of
# radius 500 on a chord of 0.0012, keep every cut outside the part by the tool's radius (the
# allowance 0.5 besides when milling; rs274 offsets the wire's G41 path by its tool of radius 3).
while read -r name keep; do
  run "$name" "$fixtures/cam-review-2/$name.zrc"
  ! grep -qE '^(warning|beep)' "$work/$name/t.txt" || fail "$name: $(grep -E '^(warning|beep)' "$work/$name/t.txt")"
  PYTHONPATH="$here" /usr/bin/python3 - "$work/$name/canon.txt" "$fixtures/cam-review-2/$name.zrc" "$keep" <<'EOF' ||
import sys
from shapely.geometry import Polygon
from canon_cuts import read_cuts
canon, script, keep = sys.argv[1], sys.argv[2], float(sys.argv[3])
part = Polygon([tuple(map(float, w[2:4])) for w in (ln.split() for ln in open(script)) if w[:2] == ['add', 'line']])
cut, bad = read_cuts(canon, lambda sweep, radius: max(4, int(abs(sweep) * radius / 0.2)))
deepest = min((z for z, g in cut[1]), default=0)
cuts = [g for z, g in cut[1] if z == deepest]
bad += [] if len(cuts) > 4 else ['no cut']
wall = part.buffer(keep - 0.01, 64)
bad += ['into the part: ' + g.wkt[:120] for g in cuts if g.intersects(wall)][:3]
print('\n'.join(bad) or 'ok'); sys.exit(1 if bad else 0)
EOF
    fail "$name: the cuts"
done <<'EOF'
A1_near_straight 3.5
A2 3.0
EOF

[ "$failures" -eq 0 ] && echo "zrcmd_cam_safety: all passed"
exit $((failures > 0))
