#!/usr/bin/env bash
# Operations that would cut a part wrong, replayed from the command line:
# zrcmd_cam_safety.sh ZRCMD FIXTURES [PART]
# PART (default all): review (the reviews' fixtures), seams (arcs across the angle seam, R-word arcs
# and the wavy circle) or joints (compensated contours whose joints barely turn), so that several
# tests share the work.
# Each script of FIXTURES/cam-review draws a part, opens a job with a post of FIXTURES/post (W.CUT,
# M.MIL, MATC2.MIL: tool 1 of diameter 6, tool 2 of 10), runs one operation and writes NAME.NC.
# Islands outside or across a pocket's outline and outlines that cross themselves are refused with
# their message, and their programs, run through LinuxCNC's rs274, move nowhere. Beside them: a slot
# too narrow for any lead arc, entered on the straight way and cut inside its walls; a slot wide
# enough for the lead arcs, cut inside its walls; two blocks of one tool without a tool changer, whose datum G92 Z comes before the first
# cut; refusals of outlines that touch themselves, slots and necks narrower than the tool that say
# so; arcs whose ends print alike (FIXTURES/cam-review-2) cut as lines, not as whole circles; and
# no NC word anywhere written as a negative zero.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_cam_safety.sh ZRCMD FIXTURES [PART]}
fixtures=${2:?usage: zrcmd_cam_safety.sh ZRCMD FIXTURES [PART]}
part=${3:-all}
# part NAME: whether this run does that part.
part() { [ "$part" = all ] || [ "$part" = "$1" ]; }
here=$(cd "$(dirname "$0")" && pwd)
source "$here/milltest_env.sh"
cp "$fixtures/post/W.CUT" "$fixtures/post/M.MIL" "$fixtures/post/MATC2.MIL" "$ZRCAD_HOME/POST/"

# run NAME [SCRIPT]: replays the script (by default the fixture NAME.zrc) in its own folder, where
# it writes NAME.NC, and runs that through rs274 into canon.txt.
run() { replay "$1" "${2:-$fixtures/cam-review/$1.zrc}"; }

if part review; then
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

# The slot 8 wide, 1 to spare for the tool and its allowance: no lead arc fits between its walls,
# so the tool comes in on the straight way along the slot's middle, from near and far, and every cut
# keeps 3.5 from the walls; the path round is run.
for name in B7_slot_leadin B7_slot_leadin_short; do
  run "$name"
  ! grep -qE '^(warning|beep)' "$work/$name/t.txt" || fail "$name: $(grep -E '^(warning|beep)' "$work/$name/t.txt")"
  PYTHONPATH="$here" /usr/bin/python3 - "$work/$name/canon.txt" <<'EOF' || fail "$name: the cuts"
import sys
from shapely.geometry import Polygon
from shapely.ops import unary_union
from canon_cuts import read_cuts
cut, bad = read_cuts(sys.argv[1], lambda sweep, radius: 64)
cuts = [g for z, g in cut[1] if z < 0]
room = Polygon([(0, 0), (40, 0), (40, 8), (0, 8)]).buffer(-3.499)
bad += [] if cuts else ['no cut']
bad += ['into the wall: ' + g.wkt for g in cuts if not room.contains(g)][:3]
path = Polygon([(3.5, 3.5), (36.5, 3.5), (36.5, 4.5), (3.5, 4.5)]).exterior
bad += [] if unary_union(cuts).buffer(0.01).contains(path) else ['the path is not all run']
print('\n'.join(bad) or 'ok'); sys.exit(1 if bad else 0)
EOF
done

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

# Coreless wire cuts whose offsets vanish or fall apart (FIXTURES/cam-review-3): the plus of the
# review, a gear of narrow teeth far from the origin, a dumbbell whose neck closes before the
# passes reach its start hole, and the plus cut away from outside. Every move of the wire stays
# inside the outline at the allowance 0.2 (or, from outside, beyond it), and the passes come in
# to the start hole (the dumbbell's far lobe is left).
/usr/bin/python3 - "$work" <<'EOF'
import math, sys
def script(name, pts, pick, p):
    lines = ['view 0 0 1'] + ['add line %.4f %.4f %.4f %.4f' % (a + b) for a, b in zip(pts, pts[1:] + pts[:1])]
    lines += ['fit', 'cutopen W.CUT 1', 'press CutGoBtn', 'rclick 0.0 0.0', 'press CutCoreBtn', 'type 1.0',
              'type 0.5', 'type 0.2', 'pick %d %.4f %.4f' % pick, 'rclick %.4f %.4f' % p, 'press CutExitBtn',
              'file %s.NC' % name]
    open('%s/%s.zrc' % (sys.argv[1], name), 'w').write('\n'.join(lines) + '\n')
cx, cy, gear = 2500.0, -1400.0, []
for k in range(14):
    a = 2 * math.pi * k / 14
    for da, r in ((0, 20), (0.08, 26), (0.16, 26), (0.24, 20)):
        gear.append((cx + r * math.cos(a + da), cy + r * math.sin(a + da)))
script('gear', gear, (3, (gear[3][0] + gear[4][0]) / 2, (gear[3][1] + gear[4][1]) / 2), (cx, cy))
bell = [(0, 0), (20, 0), (20, 9), (24, 9), (24, 0), (44, 0), (44, 20), (24, 20), (24, 11), (20, 11), (20, 20), (0, 20)]
script('dumbbell', bell, (0, 10, 0), (10, 10))
plus = [(10, 0), (20, 0), (20, 10), (30, 10), (30, 20), (20, 20), (20, 30), (10, 30), (10, 20), (0, 20), (0, 10), (10, 10)]
script('plus_far', [(x + 5000, y + 3000) for x, y in plus], (0, 5015, 3000), (5015, 3015))
script('plus_outside', plus, (0, 15, 0), (15, -6))
EOF
while read -r name script side px py; do
  run "$name" "$script"
  ! grep -qE '^(warning|beep)' "$work/$name/t.txt" || fail "$name: $(grep -E '^(warning|beep)' "$work/$name/t.txt")"
  PYTHONPATH="$here" /usr/bin/python3 - "$work/$name/canon.txt" "$script" "$side" "$px" "$py" <<'EOF' ||
import sys
from shapely.geometry import Point, Polygon
from canon_cuts import read_cuts
canon, script, side, p = sys.argv[1], sys.argv[2], sys.argv[3], Point(float(sys.argv[4]), float(sys.argv[5]))
part = Polygon([tuple(map(float, w[2:4])) for w in (ln.split() for ln in open(script)) if w[:2] == ['add', 'line']])
cut, bad = read_cuts(canon, lambda sweep, radius: max(8, int(abs(sweep) * radius / 0.01)))
cuts = [g for z, g in cut[1] if g.length > 0]
bad += [] if len(cuts) > 20 else ['no cut']
# The allowance, less the program's rounding.
if side == 'in':
    room = part.buffer(-0.2 + 0.002, 256)
    bad += ['outside the allowance: ' + g.wkt[:120] for g in cuts if not room.contains(g)][:3]
else:
    wall = part.buffer(0.2 - 0.002, 256)
    bad += ['into the allowance: ' + g.wkt[:120] for g in cuts if g.intersects(wall)][:3]
loops = [g for g in cuts if g.distance(p) > 0.001]
bad += [] if loops and min(g.distance(p) for g in loops) < 1 else ['the passes do not come near the start hole']
print('\n'.join(bad) or 'ok'); sys.exit(1 if bad else 0)
EOF
    fail "$name: the passes"
done <<EOF
coreless_cross $fixtures/cam-review-3/coreless_cross.zrc in 15 15
gear $work/gear.zrc in 2500 -1400
dumbbell $work/dumbbell.zrc in 10 10
plus_far $work/plus_far.zrc in 5015 3015
plus_outside $work/plus_outside.zrc out 15 -6
EOF

# Wire dies with sharp corners (10, 30 and 40 degrees, one far from the origin) are cut: rs274,
# with the wire's 0.15 for radius and offset together, runs the compensated path without a
# complaint and keeps it 0.15 inside the outline; a slit narrower than the wire is refused.
printf 'T1 P1 D0.011811 ;\n' > "$J/wire.tbl"   # 0.3 mm, in inches
/usr/bin/python3 - "$work" <<'EOF'
import math, sys
def script(name, pts, p):
    lines = ['view 0 0 1'] + ['add line %.4f %.4f %.4f %.4f' % (a + b) for a, b in zip(pts, pts[1:] + pts[:1])]
    lines += ['fit', 'cutopen W.CUT 1', 'press CutGoBtn', 'rclick 0 0', 'pick 0 %.4f %.4f' % ((pts[0][0] + pts[1][0]) / 2, (pts[0][1] + pts[1][1]) / 2),
              'rclick %.4f %.4f' % p, 'press CutExitBtn', 'file %s.NC' % name]
    open('%s/%s.zrc' % (sys.argv[1], name), 'w').write('\n'.join(lines) + '\n')
for a, (x, y) in ((10, (0, 0)), (30, (0, 0)), (40, (3000, -2000))):
    h = 10 / math.tan(math.radians(a / 2))
    script('die%d' % a, [(x, y), (x + 20, y), (x + 10, y + h)], (x + 10, y + 3))
script('die_slit', [(0, 0), (20, 0), (20, 10), (10.1, 10), (10.1, 15), (9.9, 15), (9.9, 10), (0, 10)], (10, 3))
EOF
for name in die10 die30 die40 die_slit; do
  mkdir -p "$work/$name"
  (cd "$work/$name" && "$zrcmd" "$work/$name.zrc" "$name.DG4" > t.txt 2> err.txt) || fail "$name: zrcmd exits $?"
  if [ "$name" = die_slit ]; then
    grep -qxF 'warning: 工具径より狭い箇所があります。' "$work/$name/t.txt" || fail "$name: not refused: $(grep -E '^(warning|beep)' "$work/$name/t.txt")"
    ! grep -qE '^G0?1' "$work/$name/$name.NC" || fail "$name: the program cuts"
    continue
  fi
  ! grep -qE '^(warning|beep)' "$work/$name/t.txt" || fail "$name: $(grep -E '^(warning|beep)' "$work/$name/t.txt")"
  (cd "$work/$name" && rs274 -t "$J/wire.tbl" -g "$name.NC" canon.txt > rs274.txt 2>&1) ||
    fail "$name: rs274 refuses: $(tail -n 3 "$work/$name/rs274.txt")"
  PYTHONPATH="$here" /usr/bin/python3 - "$work/$name/canon.txt" "$work/$name.zrc" <<'EOF' || fail "$name: the wire's path"
import sys
from shapely.geometry import Polygon
from canon_cuts import read_cuts
part = Polygon([tuple(map(float, w[2:4])) for w in (ln.split() for ln in open(sys.argv[2])) if w[:2] == ['add', 'line']])
cut, bad = read_cuts(sys.argv[1], lambda sweep, radius: max(8, int(abs(sweep) * radius / 0.01)))
cuts = [g for z, g in cut[1] if g.length > 0]
bad += [] if len(cuts) >= 3 else ['no cut']
room = part.buffer(-0.15 + 0.002)
bad += ['nearer than 0.15 to the outline: ' + g.wkt[:120] for g in cuts if not room.contains(g)][:3]
print('\n'.join(bad) or 'ok'); sys.exit(1 if bad else 0)
EOF
done
fi

# ---- Arcs across the angle seam, and R-word arcs (FIXTURES/cam-review-3) ----
# The obround whose half circles end 0.0004 off round numbers, cut with R-word posts: the wire
# punch (WR.CUT; rs274 offsets by the wire's 0.15), the contour milled round it, the compensated
# contour (rs274 offsets by the tool's 3) and the spiral pocket inside it (MR.MIL: M.MIL with R
# words) keep their distance from the part within the post's last digit: no printed R arc swings
# into the part or off the path. Then a seeded suite (arc_seams.py) turns flowers of lines and
# arcs, obrounds and wavy circles through the seams of the angles, near the origin and far from it,
# and cuts them: contour, compensated contour and spiral pocket milled, wire punch and die, with I/J
# and R-word posts of 2, 3 and 4 digits, with and without a decimal point: no whole circle that was
# not drawn, no cut into the part, no move off the path. And the contour milled round a 1,000-line
# wavy circle, whose offset's corner arcs straddle the seam, keeps 3.5 from it. Compensated
# contours whose joints barely turn keep the tool's radius from the part (see below).
source "$here/seam_env.sh"

if part seams; then
seam_cut r_words_half_circles "$fixtures/cam-review-3/r_words_half_circles.zrc" 0.15 0.001 point "$J/wire.tbl"
seam_cut r_words_mill_contour "$fixtures/cam-review-3/r_words_mill_contour.zrc" 3.5 0.001 point
seam_cut r_words_mill_compensated "$fixtures/cam-review-3/r_words_mill_compensated.zrc" 3 0.001 point
seam_cut r_words_pocket "$fixtures/cam-review-3/r_words_pocket.zrc" -3.5 0.001 point

mkdir -p "$work/seams"
/usr/bin/python3 "$here/arc_seams.py" make 82 "$work/seams"
while read -r name offset digit form tool; do
  seam_cut "$name" "$work/seams/$name.zrc" "$offset" "$digit" "$form" "$J/$([ "$tool" = wire ] && echo wire || echo tool).tbl"
done < "$work/seams/cases.txt"
fi

# Compensated contours of rounded polygons and near circles (arc_seams.py joints), from outside and
# from inside, with G41 and G42, I/J and R-word posts, whose lines and arcs meet turning by less
# than the control's corner tolerance: the control runs straight through those joints, and the tool
# keeps its radius from the part there. Seed 5 cuts two polygons from inside whose fillets the tool
# comes onto from further round than their written start (a few hundredths of a radian), and
# whose ends it may then fix where it stands: no refusal, and no program the control stops. Seed 7
# with two-digit R words throughout (MR2.MIL): the short arcs that round concave kinks print with
# their centre far off as R arcs and go in with centre words, and the control model judges them
# so, not as R arcs (zrcmd_joints.sh runs more seeds and posts).
if part joints; then
joints=$work/joints
mkdir -p "$joints"
work=$joints
for seed in 82 5; do joint_cuts $seed; done
joint_cuts 7 MR2.MIL
work=${joints%/joints}
fi

if part seams; then

/usr/bin/python3 - "$work/wavy1000.zrc" <<'WAVY'
import math, sys
pts = [(10 + (100 + 2 * math.sin(8 * t)) * math.cos(t), -4.4 + (100 + 2 * math.sin(8 * t)) * math.sin(t))
       for t in (2 * math.pi * i / 1000 for i in range(1000))]
lines = ['view 0 0 1'] + ['add line %r %r %r %r' % (a + b) for a, b in zip(pts, pts[1:] + pts[:1])]
(a, b), d = pts[:2], math.dist(*pts[:2])
mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
away = (mid[0] + 20 * (b[1] - a[1]) / d, mid[1] - 20 * (b[0] - a[0]) / d)
lines += ['fit', 'millopen M.MIL 1 20', 'press MillGoBtn', 'rclick 0 0', 'start 0x0a03', 'type 1', 'millinfo ok',
          'type 5', 'pick 0 %r %r' % mid, 'rclick %r %r' % away, 'press MillExitBtn', 'file wavy1000.NC']
open(sys.argv[1], 'w').write('\n'.join(lines) + '\n')
WAVY
seam_cut wavy1000 "$work/wavy1000.zrc" 3.5 0.001 point
fi
# ---- end of the arcs across the seam ----

[ "$failures" -eq 0 ] && echo "zrcmd_cam_safety: all passed"
exit $((failures > 0))
