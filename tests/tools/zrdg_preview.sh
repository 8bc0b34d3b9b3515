#!/usr/bin/env bash
# The file preview from the command line: zrdg_preview.sh ZRCMD ZRDG
# 1. A DXF file with layer colours and line types: the fitted view, the records (ezdxf reads the
#    same file) and the pixels of the painted picture.
# 2. A drawing written by zrcmd with a title frame on its first page, symbols of both versions.
# 3. Files the preview cannot use: a foreign drawing, a missing DXF, an unknown extension.
set -uo pipefail
zrcmd=${1:?usage: zrdg_preview.sh ZRCMD ZRDG}
zrdg=${2:?usage: zrdg_preview.sh ZRCMD ZRDG}
py=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset ZRCAD_CONFIG
export ZRCAD_HOME=$work/home
mkdir -p "$ZRCAD_HOME/TITLE" "$ZRCAD_HOME/SYMBOL"
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# json_check FILE PYTHON: the expression holds for d = the parsed JSON of FILE.
json_check() { "$py" -c "import json,sys; d=json.load(open(sys.argv[1])); r=d['records']; sys.exit(0 if ($2) else 1)" "$1" || fail "$1: $2"; }

# 1. DXF.
"$py" - <<'PY'
lines = ["0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER", "70", "2",
         "0", "LAYER", "2", "BLUE", "70", "0", "62", "5", "6", "DASHED",
         "0", "LAYER", "2", "RED", "70", "0", "62", "3", "6", "CONTINUOUS",
         "0", "ENDTAB", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES",
         "0", "LINE", "8", "BLUE", "10", "0", "20", "0", "30", "0", "11", "100", "21", "0", "31", "0",
         "0", "CIRCLE", "8", "RED", "62", "1", "10", "50", "20", "20", "30", "0", "40", "10",
         "0", "ENDSEC", "0", "EOF"]
open("pic.dxf", "wb").write(("\r\n".join(lines) + "\r\n").encode())
PY
peer=$("$py" -c 'import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); print(d.dxfversion, [(e.dxftype(), e.dxf.color) for e in d.modelspace()])' pic.dxf)
[ "$peer" = "AC1009 [('LINE', 256), ('CIRCLE', 1)]" ] || fail "ezdxf reads: $peer"
"$zrdg" preview pic.dxf --size 404x304 --no-grid --image p.ppm > pic.json || fail "preview pic.dxf exit $?"
json_check pic.json "abs(d['scale'] - 1.064) < 1e-12 and d['offset'] == [-190, 55] and d['centre'] == [202, 154] and d['result'] == ''"
json_check pic.json "len(r) == 2 and r[0]['kind'] == 'etLine' and r[0]['style'] == 1 and r[0]['color'] == [0, 0, 255] and r[0]['points'] == [[0, 0], [100, 0]]"
json_check pic.json "r[1]['kind'] == 'etCircle' and r[1]['style'] == 0 and r[1]['color'] == [255, 0, 0] and r[1]['values'] == [10]"
"$py" - p.ppm <<'PY' || fail "pixels of p.ppm"
import math, sys
data = open(sys.argv[1], "rb").read()
magic, size, depth, pixels = data.split(b"\n", 3)
w, h = map(int, size.split())
assert magic == b"P6" and (w, h) == (404, 304) and len(pixels) == w * h * 3
blue, red = [], []
for y in range(h):
    for x in range(w):
        p = tuple(pixels[3 * (y * w + x):3 * (y * w + x) + 3])
        if p == (0, 0, 255): blue.append((x, y))
        if p == (255, 0, 0): red.append((x, y))
assert len(blue) >= 150 and all(208 <= y <= 210 and 11 <= x <= 393 for x, y in blue), blue[:5]
assert red and all(36.5 <= math.hypot(x - 202, y - 133) <= 39.5 for x, y in red)
assert {(x > 202, y > 133) for x, y in red} == {(False, False), (False, True), (True, False), (True, True)}
PY
"$zrdg" preview pic.dxf --image p.png > /dev/null || fail "preview as PNG"
[ "$(head -c 4 p.png | od -An -tx1 | tr -d ' ')" = "89504e47" ] || fail "p.png is no PNG"

# 2. A drawing with a title frame on page 0, symbols V1 and V2.
"$py" - <<'PY'
import os, struct
home = os.environ["ZRCAD_HOME"]
open(os.path.join(home, "TITLE", "F.WK4"), "wb").write(b"ZRTITLE V4\0" + struct.pack("<I4d", 1, 0, 0, 100, 0))
for name, head in (("S1.ZRS", b"ZRSYMBOL V1\0" + bytes([0x11, 0])), ("S2.ZRS", b"ZRSYMBOL V2\0" + bytes([1, 1, 0, 0]))):
    open(os.path.join(home, "SYMBOL", name), "wb").write(head + struct.pack("<5d", 0, 0, 10, 0, 0))
PY
cat > d.zrc <<'SCRIPT'
page-record 3 0 10 20 0.5 2 F.WK4
set CurrentPen 1
add line 0 0 50 0
set CurrentLineType 1
add line 0 10 50 10
set CurrentLineType 0
add ellipse 30 30 0 20 10 0 6.283185307179586
add note 0 40 0 3.2 A1
page 1
add circle 0 0 5
SCRIPT
"$zrcmd" d.zrc d.DG4 > /dev/null || fail "zrcmd d.zrc exit $?"
"$zrdg" preview d.DG4 > d.json || fail "preview d.DG4 exit $?"
json_check d.json "[x['kind'] for x in r] == ['etLine', 'etLine', 'etLine', 'etElps', 'etText'] and d['dim_scale'] == 2"
json_check d.json "r[0]['points'] == [[10, 20], [210, 20]] and r[0]['color'] == [128, 0, 128] and r[0]['style'] == 0"
json_check d.json "r[1]['points'] == [[0, 0], [50, 0]] and r[1]['color'] == [255, 0, 0] and r[1]['style'] == 0 and r[2]['points'] == [[0, 10], [50, 10]] and r[2]['style'] == 2"
json_check d.json "r[3]['color'] == [0, 0, 0] and r[3]['values'] == [0, 20, 10, 0, 6.283185307179586]"
json_check d.json "r[4]['points'] == [[0, 40]] and r[4]['values'] == [0, 6.400000095367432] and r[4]['text'] == '82608250'"
"$zrdg" preview d.DG4 --all-pages > all.json || fail "preview --all-pages exit $?"
json_check all.json "len(r) == 6 and r[5]['kind'] == 'etCircle' and r[5]['values'] == [5]"
"$zrdg" preview d.DG4 --image d.png > /dev/null || fail "preview d.DG4 --image exit $?"
"$zrdg" preview "$ZRCAD_HOME/SYMBOL/S1.ZRS" > s1.json || fail "preview S1.ZRS exit $?"
json_check s1.json "len(r) == 1 and r[0]['kind'] == 'etLine' and r[0]['style'] == 2 and r[0]['color'] == [0, 128, 0] and d['layers'] == ['']"
"$zrdg" preview "$ZRCAD_HOME/SYMBOL/S2.ZRS" > s2.json || fail "preview S2.ZRS exit $?"
json_check s2.json "len(r) == 1 and r[0]['style'] == 1"

# 3. Files the preview cannot use.
printf 'ZRDRAW V9\0' > foreign.dg4
"$zrdg" preview foreign.dg4 > foreign.json || fail "preview foreign.dg4 exit $?"
json_check foreign.json "r == [] and bytes.fromhex(d['result']).decode() == 'ファイル形式が違います'"
"$zrdg" preview missing.dxf > missing.json || fail "preview missing.dxf exit $?"
json_check missing.json "r == [] and bytes.fromhex(d['result']).decode() == 'missing.dxfIs Not Found...'"
"$zrdg" preview notes.txt > /dev/null 2>&1
[ $? -eq 2 ] || fail "another extension: exit 2 expected"
"$zrdg" preview pic.dxf --size 0x10 > /dev/null 2>&1
[ $? -eq 2 ] || fail "a bad size: exit 2 expected"

[ "$failures" -eq 0 ] && echo "zrdg_preview: all passed"
exit $((failures > 0))
