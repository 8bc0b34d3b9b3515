#!/usr/bin/env bash
# Construction elements in the exports: construction_export.sh ZRCMD
# Every kind of element drawn in the construction line type (6) near the origin, and its solid twin
# 1000 above it: the DXF (as ezdxf reads it), the BMI cards and the BMW keyword file hold the twins
# only, but for the point, the note and a placed symbol, which are written whatever their line
# type; the BMI read back brings no construction element.
set -uo pipefail
zrcmd=${1:?usage: construction_export.sh ZRCMD}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/cmdtest_env.sh"
py=/usr/bin/python3
"$py" -c 'import ezdxf' || { echo "FAIL: ezdxf is not installed for $py (scripts/setup.sh)"; exit 1; }

elements() { # the elements with their y moved by $1
    local d=$1
    cat <<SCRIPT
add point 5 $((5 + d))
add line 0 $((0 + d)) 100 $((0 + d))
add circle 50 $((50 + d)) 20
add arc 0 $((0 + d)) 30 0 1.5
add ellipse 200 $((0 + d)) 0.5 5 10 0 6.283185307179586
add curve 20 $((20 + d)) 60 $((35 + d)) 100 $((20 + d)) 140 $((35 + d))
add hatch 0 $((d - 10)) 50 $((d - 10)) 0 $((d - 12)) 50 $((d - 12))
add note 10 $((20 + d)) 0 3.2 ABC
SCRIPT
}
# A symbol of one line, registered from a line at y = 3000 and placed at y = 2000 with the
# construction line type current: a placed symbol is drawn in its own records' line types.
{
    cat <<'SCRIPT'
view 305 3000 1
add line 300 3000 310 3000
start 0x0308
rclick 300 3000
rclick 295 2995
rclick 315 3005
type S
set CurrentLineType 6
add symbol S.ZRS 600 2000 0 1
SCRIPT
    elements 0
    echo "set CurrentLineType 0"
    elements 1000
    echo "list"
    echo "export dxf $work/c.dxf"
    echo "export bmi $work/c.bmi"
    echo "export bmw $work/c.bmw"
} > c.zrc
"$zrcmd" c.zrc c.DG4 > c.txt || fail "export script exits $?: $(cat c.txt)"
# The drawing holds both sets, the first in the construction line type.
"$py" - c.txt <<'PY' || fail "the drawing: $(cat c.txt)"
import sys
rows = [l.split() for l in open(sys.argv[1], encoding="utf-8")]
at = next(i for i, r in enumerate(rows) if r[0] == "list")
listed = rows[at + 1:at + 1 + int(rows[at][1])]
assert [r[3] for r in listed] == ["0"] + ["6"] * 9 + ["0"] * 8, listed
assert listed[1][1] == "4", listed[1]  # the placed symbol
PY

"$py" - "$work/c.dxf" <<'PY' || fail "the DXF as ezdxf reads it"
import ezdxf, sys
d = ezdxf.readfile(sys.argv[1])
assert len(d.audit().errors) == 0
def low_y(e):
    t = e.dxftype()
    if t == "LINE": return min(e.dxf.start.y, e.dxf.end.y)
    if t in ("CIRCLE", "ARC", "ELLIPSE"): return e.dxf.center.y
    if t == "POINT": return e.dxf.location.y
    if t == "TEXT": return e.dxf.insert.y
    raise AssertionError(t)
near = sorted(e.dxftype() for e in d.modelspace() if low_y(e) < 500)
assert near == ["POINT", "TEXT"], near
twins = [e for e in d.modelspace() if low_y(e) >= 500]
kinds = sorted({e.dxftype() for e in twins})
assert kinds == ["ARC", "CIRCLE", "ELLIPSE", "LINE", "POINT", "TEXT"], kinds
lines = [e for e in twins if e.dxftype() == "LINE"]
line = [e for e in lines if e.dxf.start.y == 1000 and e.dxf.end.y == 1000]
curve = [e for e in lines if min(e.dxf.start.y, e.dxf.end.y) >= 1015]
hatch = [e for e in lines if max(e.dxf.start.y, e.dxf.end.y) <= 990]
symbol = [e for e in lines if e.dxf.start.y == 2000 and e.dxf.start.x == 600 and e.dxf.end.x == 610]
source = [e for e in lines if e.dxf.start.y == 3000]
curve = [e for e in curve if e not in symbol and e not in source]
assert len(symbol) == 1 and len(source) == 1, (len(symbol), len(source))
assert len(line) == 1 and len(curve) > 2 and len(hatch) == 2 and len(lines) == 3 + len(curve) + 2, len(lines)
assert {e.dxf.linetype for e in twins if e.dxftype() != "POINT" and e.dxftype() != "TEXT"} == {"CONTINUOUS"}
PY

# The cards: a keyword in columns 1 to 4 starts a record.
"$py" - "$work/c.bmi" <<'PY' || fail "the BMI cards: $(cat "$work/c.bmi")"
import collections, sys
cards = open(sys.argv[1], encoding="ascii", newline="").read().split("\r\n")
records = collections.Counter(c[:4] for c in cards if c[:4] in ("PONT", "LINE", "CIRC", "ELPS", "SPLN", "SUPT"))
# The hatching is never written; the twins' point, line, circle, arc, ellipse, curve and note, and
# the construction point and note.
assert records == {"PONT": 2, "LINE": 3, "CIRC": 2, "ELPS": 1, "SPLN": 1, "SUPT": 2}, records
for c in cards:
    if c[:4] in ("LINE", "CIRC"):
        y = float(c[28:40] if c[:4] == "LINE" else c[32:44])  # the first point's or the centre's
        assert y >= 500, c
PY
"$py" - "$work/c.bmw" <<'PY' || fail "the BMW file: $(cat "$work/c.bmw")"
import collections, sys
lines = open(sys.argv[1], encoding="ascii", newline="").read().split("\r\n")
records = collections.Counter(l for l in lines if l in ("PONT", "LINE", "CIRC", "ELPS"))
assert records == {"PONT": 2, "LINE": 2, "CIRC": 2}, records  # the symbol is not written here
for l in lines:
    if l.startswith(" STXY") or l.startswith(" CTRP"):
        assert float(l.split(",")[1]) >= 500, l
PY

printf 'import bmi %s\nlist\n' "$work/c.bmi" > back.zrc
"$zrcmd" back.zrc back.DG4 > back.txt || fail "BMI read back exits $?"
"$py" - back.txt <<'PY' || fail "the BMI read back: $(cat back.txt)"
import sys
rows = [l.split() for l in open(sys.argv[1], encoding="utf-8")]
at = next(i for i, r in enumerate(rows) if r[0] == "list")
listed = rows[at + 1:at + 1 + int(rows[at][1])]
# kinds 0 point, 1 line, 2 circle, 3 arc, 5 ellipse, 6 curve, 32 note; none in line type 6
assert sorted(int(r[1]) for r in listed) == [0, 0, 1, 1, 1, 2, 3, 5, 6, 32, 32], listed
assert all(r[3] != "6" for r in listed), listed
PY

exit $((failures > 0))
