#!/usr/bin/env bash
# Milling outlines that touch themselves, hold segments too short to cut, or ask the cutter
# compensation for a path it cannot follow, replayed from the command line:
# zrcmd_mill_outlines.sh ZRCMD FIXTURES
# Scripts of FIXTURES/cam-review-2 and jobs drawn here, with the post FIXTURES/post/M.MIL (tool 1 of
# diameter 6, tool 2 of 10, finish allowance 0.5), their programs through LinuxCNC's rs274 (which
# works out the compensated tool centre) and measured against the drawing (python3-shapely):
# - refused with their message and no move: an outline whose vertex lies on its own edge (contour,
#   compensated contour, pocket); an r2 half-round bay in a side, a 4 mm notch and a 2 mm hairpin
#   under compensation; an open chain whose end comes back 3 mm from its first leg;
# - cut: the pocket and the contour of an outline holding a 0.001 segment, the same outlines with
#   room enough for the tool, every cut at least the tool radius (plus allowance) from the outline
#   and the compensated paths on the outline's offset; K01 from an approach point whose 30-degree
#   lead-in arc the control cannot turn into, by a larger arc it can; K01 inside, whose r2 fillets
#   the 10 mm tool cannot follow: they are left out and its sides written meeting.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_mill_outlines.sh ZRCMD FIXTURES}
fixtures=${2:?usage: zrcmd_mill_outlines.sh ZRCMD FIXTURES}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/milltest_env.sh"
cp "$fixtures/post/M.MIL" "$ZRCAD_HOME/POST/"
review=$fixtures/cam-review-2

run() { replay "$1" "$2"; }

# job NAME OPERATION TOOL "PICKS" DRAWING...: a script that draws the lines and arcs, runs one
# operation (0x0a03 contour, 0x0a04 compensated contour, 0x0a05 compensated open contour, 0x0a07
# pocket) with the tool at depth 5, and writes NAME.NC. PICKS are its pick and approach lines.
job() {
  local name=$1 op=$2 tool=$3 picks=$4
  shift 4
  { echo 'view 0 0 1'; printf '%s\n' "$@"; echo fit; echo 'millopen M.MIL 1 20'; echo 'press MillGoBtn'
    echo 'rclick 0 0'; echo "start $op"; echo "type $tool"; echo 'millinfo ok'; echo 'type 5'
    printf '%s\n' "$picks"; echo 'press MillExitBtn'; echo "file $name.NC"; } > "$work/$name.zrc"
}

f3=('add line 0.0 0.0 40.0 0.0' 'add line 40.0 0.0 40.0 30.0' 'add line 40.0 30.0 20.0 0.0' 'add line 20.0 0.0 0.0 30.0'
    'add line 0.0 30.0 0.0 0.0')
job F3_contour 0x0a03 1 $'pick 1 40.0 15.0\nrclick 50 10' "${f3[@]}"
job F3_comp 0x0a04 1 $'pick 1 40.0 15.0\nrclick 50 10' "${f3[@]}"
job F3_pocket 0x0a07 1 $'pick 1 40.0 15.0\nkey n\nrclick 36 10' "${f3[@]}"
# A 40 x 30 plate with a notch 4 wide and 10 deep in its bottom edge, milled round the outside with
# the 10 mm tool; a hairpin 2 wide milled inside.
notch=('add line 0 0 18 0' 'add line 18 0 18 10' 'add line 18 10 22 10' 'add line 22 10 22 0' 'add line 22 0 40 0'
       'add line 40 0 40 30' 'add line 40 30 0 30' 'add line 0 30 0 0')
job notch 0x0a04 2 $'pick 6 20 30\nrclick 20 40' "${notch[@]}"
hairpin=('add line 0 10 30 10' 'add line 30 10 30 12' 'add line 30 12 0 12')
job hairpin 0x0a05 1 $'pick 0 15 10\nrclick 15 11' "${hairpin[@]}"
# A 40 x 30 plate with a half-round bay of r2 in its bottom edge, milled inside with the 10 mm tool.
bay=('add line 0 0 18 0' 'add arc 20 0 2 3.141592653589793 6.283185307179586' 'add line 22 0 40 0' 'add line 40 0 40 30'
     'add line 40 30 0 30' 'add line 0 30 0 0')
job bay 0x0a04 2 $'pick 4 20 30\nrclick 20 15' "${bay[@]}"

# K01 milled round the outside from 10 below: the line that switches the compensation on, moved
# aside, passes wide of the 30-degree lead-in arc's moved circle; a larger arc takes its place.
sed -e 's/^rclick 20 15$/rclick 20 -10/; s/K01.NC/K01_lead_in.NC/' "$review/K01.zrc" > "$work/K01_lead_in.zrc"

# Refused: the message, and no move at all in the program.
while IFS='|' read -r name script message; do
  run "$name" "$script"
  grep -qxF "warning: $message" "$work/$name/t.txt" || fail "$name: no \"$message\": $(grep -E '^(warning|beep)' "$work/$name/t.txt")"
  ! grep -qE 'STRAIGHT_FEED|ARC_FEED|STRAIGHT_TRAVERSE' "$work/$name/canon.txt" ||
    fail "$name: the program moves: $(grep -E 'STRAIGHT_FEED|ARC_FEED|STRAIGHT_TRAVERSE' "$work/$name/canon.txt" | head -3)"
done <<EOF
F3_contour|$work/F3_contour.zrc|輪郭が交差しています
F3_comp|$work/F3_comp.zrc|輪郭が交差しています
F3_pocket|$work/F3_pocket.zrc|輪郭が交差しています
bay|$work/bay.zrc|工具半径より小さい円弧があります。
notch|$work/notch.zrc|工具径より狭い箇所があります。
hairpin|$work/hairpin.zrc|工具径より狭い箇所があります。
O04|$review/O04.zrc|工具が干渉します。
EOF

# Cut: the pocket of the outline with a 0.001 segment and its island (the fixture), the contour of
# that outline from an approach point 10 away, K01 milled round the outside (its fillets convex
# there) from 6 and from 10 below, each brought onto the outline by a lead-in arc, and the open
# chain of O04 ending 12 from its first leg, all under the 10 mm tool.
sed -e 's/0x0a07/0x0a03/; /^key [yn]$/d; /^pick 7 /d; s/^rclick 8 8$/rclick 10 -10/; s/P08.NC/P08_contour.NC/' \
  "$review/P08.zrc" > "$work/P08_contour.zrc"
sed -e 's/^rclick 20 15$/rclick 20 -6/; s/K01.NC/K01_outside.NC/' "$review/K01.zrc" > "$work/K01_outside.zrc"
sed -e 's/^add line 10.0 30.0 10.0 3.0$/add line 10.0 30.0 10.0 12.0/; s/O04.NC/O12.NC/' "$review/O04.zrc" > "$work/O12.zrc"
for case in P08 P08_contour K01 K01_outside K01_lead_in O12; do
  script=$work/$case.zrc
  [ -f "$script" ] || script=$review/$case.zrc
  run "$case" "$script"
  ! grep -qE '^(warning|beep)' "$work/$case/t.txt" || fail "$case: $(grep -E '^(warning|beep)' "$work/$case/t.txt")"
  [ -f "$work/$case/canon.txt" ] || continue
  PYTHONPATH="$here" /usr/bin/python3 - "$case" "$work/$case/canon.txt" <<'PY' || fail "$case: the cuts"
import sys, warnings
warnings.simplefilter('ignore')
from shapely.geometry import LineString, Point, Polygon, box
from shapely.prepared import prep
from shapely.strtree import STRtree
from canon_cuts import read_cuts
case, canon = sys.argv[1:3]
cut, bad = read_cuts(canon, lambda sweep, radius: max(4, int(abs(sweep) * radius / 0.2)))
tool = 1 if case.startswith('P08') else 2
cuts = [g for z, g in cut[tool] if z < 0]
bad += [] if cuts else ['no cut']
tree = STRtree(cuts)
near = lambda q, d: any(g.distance(q) <= d for g in tree.query(q.buffer(d)))
def along(line, step=0.5):
    return [line.interpolate(i * step) for i in range(int(line.length / step) + 1)]
wall = box(0, 0, 60, 40)
if case == 'P08':  # inside the wall and round the island by r + allowance 3.5, and all of it cut
    room = wall.buffer(-3.5, 256).difference(Point(30, 20).buffer(5 + 3.5, 256))
    inside = prep(room.buffer(0.002))
    bad += ['cuts into the wall or the island: ' + g.wkt for g in cuts if not inside.contains(g)][:3]
    grid = (Point(i * 0.5, j * 0.5) for i in range(121) for j in range(81))
    bad += ['material left at ' + q.wkt for q in grid if room.contains(q) and not near(q, 3.01)][:3]
else:  # the tool centre kept r (+ allowance) off the outline, and running along its offset
    outline, gap, path = {
        'P08_contour': (wall, 3.5, wall.buffer(3.5, 256).exterior),
        'K01': (box(2, 2, 38, 28).buffer(2, 256).exterior, 5, box(5, 5, 35, 25).exterior),
        'K01_outside': (box(2, 2, 38, 28).buffer(2, 256), 5, box(2, 2, 38, 28).buffer(7, 256).exterior),
        'K01_lead_in': (box(2, 2, 38, 28).buffer(2, 256), 5, box(2, 2, 38, 28).buffer(7, 256).exterior),
        'O12': (LineString([(0, 0), (50, 0), (50, 30), (10, 30), (10, 12)]), 5,
                LineString([(0, 0), (50, 0), (50, 30), (10, 30), (10, 12)]).parallel_offset(5, 'left', join_style=2)),
    }[case]
    bad += ['cuts within %s of the outline: %s' % (gap, g.wkt) for g in cuts if g.distance(outline) < gap - 0.002][:3]
    # Where the compensation comes on and goes off the control places the tool by its own rule.
    ends = {'K01': [Point(20, 5)], 'K01_outside': [Point(20, -5)],
            'O12': [Point(path.coords[0]), Point(path.coords[-1])]}.get(case, [])
    bad += ['the path misses ' + q.wkt for q in along(path) if not near(q, 0.01) and all(q.distance(e) > gap for e in ends)][:3]
print('\n'.join(bad) or 'ok'); sys.exit(1 if bad else 0)
PY
done

[ "$failures" -eq 0 ] && echo "zrcmd_mill_outlines: all passed"
exit $((failures > 0))
