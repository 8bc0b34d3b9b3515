#!/usr/bin/env bash
# Curves from the command line: zrcmd_curves.sh ZRCMD
# A 3-point curve entered with right clicks and turned into lines at resolution 3 gives six lines
# along the natural cubic spline through (0, 0), (10, 10) and (20, 0) (tangents (10, 15), (10, 0),
# (10, -15)), and the curve is deleted. A 9-point curve (two slots) changed to another line type
# comes back whole with one undo.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_curves.sh ZRCMD}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/cmdtest_env.sh"

cat > lines.zrc <<'SCRIPT'
view 10 5 2
start 0x010b
rclick 0 0
rclick 10 10
rclick 20 0
key End
start 0x010c
pick 0 10 10
type 3
list
SCRIPT
"$zrcmd" lines.zrc lines.DG4 > lines.txt || fail "lines script exits $?"
python3 - lines.txt <<'PY' || fail "the lines of the curve: $(cat lines.txt)"
import sys
rows = [l.split() for l in open(sys.argv[1], encoding="utf-8")]
start = next(i for i, r in enumerate(rows) if r[0] == "list")
assert rows[start] == ["list", "7", "0"], rows[start]
lines = rows[start + 1:]
assert [r[0] for r in lines] == ["1", "2", "3", "4", "5", "6"], lines  # slot 0, the curve, is deleted
assert all(r[1] == "1" for r in lines), lines
ends = [(0, 0), (3.33333, 4.81481), (6.66667, 8.51852), (10, 10), (13.33333, 8.51852), (16.66667, 4.81481), (20, 0)]
for k, r in enumerate(lines):
    x1, y1, x2, y2 = map(float, r[6:10])
    for (x, y), (ex, ey) in (((x1, y1), ends[k]), ((x2, y2), ends[k + 1])):
        assert abs(x - ex) < 1e-5 and abs(y - ey) < 1e-5, (k, x, y, ex, ey)
PY

cat > linetype.zrc <<'SCRIPT'
view 5 0 2
start 0x010b
rclick 0 0
rclick 1 1
rclick 2 0
rclick 3 1
rclick 4 0
rclick 5 1
rclick 6 0
rclick 7 1
rclick 8 0
key End
set CurrentLineType 1
start 0x0606
pick 0 1 1
list
undo
list
SCRIPT
"$zrcmd" linetype.zrc linetype.DG4 > linetype.txt || fail "line type script exits $?"
python3 - linetype.txt <<'PY' || fail "the line type of the curve: $(cat linetype.txt)"
import sys
rows = [l.split() for l in open(sys.argv[1], encoding="utf-8")]
lists = [i for i, r in enumerate(rows) if r[0] == "list"]
assert len(lists) == 2, lists
changed, undone = (rows[i + 1:i + 3] for i in lists)
# slot kind page linetype pen flags count ...: two curve slots of 8 and 1 points, the first chained
assert [(r[0], r[1], r[3], r[5], r[6]) for r in changed] == [("0", "6", "1", "c", "8"), ("1", "6", "1", "-", "1")], changed
assert [(r[0], r[1], r[3], r[5], r[6]) for r in undone] == [("0", "6", "0", "c", "8"), ("1", "6", "0", "-", "1")], undone
PY
exit $((failures > 0))
