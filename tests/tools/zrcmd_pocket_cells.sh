#!/usr/bin/env bash
# Pockets whose wall hugs a grid of square islands so closely that, shrunk by the tool's radius and
# the allowance (tool 1 of MILTEST.MIL: 3 + 0.5), only the cells between four island corners are
# left to cut: zrcmd_pocket_cells.sh ZRCMD
# - cells2: four islands of side 8.75, 6.7375 apart, the wall 3.0625 from them: one cell;
# - cells3: nine islands of side 10, 6.7 apart, the wall 3 from them: four cells;
# - open2: the plate of cells2 with its wall 12 from the islands, where the channel along it stays
#   as well: two parts.
# A contour-parallel pocket of each through zrcmd, its program through LinuxCNC's rs274 and the
# tool centre measured against the drawing (python3-shapely): every cut inside the wall shrunk and
# the islands grown by 3.5, and every cell of that room cut (the tool reaches all of it).
set -uo pipefail
zrcmd=${1:?usage: zrcmd_pocket_cells.sh ZRCMD}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/milltest_env.sh"

# plate NAME N SIDE GAP WALL: the script of a pocket of an N x N grid of squares of SIDE, GAP apart,
# the wall WALL from them, started in the middle of the first cell.
plate() {
  /usr/bin/python3 - "$@" > "$work/$1.zrc" <<'EOF'
import sys
name, n, side, gap, wall = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5])
span = n * side + (n - 1) * gap
def square(x0, y0, x1, y1):
    return [(x0, y0, x1, y0), (x1, y0, x1, y1), (x1, y1, x0, y1), (x0, y1, x0, y0)]
lines = square(-wall, -wall, span + wall, span + wall)
isles = [square(i * (side + gap), j * (side + gap), i * (side + gap) + side, j * (side + gap) + side) for i in range(n) for j in range(n)]
print('view %r %r 1' % (span / 2, span / 2))
for l in lines + [l for s in isles for l in s]: print('add line %r %r %r %r' % l)
print('millopen MILTEST.MIL 1 20\npress MillGoBtn\nrclick 0 0\nstart 0x0a07\ntype 1\nmillinfo ok\ntype 4')
print('pick 0 %r %r' % (span / 2, -wall))
for k in range(len(isles)):
    x0, y0, x1, y1 = isles[k][0]
    print('key y\npick %d %r %r' % (4 + 4 * k, (x0 + x1) / 2, y0))
mid = side + gap / 2
print('key n\npocket\nrclick %r %r\npress MillExitBtn\nfile %s.NC' % (mid, mid, name))
EOF
}
plate cells2 2 8.75 6.7375 3.0625
plate cells3 3 10 6.7 3
plate open2 2 8.75 6.7375 12

for name in cells2 cells3 open2; do
  replay "$name" "$work/$name.zrc" || continue
  ! grep -qE '^(warning|beep)' "$work/$name/t.txt" || { fail "$name: $(grep -E '^(warning|beep)' "$work/$name/t.txt")"; continue; }
  PYTHONPATH="$here" /usr/bin/python3 - "$name" "$work/$name/canon.txt" "$work/$name.zrc" <<'EOF' ||
import sys, warnings
warnings.simplefilter('ignore')
from shapely.geometry import Polygon, box
from shapely.ops import unary_union
from shapely.prepared import prep
from canon_cuts import read_cuts, close_chords
name, canon, script = sys.argv[1:4]
lines = [tuple(map(float, w[2:6])) for w in (ln.split() for ln in open(script)) if w[:2] == ['add', 'line']]
wall = Polygon([l[:2] for l in lines[:4]])
isles = unary_union([Polygon([l[:2] for l in lines[k:k + 4]]) for k in range(4, len(lines), 4)])
# The tool centre's room: the wall shrunk and the islands grown by 3.5 (round corners).
room = wall.buffer(-3.5, join_style=2).difference(isles.buffer(3.5, 256))
cut, bad = read_cuts(canon, close_chords)
cuts = [g for z, g in cut[1] if z < 0]
bad += [] if cuts else ['no cut']
inside = prep(room.buffer(0.002))
bad += ['cuts into the wall or an island: ' + g.wkt[:120] for g in cuts if not inside.contains(g)][:3]
# Every part of the room is reached: the tool, swept along the cuts of the last level, covers
# what it can reach there (the room grown by its radius) but cusps under 0.5 mm wide.
parts = list(room.geoms) if hasattr(room, 'geoms') else [room]
deepest = min(z for z, g in cut[1]) if cuts else 0
swept = unary_union([g.buffer(3.0, 32) for z, g in cut[1] if z == deepest])
for p in parts:
    if p.area > 1e-6 and not swept.intersects(p):
        bad.append('a part of %.4f mm2 at %s is not cut' % (p.area, p.representative_point().wkt))
left = room.buffer(3.0, 64).difference(swept).buffer(-0.25)
bad += ['left uncut near ' + left.representative_point().wkt] if not left.is_empty else []
want = {'cells2': 1, 'cells3': 4, 'open2': 2}[name]
bad += ['%d parts of room, want %d' % (len(parts), want)] if len(parts) != want else []
print('\n'.join(bad) or 'ok'); sys.exit(1 if bad else 0)
EOF
    fail "$name: the cuts"
done

[ "$failures" -eq 0 ] && echo "zrcmd_pocket_cells: all passed"
exit $((failures > 0))
