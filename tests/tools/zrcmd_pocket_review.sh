#!/usr/bin/env bash
# Pockets that once cut where they must not or stopped short, replayed from the command line:
# zrcmd_pocket_review.sh ZRCMD FIXTURES
# Scripts of FIXTURES/cam-review-2 with the post FIXTURES/post/M.MIL (tool 1 of diameter 6, finish
# allowance 0.5, step 3), their programs through LinuxCNC's rs274 and the tool centre measured
# against the drawing (python3-shapely):
# - Z4: a zigzag pocket 100 x 50 with two round islands of radius 5 at one height: every cut keeps
#   3.5 from the wall and from both islands; what the tool leaves are the cusps between the ends
#   of its rows (none 1 mm wide);
# - Wv600: a contour-parallel pocket of a 600-line wavy circle of radius 100: every cut keeps 3.5
#   from the wall, and the whole pocket is cut (under 1 mm2 left, none of it 1 mm wide).
set -uo pipefail
zrcmd=${1:?usage: zrcmd_pocket_review.sh ZRCMD FIXTURES}
fixtures=${2:?usage: zrcmd_pocket_review.sh ZRCMD FIXTURES}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/milltest_env.sh"
cp "$fixtures/post/M.MIL" "$ZRCAD_HOME/POST/"

for name in Z4 Wv600; do
  mkdir -p "$work/$name"
  (cd "$work/$name" && "$zrcmd" "$fixtures/cam-review-2/$name.zrc" "$name.DG4" > t.txt 2> err.txt) ||
    fail "$name: zrcmd exits $? ($(cat "$work/$name/err.txt"))"
  ! grep -qE '^(warning|beep)' "$work/$name/t.txt" || fail "$name: $(grep -E '^(warning|beep)' "$work/$name/t.txt")"
  [ -f "$work/$name/$name.NC" ] || { fail "$name: no program"; continue; }
  (cd "$work/$name" && rs274 -t "$J/tool.tbl" -g "$name.NC" canon.txt > rs274.txt 2>&1) ||
    fail "$name: rs274 refuses: $(tail -n 3 "$work/$name/rs274.txt")"
  PYTHONPATH="$here" /usr/bin/python3 - "$name" "$work/$name/canon.txt" "$fixtures/cam-review-2/$name.zrc" <<'EOF' ||
import re, sys, warnings
warnings.simplefilter('ignore')
from shapely.geometry import LineString, Point, Polygon
from shapely.ops import unary_union
from shapely.prepared import prep
from canon_cuts import read_cuts
name, canon, script = sys.argv[1:4]
lines, islands = [], []
for words in (ln.split() for ln in open(script)):
    if words[:2] == ['add', 'line']: lines.append(tuple(map(float, words[2:4])))
    if words[:2] == ['add', 'circle']: islands.append(Point(*map(float, words[2:4])).buffer(float(words[4]), 256))
wall = Polygon(lines)
room = wall.buffer(-3.5, 256).difference(unary_union(islands).buffer(3.5, 256)) if islands else wall.buffer(-3.5, 256)
cut, bad = read_cuts(canon, lambda sweep, radius: max(4, int(abs(sweep) * radius / 0.2)))
cuts = [g for z, g in cut[1] if z < 0]
bad += [] if cuts else ['no cut']
inside = prep(room.buffer(0.002))
bad += ['cuts into the wall or an island: ' + g.wkt[:120] for g in cuts if not inside.contains(g)][:3]
# What the tool can reach, less what it swept at the last level.
deepest = min(z for z, g in cut[1])
swept = unary_union([g.buffer(3.0, 8) for z, g in cut[1] if z == deepest])
left = room.buffer(3.0, 64).difference(swept)
wide = left.buffer(-0.5)
bad += ['left uncut 1 mm wide near ' + wide.representative_point().wkt] if not wide.is_empty else []
bad += ['%.2f mm2 left uncut' % left.area] if name == 'Wv600' and left.area > 1.0 else []
print('\n'.join(bad) or 'ok'); sys.exit(1 if bad else 0)
EOF
    fail "$name: the cuts"
done

[ "$failures" -eq 0 ] && echo "zrcmd_pocket_review: all passed"
exit $((failures > 0))
