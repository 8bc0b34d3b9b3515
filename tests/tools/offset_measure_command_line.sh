#!/usr/bin/env bash
# Contour offset and measurement from the command line: offset_measure_command_line.sh ZRCMD ZRDG
# A 10 x 10 square traced clockwise and offset by 1 gains a 12 x 12 outline with rounded corners;
# its perimeter (40 + 2π) and area (100 + 40 + π) reach the transcript as report lines, and the
# saved drawing holds the four originals and eight new lines and arcs. A hatch of the square is
# saved as one chain of kind-7 slots, and the analysis of a side reaches the transcript.
set -uo pipefail
zrcmd=${1:?usage: offset_measure_command_line.sh ZRCMD ZRDG}
zrdg=${2:?usage: offset_measure_command_line.sh ZRCMD ZRDG}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/cmdtest_env.sh"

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
# Hatching the square at 45° with a pitch of 2.5 and analysing its first side.
cat > hatch.zrc <<'SCRIPT'
view 5 5 5
add line 0 0 10 0
add line 10 0 10 10
add line 10 10 0 10
add line 0 10 0 0
start 0x0609
pick 0 5 1
key n
type 45
type 2.5
start 0x0800
pick 0 5 0
SCRIPT
"$zrcmd" hatch.zrc hatch.DG4 > h.txt || fail "hatch script exits $?"
grep -q '^warning:' h.txt && fail "hatch script warns: $(cat h.txt)"
grep -qx 'report: 角度： 0°' h.txt || fail "analysis report: $(grep report h.txt)"
grep -qx 'report: 長さ： 10' h.txt || fail "analysis report: $(grep report h.txt)"
"$zrdg" dump hatch.DG4 > hatch.json || fail "dump of hatch.DG4"
python3 - hatch.json <<'PY' || fail "saved hatching"
import json, math, struct, sys
ents = json.load(open(sys.argv[1]))["entities"]
chain = ents[4:]
assert chain and all(e["header"] & 0xff == 7 for e in chain), [e["header"] for e in chain]
segments = []
for k, e in enumerate(chain):
    h = e["header"]
    count = (h >> 24) & 0xf
    assert ((h >> 28) & 3) == (1 if k < len(chain) - 1 else 0), hex(h)
    f = struct.unpack("<16f", bytes.fromhex(e["body"])[:64])
    segments += [(f[i], f[4 + i], f[8 + i], f[12 + i]) for i in range(count)]
# Lines at 45°, the first one pitch inside the lower-right corner: y - x + 10 = 2.5·√2·k, k = 1..5,
# each from its upper-right end.
assert len(segments) == 5, segments
for k, (x1, y1, x2, y2) in enumerate(segments, 1):
    assert abs(y1 - x1 + 10 - 2.5 * math.sqrt(2) * k) < 1e-4 and abs(y2 - x2 + 10 - 2.5 * math.sqrt(2) * k) < 1e-4
    assert x1 > x2
    for v in (x1, y1, x2, y2):
        assert -1e-4 < v < 10 + 1e-4
PY

[ "$failures" -eq 0 ] || exit 1
echo "offset and measurement from the command line: ok"
