#!/usr/bin/env bash
# Compensated contour milling judged the way the control runs it, from the command line:
# zrcmd_comp_review.sh ZRCMD FIXTURES PART [SEED COUNT]
# PART: "fixtures" for the reviews' fixtures, the joints and the table of more drawn than the
# outline; "hairs", "firsts" or "rooms" for those tables (rooms with the outlines meeting a hair
# apart); or LO-HI for the
# random suite's jobs LO to HI - 1 (of its scripts in the order of their names), so that several
# tests share the work.
# Programs go through LinuxCNC's rs274 (which works out the compensated tool centre) and are
# measured against the drawing (python3-shapely). Each job is cut with no rs274 error, no cut within
# the tool radius of the part and the whole of the part's offset run, or refused with a message and
# no move at all.
# - FIXTURES/cam-review-3: a side switch that would put the tool in the part (left with G42), an
#   approach point 3 from a corner (once stopped by the control), a circle of radius 6 too small for
#   any lead-in arc of the 10 mm tool; beside them an open chain approached from behind its start.
# - FIXTURES/comp-joints: outlines with joints that barely turn (a flower drawn in pieces, a plate
#   whose tangent joints six decimals turn by a hair), which the tool follows, and a polygon in
#   pieces with a short element inside that the tool never stands beside (left out).
# - A table of jobs with more drawn than the outline they run (comp_jobs.py besides): open chains
#   whose walk starts at a joint, other edges across or beside the way in (centre and construction
#   lines among them, which do not count).
# - Open chains with a hair at their concave joints (comp_jobs.py hairs): cut, never refused.
# - Open chains whose first element is a hair long, entered square to it or at an angle, on posts
#   of 2 to 4 digits (comp_jobs.py firsts): cut where the geometry lets a straight entry in.
# - Circles from inside with the approach point near the wall (comp_jobs.py rooms): cut where a
#   lead arc fits anywhere inside.
# - A seeded random suite (comp_jobs.py): rectangles, rounded plates, circles, slots and polygons
#   with fillets, turned and placed near and far from the origin, approached from outside and inside,
#   near corners and on edges' extensions, with both tools, both directions and both sides.
#   Beside them, wavy circles of short lines (which must be cut), and flowers and gears whose tooth
#   roots are rounded just above or below the tool radius, tangent or bent a little off tangent,
#   approached from well outside: cut where the geometry says a program keeps the tool beside the
#   outline, refused where none does (comp_jobs.py follows). And gears, stars and polygons whose lines and
#   arcs are drawn in two or three pieces, the joints near corners, cut from outside or inside: the
#   pieces are one element, so they are cut or refused as the whole elements say.
set -uo pipefail
usage="usage: zrcmd_comp_review.sh ZRCMD FIXTURES PART [SEED COUNT]"
zrcmd=${1:?$usage}
fixtures=${2:?$usage}
part=${3:?$usage}
seed=${4:-20261215}
count=${5:-120}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/milltest_env.sh"
cp "$fixtures/post/M.MIL" "$ZRCAD_HOME/POST/"

run() { replay "$1" "$2"; }
moves() { grep -E 'STRAIGHT_FEED|ARC_FEED|STRAIGHT_TRAVERSE' "$work/$1/canon.txt" | head -3; }
# judge_folder DIR [NOTE]: replays every script of DIR and judges its outcome by the job file beside it.
judge_folder() {
  local script name problems
  for script in "$1"/*.zrc; do
    name=$(basename "$script" .zrc)
    run "$name" "$script" || continue
    problems=$(/usr/bin/python3 "$here/comp_jobs.py" judge "${script%.zrc}.json" "$work/$name/canon.txt" "$work/$name/t.txt") ||
      fail "$name${2:+ ($2)}: $problems"
  done
}

# The posts of 2 to 4 digits with I/J or R words the tables use (comp_jobs.py posts).
/usr/bin/python3 "$here/comp_jobs.py" posts "$fixtures/post" "$ZRCAD_HOME/POST"

if [ "$part" = fixtures ]; then
# ---- The third review's fixtures ----
review=$fixtures/cam-review-3
# Open chain (0,0)-(40,0) approached from (-2,-8), behind its start: the walk starts at the far
# end, and the way there would run along the chain at depth.
{ echo 'view 0 0 1'; echo 'add line 0 0 40 0'; echo 'fit'; echo 'millopen M.MIL 1 20'; echo 'press MillGoBtn'
  echo 'rclick 0 0'; echo 'start 0x0a05'; echo 'type 2'; echo 'millinfo ok'; echo 'type 5'; echo 'pick 0 20 0'
  echo 'rclick -2 -8'; echo 'press MillExitBtn'; echo 'file open_behind.NC'; } > "$work/open_behind.zrc"
while IFS='|' read -r name script message; do
  run "$name" "$script" || continue
  grep -qxF "warning: $message" "$work/$name/t.txt" || fail "$name: no \"$message\": $(grep -E '^(warning|beep)' "$work/$name/t.txt")"
  [ -z "$(moves "$name")" ] || fail "$name: the program moves: $(moves "$name")"
done <<EOF
switches_left_G42|$review/switches_left_G42.zrc|工具が干渉します。
comp_inner_circle_r6|$review/comp_inner_circle_r6.zrc|アプローチ位置 が 近すぎます。
open_behind|$work/open_behind.zrc|アプローチ位置 が 近すぎます。
EOF
# The same plate with its sides agreeing, and the approach point near the corner: cut.
sed -e 's/^press MillG42$/press MillG41/; s/switches_left_G42.NC/switches_left_G41.NC/' "$review/switches_left_G42.zrc" > "$work/switches_left_G41.zrc"
mkdir -p "$work/fixtures"
/usr/bin/python3 - "$work/fixtures" <<'EOF'
import json, math, sys
plate = [('line', (8, 0), (52, 0)), ('arc', (52, 8), 8, -math.pi / 2, 0), ('line', (60, 8), (60, 32)),
         ('arc', (52, 32), 8, 0, math.pi / 2), ('line', (52, 40), (8, 40)), ('arc', (8, 32), 8, math.pi / 2, math.pi),
         ('line', (0, 32), (0, 8)), ('arc', (8, 8), 8, math.pi, 3 * math.pi / 2)]
square = [('line', (0, 0), (60, 0)), ('line', (60, 0), (60, 40)), ('line', (60, 40), (0, 40)), ('line', (0, 40), (0, 0))]
for name, elements, a in [('switches_left_G41', plate, (30, -15)), ('comp_entry_near_corner', square, (3, -6))]:
    json.dump({'elements': elements, 'tool': 2, 'r': 5, 'approach': a, 'left': True, 'g41': True},
              open('%s/%s.json' % (sys.argv[1], name), 'w'))
EOF
for name in switches_left_G41 comp_entry_near_corner; do
  script=$work/$name.zrc
  [ -f "$script" ] || script=$review/$name.zrc
  run "$name" "$script" || continue
  /usr/bin/python3 "$here/comp_jobs.py" judge "$work/fixtures/$name.json" "$work/$name/canon.txt" "$work/$name/t.txt" ||
    fail "$name: the cuts"
done

# ---- Joints that barely turn: cut where the tool follows the outline, refused where it cannot ----
judge_folder "$fixtures/comp-joints"

# ---- More drawn than the outline (comp_jobs.py's table) ----
# Open chains whose walk starts at a joint, with the rest of the chain behind the start, and outlines
# with other edges drawn across or beside the way in: cut clear of every edge drawn, or refused.
mkdir -p "$work/besides"
/usr/bin/python3 "$here/comp_jobs.py" besides "$work/besides"
judge_folder "$work/besides"

elif [ "$part" = hairs ]; then
# ---- Open chains with a hair at their concave joints (comp_jobs.py hairs) ----
# An element overshooting its neighbour or stopping short of it by a hair, joints turning by next to
# nothing, a first or last element a hair long, drawn to six decimals or as computed: the geometry
# says the tool follows each, so each is cut clear of the chain with its offset run.
mkdir -p "$work/hairs"
/usr/bin/python3 "$here/comp_jobs.py" hairs "$seed" 48 "$work/hairs"
judge_folder "$work/hairs" "seed $seed"

elif [ "$part" = firsts ]; then
# ---- Open chains whose first element is a hair long (comp_jobs.py firsts) ----
# Entered from the tool's side square to the hair or turned from it, on posts of 2 to 4 digits
# with I/J or R words: cut clear of the chain (its hairs too) wherever a straight entry can come
# onto the chain at its start or at the hair's end, else cut clear or refused.
mkdir -p "$work/firsts"
/usr/bin/python3 "$here/comp_jobs.py" firsts 4 4 "$work/firsts"
judge_folder "$work/firsts" "seed 4"

elif [ "$part" = rooms ]; then
# ---- Circles from inside, the approach point near the wall (comp_jobs.py rooms) ----
# On posts of 2 to 4 digits with I/J or R words, with and without the lead-out arc: cut clear of the
# wall with the whole circle run wherever a lead arc fits inside (across the circle from A where the
# near side has no room), else cut clear or refused.
mkdir -p "$work/rooms"
/usr/bin/python3 "$here/comp_jobs.py" rooms 5 24 "$work/rooms"
judge_folder "$work/rooms" "seed 5"

# ---- Outlines whose consecutive elements meet a hair apart ----
# A flower whose arcs end 1e-14 off their neighbours (comp_jobs.py make 7340, W002) and one drawn
# in pieces (pieces 7336, S025): judged as the polygons they are, and cut.
mkdir -p "$work/hair"
/usr/bin/python3 "$here/comp_jobs.py" make 7340 24 "$work/hair" W002 || fail "comp_jobs.py make 7340 fails"
/usr/bin/python3 "$here/comp_jobs.py" pieces 7336 26 "$work/hair" S025 || fail "comp_jobs.py pieces 7336 fails"
for job in W002 S025; do
  [ -f "$work/hair/$job.zrc" ] || continue
  name=hair_$job   # apart from the random suite's jobs of the same names
  sed "s/^file $job.NC\$/file $name.NC/" "$work/hair/$job.zrc" > "$work/hair/$name.zrc"
  run "$name" "$work/hair/$name.zrc" || continue
  problems=$(/usr/bin/python3 "$here/comp_jobs.py" judge "$work/hair/$job.json" "$work/$name/canon.txt" "$work/$name/t.txt") ||
    fail "$name: $problems"
done

else
# ---- The random suite ----
# (Only the share's scripts are written: each is drawn from the suite's streams as in the whole.)
mkdir -p "$work/suite"
/usr/bin/python3 "$here/comp_jobs.py" make "$seed" "$count" "$work/suite" "$part"
cut=0 refused=0
for script in "$work"/suite/*.zrc; do
  name=$(basename "$script" .zrc)
  run "$name" "$script" || continue
  if grep -q '^warning: ' "$work/$name/t.txt"; then refused=$((refused + 1)); else cut=$((cut + 1)); fi
  problems=$(/usr/bin/python3 "$here/comp_jobs.py" judge "$work/suite/$name.json" "$work/$name/canon.txt" "$work/$name/t.txt") ||
    fail "$name (seed $seed): $problems"
done
echo "zrcmd_comp_review: $cut cut, $refused refused of $((cut + refused)) random jobs ($part)"
[ "$cut" -ge $(((cut + refused) / 3)) ] || fail "only $cut of $((cut + refused)) random jobs cut"
fi

[ "$failures" -eq 0 ] && echo "zrcmd_comp_review: all passed"
exit $((failures > 0))
