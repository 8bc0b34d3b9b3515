#!/usr/bin/env bash
# The contour offset command through zrcmd: a closed contour of 22 arcs 1e5 mm from the origin grown
# by 9.95 (its outline offset as a whole, every added element at that distance from the outline),
# then the seeded suite of contour_offsets.py (COUNT contours, each grown and shrunk).
set -uo pipefail
zrcmd=${1:?usage: zrcmd_contour_offsets.sh ZRCMD FIXTURES COUNT}
fixtures=${2:?}
count=${3:?}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

"$zrcmd" "$fixtures/region-review-7/contour_offset_outward.zrc" "$work/outward.zrd" > "$work/outward.txt" 2>&1 || fail=1
if grep -q '^warning:' "$work/outward.txt"; then
    echo "FAIL: the outward offset was refused: $(grep '^warning:' "$work/outward.txt")"
    fail=1
fi
/usr/bin/python3 - "$work/outward.txt" 9.950473497376176 <<'EOF2' || fail=1
import math, sys
from shapely.geometry import LineString, MultiLineString, Point
lines = open(sys.argv[1]).read().split('\n')
d = float(sys.argv[2])
listings = [i for i, l in enumerate(lines) if l.startswith('list ')]
def entries(at):
    n = int(lines[at].split()[1])
    return [(int(f[1]), [float(x) for x in f[6:]]) for f in (l.split() for l in lines[at + 1:at + 1 + n])]
def points(kind, g):
    if kind == 1:
        return [(g[0], g[1]), (g[2], g[3])]
    n = 400
    return [(g[0] + g[2] * math.cos(g[3] + (g[4] - g[3]) * i / n), g[1] + g[2] * math.sin(g[3] + (g[4] - g[3]) * i / n)) for i in range(n + 1)]
before, after = entries(listings[0]), entries(listings[1])
walls = MultiLineString([points(*e) for e in before])
added = after[len(before):]
if len(added) < len(before) // 2:
    sys.exit('FAIL: %d elements added' % len(added))
for kind, g in added:
    for p in points(kind, g)[::20]:
        gap = walls.distance(Point(p))
        if abs(gap - d) > 1e-4:
            sys.exit('FAIL: an added point lies %.9g from the outline' % gap)
print('outward offset: %d elements at %.6g' % (len(added), d))
EOF2
/usr/bin/python3 "$here/contour_offsets.py" "$zrcmd" "$work" 120 "$count" || fail=1
exit $fail
