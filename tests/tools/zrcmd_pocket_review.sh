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
#   from the wall, and the whole pocket is cut (under 1 mm2 left, none of it 1 mm wide);
# - Wv800 and Wv1000, made here: the same pocket of an 800-line and a 1,000-line wavy circle, cut
#   whole as well;
# - Zi1000, made here: a zigzag pocket of a 1,000-line wavy circle with twenty round islands in
#   four rows of five, every cut clear of the wall and of each island, and all of it cut but the
#   crests of the wall between the ends of the rows (under 2% of the pocket);
# - Cw1000, made here: the contour milled inside the 1,000-line wavy circle, whose offset has corner
#   arcs too short to print, every cut clear of the wall.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_pocket_review.sh ZRCMD FIXTURES}
fixtures=${2:?usage: zrcmd_pocket_review.sh ZRCMD FIXTURES}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/milltest_env.sh"
cp "$fixtures/post/M.MIL" "$ZRCAD_HOME/POST/"

# wavy NAME LINES OPERATION [ISLANDS]: the script of a pocket whose outline is the wavy circle
# r = 100 + 2 sin 8t drawn with LINES lines, with round islands of radius 5 at the ISLANDS'
# centres (x,y x,y ...), the approach at (-15, 0) (a contour's 10 inside the middle of its first line).
wavy() {
  /usr/bin/python3 - "$@" > "$work/$1.zrc" <<'EOF'
import math, sys
name, n, operation = sys.argv[1], int(sys.argv[2]), sys.argv[3]
islands = [tuple(map(float, c.split(','))) for c in sys.argv[4:]]
pts = [((100 + 2 * math.sin(8 * t)) * math.cos(t), (100 + 2 * math.sin(8 * t)) * math.sin(t))
       for t in (2 * math.pi * i / n for i in range(n))]
print('view 0 0 1')
for a, b in zip(pts, pts[1:] + pts[:1]): print('add line %r %r %r %r' % (a + b))
for x, y in islands: print('add circle %r %r 5.0' % (x, y))
print('fit\nmillopen M.MIL 1 20\npress MillGoBtn\nrclick 0 0\nstart %s\ntype 1\nmillinfo ok\ntype 5' % operation)
mid, d = ((pts[0][0] + pts[1][0]) / 2, (pts[0][1] + pts[1][1]) / 2), math.dist(pts[0], pts[1])
print('pick 0 %r %r' % mid)
for i, (x, y) in enumerate(islands): print('key y\npick %d %r %r' % (n + i, x + 5, y))
inward = (mid[0] - 10 * (pts[1][1] - pts[0][1]) / d, mid[1] + 10 * (pts[1][0] - pts[0][0]) / d)
print(('rclick %r %r' % inward if operation == '0x0a03' else 'key n\nrclick -15 0') + '\npress MillExitBtn\nfile %s.NC' % name)
EOF
}
wavy Wv800 800 0x0a07
wavy Wv1000 1000 0x0a07
wavy Cw1000 1000 0x0a03
wavy Zi1000 1000 0x0a08 $(for y in -45 -15 15 45; do for x in -60 -30 0 30 60; do printf '%s,%s ' $x $y; done; done)

for name in Z4 Wv600 Wv800 Wv1000 Zi1000 Cw1000; do
  script=$fixtures/cam-review-2/$name.zrc
  [ -f "$script" ] || script=$work/$name.zrc
  mkdir -p "$work/$name"
  (cd "$work/$name" && "$zrcmd" "$script" "$name.DG4" > t.txt 2> err.txt) ||
    fail "$name: zrcmd exits $? ($(cat "$work/$name/err.txt"))"
  ! grep -qE '^(warning|beep)' "$work/$name/t.txt" || fail "$name: $(grep -E '^(warning|beep)' "$work/$name/t.txt")"
  [ -f "$work/$name/$name.NC" ] || { fail "$name: no program"; continue; }
  (cd "$work/$name" && rs274 -t "$J/tool.tbl" -g "$name.NC" canon.txt > rs274.txt 2>&1) ||
    fail "$name: rs274 refuses: $(tail -n 3 "$work/$name/rs274.txt")"
  PYTHONPATH="$here" /usr/bin/python3 - "$name" "$work/$name/canon.txt" "$script" <<'EOF' ||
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
if name.startswith('Cw'):
    pass  # one pass along the wall
elif name.startswith('Zi'):
    # Where the wavy wall runs along the rows, crests between row ends stay: the rows, though, all run.
    bad += ['%.0f mm2 left uncut' % left.area] if left.area > 0.02 * room.area else []
else:
    bad += ['left uncut 1 mm wide near ' + wide.representative_point().wkt] if not wide.is_empty else []
bad += ['%.2f mm2 left uncut' % left.area] if name.startswith('Wv') and left.area > 1.0 else []
print('\n'.join(bad) or 'ok'); sys.exit(1 if bad else 0)
EOF
    fail "$name: the cuts"
done

[ "$failures" -eq 0 ] && echo "zrcmd_pocket_review: all passed"
exit $((failures > 0))
