#!/usr/bin/env bash
# Contour offset and measurement from the command line: offset_measure_command_line.sh ZRCMD ZRDG
# A 10 x 10 square traced clockwise and offset by 1 gains a 12 x 12 outline with rounded corners;
# its perimeter (40 + 2π) and area (100 + 40 + π) reach the transcript as report lines, and the
# saved drawing holds the four originals and eight new lines and arcs.
set -uo pipefail
zrcmd=${1:?usage: offset_measure_command_line.sh ZRCMD ZRDG}
zrdg=${2:?usage: offset_measure_command_line.sh ZRCMD ZRDG}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset ZRCAD_CONFIG
export ZRCAD_HOME=$work/home
mkdir -p "$ZRCAD_HOME"
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cat > offset.zrc <<'SCRIPT'
view 5 5 5
add line 0 0 10 0
add line 10 0 10 10
add line 10 10 0 10
add line 0 10 0 0
start 0x070b
pick 0 5 -1
type 1
list
start 0x0802
click 5 -1
start 0x0803
click 5 -1
SCRIPT
"$zrcmd" offset.zrc out.DG4 > t.txt || fail "offset script exits $?"
grep -q '^warning:' t.txt && fail "offset script warns: $(cat t.txt)"
grep -qx 'report: 周長：46.28319' t.txt || fail "perimeter report: $(grep report t.txt)"
grep -qx 'report: 面積：143.14159' t.txt || fail "area report: $(grep report t.txt)"
"$zrdg" dump out.DG4 > out.json || fail "dump of out.DG4"
python3 - out.json <<'PY' || fail "saved offset outline"
import json, math, struct, sys
d = json.load(open(sys.argv[1]))
ents = d["entities"]
def doubles(e, n):
    return struct.unpack("<%dd" % n, bytes.fromhex(e["body"])[:8 * n])
assert len(ents) == 12, len(ents)
new = ents[4:]
kinds = sorted(e["header"] & 0xff for e in new)
assert kinds == [1, 1, 1, 1, 3, 3, 3, 3], kinds
for e in new:
    if e["header"] & 0xff == 1:
        x1, y1, x2, y2 = doubles(e, 4)
        # every line lies on the 12 x 12 outline and is 10 long
        assert abs(math.hypot(x2 - x1, y2 - y1) - 10) < 1e-9, (x1, y1, x2, y2)
        assert all(abs(v + 1) < 1e-9 or abs(v - 11) < 1e-9 for v in ((x1, x2) if x1 == x2 else (y1, y2)))
    else:
        cx, cy, r, a, b = doubles(e, 5)
        assert (round(cx), round(cy)) in {(0, 0), (10, 0), (10, 10), (0, 10)} and abs(r - 1) < 1e-9
        assert abs(b - a - math.pi / 2) < 1e-9, (a, b)
PY
[ "$failures" -eq 0 ] || exit 1
echo "offset and measurement from the command line: ok"
