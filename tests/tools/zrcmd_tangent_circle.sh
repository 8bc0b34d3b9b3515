#!/usr/bin/env bash
# The circle touching three elements from the command line: zrcmd_tangent_circle.sh ZRCMD
# Three lines of a 3-4-5 triangle offer the escribed circles about (6, 6), (-2, 2) and (3, -3), then
# the inscribed one about (1, 1), which a click next to it stores. A line, a circle and a point
# offer circles that touch the line within its ends and the circle, and pass through the point.
# Two crossing circles of radii 2 and 1.5 with centres 3 apart, scaled by 0.01 and 0.001 and placed
# far from the origin, offer the six circles of radius 1 (scaled) that touch both, and a click next
# to one stores it. A line and two circles of radii 1.2 and 1 drawn at full size and scaled by 0.01
# and 0.001 far from the origin offer as many circles at every size, each touching the line
# within its ends and both circles within a ten-millionth of the figure's size.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_tangent_circle.sh ZRCMD}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/cmdtest_env.sh"

cat > triangle.zrc <<'SCRIPT'
view 2 2 5
add line 0 0 4 0
add line 4 0 0 3
add line 0 3 0 0
start 0x0202
pick 0 2 0
pick 1 2 1.5
pick 2 0 1.5
candidates
click 1 2.05
list
SCRIPT
"$zrcmd" triangle.zrc triangle.DG4 > triangle.txt || fail "triangle script exits $?"
python3 - triangle.txt <<'PY' || fail "the triangle's circles: $(cat triangle.txt)"
import sys
rows = [l.split() for l in open(sys.argv[1], encoding="utf-8")]
at = rows.index(["candidates", "4"])
expected = [(6, 6, 6), (-2, 2, 2), (3, -3, 3), (1, 1, 1)]
for row, want in zip(rows[at + 1:at + 5], expected):
    assert row[0] == "circle", row
    assert all(abs(float(v) - w) <= 1e-9 for v, w in zip(row[1:], want)), (row, want)
at = next(i for i, r in enumerate(rows) if r[0] == "list")
assert rows[at][1] == "4", rows[at]
circle = rows[at + 4]
assert circle[0] == "3" and circle[1] == "2", circle  # slot 3 is a circle
assert all(abs(float(v) - 1) <= 1e-9 for v in circle[6:9]), circle  # centre (1, 1), radius 1
PY

cat > mixed.zrc <<'SCRIPT'
view 0 5 1
add line -20 0 20 0
add circle 0 10 3
add point 6 4
start 0x0202
pick 0 5 0
pick 1 0 13
pick 2 6 4
candidates
SCRIPT
"$zrcmd" mixed.zrc mixed.DG4 > mixed.txt || fail "line, circle and point script exits $?"
python3 - mixed.txt <<'PY' || fail "the circles of a line, a circle and a point: $(cat mixed.txt)"
import math, sys
rows = [l.split() for l in open(sys.argv[1], encoding="utf-8")]
at = next(i for i, r in enumerate(rows) if r[0] == "candidates")
count = int(rows[at][1])
assert count >= 2, rows[at]
for row in rows[at + 1:at + 1 + count]:
    assert row[0] == "circle", row
    x, y, r = map(float, row[1:4])
    assert -20 <= x <= 20 and abs(abs(y) - r) <= 1e-4, row                      # the line y = 0, within its ends
    d = math.hypot(x - 0, y - 10)
    assert min(abs(d - (r + 3)), abs(d - abs(r - 3))) <= 1e-4, row            # the circle
    assert abs(math.hypot(x - 6, y - 4) - r) <= 1e-4, row                     # the point
    assert not (abs(x) <= 0.005 and abs(y - 10) <= 0.005 and abs(r - 3) <= 0.005), row
PY

for scale in 0.01 0.001; do
    python3 - "$scale" > small.zrc <<'PY'
import sys
k = float(sys.argv[1])
x, y = 1234.5, -678.25
print(f"view {x} {y} {0.05 / k}")
print(f"add circle {x!r} {y!r} {2 * k!r}")
print(f"add circle {x + 3 * k!r} {y!r} {1.5 * k!r}")
print("start 0x0201")
print(f"pick 0 {x + 2 * k!r} {y!r}")
print(f"pick 1 {x + 4.5 * k!r} {y!r}")
print(f"type {k!r}")
print("candidates")
print(f"click {x + 1.5 * k!r} {y + 3.4 * k!r}")
print("list")
PY
    "$zrcmd" small.zrc small.DG4 > small.txt || fail "circles at scale $scale: script exits $?"
    python3 - small.txt "$scale" <<'PY' || fail "circles at scale $scale: $(cat small.txt)"
import math, sys
from fractions import Fraction as F
rows = [l.split() for l in open(sys.argv[1], encoding="utf-8")]
k = float(sys.argv[2])
x, y = 1234.5, -678.25
circles = [(x, y, 2 * k), (x + 3 * k, y, 1.5 * k)]
R = k
# The solutions, counted exactly: a centre lies R + r or |R - r| from each centre; two circles
# about the centres with such radii cross in two points when the distance lies strictly between
# the difference and the sum of the radii.
d = F(x + 3 * k) - F(x)
count = 0
for s1 in (1, -1):
    for s2 in (1, -1):
        a1, a2 = abs(F(R) + s1 * F(circles[0][2])), abs(F(R) + s2 * F(circles[1][2]))
        if abs(a1 - a2) < d < a1 + a2:
            count += 2
assert count == 6, count
at = rows.index(["candidates", str(count)])
offered = rows[at + 1:at + 1 + count]
for row in offered:
    assert row[0] == "circle", row
    cx, cy, r = map(float, row[1:4])
    assert r == R, row
    for (px, py, pr) in circles:
        dist = math.hypot(cx - px, cy - py)
        assert min(abs(dist - (R + pr)), abs(dist - abs(R - pr))) <= 1e-9 * k, (row, dist)
centres = {(round(float(r[1]) / k, 6), round(float(r[2]) / k, 6)) for r in offered}
assert len(centres) == count, centres
at = next(i for i, r in enumerate(rows) if r[0] == "list")
assert rows[at][1] == "3", rows[at]
stored = rows[at + 3]
assert stored[0] == "2" and stored[1] == "2", stored  # slot 2 is a circle
cx, cy, r = map(float, stored[6:9])
nearest = min(offered, key=lambda o: abs(math.hypot(float(o[1]) - (x + 1.5 * k), float(o[2]) - (y + 3.4 * k)) - R))
assert (cx, cy, r) == tuple(map(float, nearest[1:4])), (stored, nearest)
PY
done

for scale in 1 0.01 0.001; do
    python3 - "$scale" > three.zrc <<'PY'
import sys
k = float(sys.argv[1])
x, y = (0.0, 0.0) if k == 1 else (1234.5, -678.25)
print(f"view {x + k!r} {y + 1.5 * k!r} {0.1 / k!r}")
print(f"add line {x - 5 * k!r} {y!r} {x + 5 * k!r} {y!r}")
print(f"add circle {x - 1.5 * k!r} {y + 2 * k!r} {1.2 * k!r}")
print(f"add circle {x + 2 * k!r} {y + 1.5 * k!r} {1.0 * k!r}")
print("start 0x0202")
print(f"pick 0 {x!r} {y!r}")
print(f"pick 1 {x - 1.5 * k!r} {y + 3.2 * k!r}")
print(f"pick 2 {x + 2 * k!r} {y + 2.5 * k!r}")
print("candidates")
PY
    "$zrcmd" three.zrc three.DG4 > three.txt || fail "three elements at scale $scale: script exits $?"
    python3 - three.txt "$scale" <<'PY' > "three-$scale.count" || fail "three elements at scale $scale: $(cat three.txt)"
import math, sys
rows = [l.split() for l in open(sys.argv[1], encoding="utf-8")]
k = float(sys.argv[2])
x, y = (0.0, 0.0) if k == 1 else (1234.5, -678.25)
circles = [(x - 1.5 * k, y + 2 * k, 1.2 * k), (x + 2 * k, y + 1.5 * k, 1.0 * k)]
size = 10 * k  # the line's length: the larger side of the figure's box
allowed = 1e-7 * size + 1e-12 * abs(x)
at = next(i for i, r in enumerate(rows) if r[0] == "candidates")
count = int(rows[at][1])
assert count >= 2, rows[at]
for row in rows[at + 1:at + 1 + count]:
    assert row[0] == "circle", row
    cx, cy, r = map(float, row[1:4])
    assert x - 5 * k - allowed <= cx <= x + 5 * k + allowed, row        # touching the line within its ends
    assert abs(abs(cy - y) - r) <= allowed, (row, abs(cy - y) - r)
    for (px, py, pr) in circles:
        d = math.hypot(cx - px, cy - py)
        assert min(abs(d - (r + pr)), abs(d - abs(r - pr))) <= allowed, (row, d)
print(count)
PY
done
counts=$(cat three-1.count three-0.01.count three-0.001.count | sort -u | wc -l)
[ "$counts" = 1 ] || fail "the three-element circles at three sizes: $(cat three-*.count | tr '\n' ' ')"

exit $((failures > 0))
