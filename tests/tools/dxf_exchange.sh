#!/usr/bin/env bash
# DXF exchange from the command line, against the peer programs: dxf_exchange.sh ZRCMD ZRDG
# 1. What zrcmd writes: the bytes, the overwrite question, ezdxf and LibreCAD read it, it reads back.
# 2. What ezdxf writes (R12 with blocks and layers, R2000 with entities the reader passes over) is read.
# 3. A linear dimension and a balloon broken down, as ezdxf reads them.
# 4. Japanese texts on pages without names: ezdxf reads them, LibreCAD draws them as it draws the
#    same file in UTF-8, and the pages come back on their numbers.
# 5. The fixtures of other programs: a UTF-8 release, a file as large as the table.
# 6. The fixtures made with ezdxf (tests/fixtures/dxf/ezdxf_fixtures.py): arcs past a turn, mirrored
#    and tilted entities and inserts, the escapes of a release 2000 file, texts placed by their
#    alignment point, paper space and what follows 0/EOF, polyface meshes, a closed polyline beyond
#    10,000 and multiple inserts, the blocks of dimensions, names spelt in another case and line
#    types, read by the import and by the preview to ezdxf's world geometry and the texts meant
#    (dxf_world_check.py).
set -uo pipefail
zrcmd=${1:?usage: dxf_exchange.sh ZRCMD ZRDG}
zrdg=${2:?usage: dxf_exchange.sh ZRCMD ZRDG}
fixtures=$(cd "$(dirname "$0")/../fixtures/dxf" && pwd)
tools=$(cd "$(dirname "$0")" && pwd)
py=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset ZRCAD_CONFIG
export ZRCAD_HOME=$work/home T=$work/t
mkdir -p "$ZRCAD_HOME" "$T"
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
"$py" -c 'import ezdxf' || { echo "FAIL: ezdxf is not installed for $py (scripts/setup.sh)"; exit 1; }

# 1. Writer bytes, peers, question, round trip.
cat > w.zrc <<SCRIPT
add line 0 0 100 0
set CurrentLineType 1
add line 0 10 100 10
set CurrentLineType 6
add line 0 20 100 20
set CurrentLineType 0
add arc 0 0 30 0 1.5707963267948966
add note 10 20 0 3.2 寸法φ
add ellipse 200 0 0 5 10 0 6.283185307179586
export dxf $T/w.dxf
answer no
export dxf $T/w.dxf
import dxf $T/w.dxf
caption
list
SCRIPT
"$zrcmd" w.zrc "$T/w.DG4" > t.txt || fail "writer script exits $?"
cat > t.ref <<REF
ask: 上書きしますか！ -> no
caption: $ZRCAD_HOME/DRAW/w.DG4
list 4 1
0 1 0 0 0 - 0 0 100 0
1 1 0 1 0 - 0 10 100 10
2 3 0 0 0 - 0 0 30 0 1.5707963267948966
3 32 0 0 0 - 10 20 0 3.2 "寸法φ"
REF
diff t.ref t.txt || fail "writer transcript"
[ "$(stat -c %s "$T/w.dxf")" -eq 1820 ] || fail "w.dxf size $(stat -c %s "$T/w.dxf")"
echo "eb983e500c399733288e3c94df0e43841e89a1625a6c46139a6e1885bf08358c  $T/w.dxf" | sha256sum -c --quiet || fail "w.dxf bytes"
peer=$("$py" -c 'import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); print(d.encoding, len(d.audit().errors), sorted(e.dxftype() for e in d.modelspace()), [t.dxf.text for t in d.modelspace().query("TEXT")])' "$T/w.dxf")
[ "$peer" = "cp932 0 ['ARC', 'ELLIPSE', 'LINE', 'LINE', 'TEXT'] ['寸法φ']" ] || fail "ezdxf reads: $peer"
if command -v librecad > /dev/null; then
  printf '  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n' > "$T/empty.dxf"
  lc=$(QT_QPA_PLATFORM=offscreen timeout 120 librecad dxf2pdf -a -t "$T/pdf" "$T/w.dxf" "$T/empty.dxf" 2>&1)
  grep -q 'w.pdf" DONE' <<< "$lc" || fail "LibreCAD: $lc"
  grep -q ERROR <<< "$lc" && fail "LibreCAD: $lc"
  [ "$(stat -c %s "$T/pdf/w.pdf" 2>/dev/null || echo 0)" -gt "$(stat -c %s "$T/pdf/empty.pdf" 2>/dev/null || echo 0)" ] ||
    fail "LibreCAD's PDF of w.dxf is not larger than that of an empty DXF"
else
  fail "librecad is not installed (scripts/setup.sh)"
fi

# 2. The reader against files ezdxf writes.
"$py" - "$T" <<'PY' || fail "ezdxf fixtures"
import ezdxf, sys
t = sys.argv[1]
d = ezdxf.new('R12', setup=True)
d.layers.add('A', linetype='DASHED')
m = d.modelspace()
m.add_line((0, 0), (100, 0), dxfattribs={'layer': 'A'})
m.add_line((0, 10), (100, 10), dxfattribs={'linetype': 'HIDDEN'})
m.add_circle((50, 50), 20)
m.add_arc((0, 0), 30, 350, 10)
m.add_text("%%c20", dxfattribs={'insert': (10, 20), 'height': 2.5})
m.add_text("寸法", dxfattribs={'insert': (10, 30), 'height': 500, 'rotation': 90})
p = m.add_polyline2d([(0, 0), (10, 0), (10, 10), (0, 10)], close=True)
p.vertices[0].dxf.bulge = 0.5
m.add_point((5, 5))
b = d.blocks.new('B', base_point=(10, 10))
b.add_line((10, 10), (20, 10))
m.add_blockref('B', (100, 100), dxfattribs={'xscale': 2, 'yscale': 2, 'rotation': 90})
d.saveas(t + '/r12.dxf', encoding='cp932')
d = ezdxf.new('R2000')
for n in ('LINE', 'TEXT', 'CIRCLE'):
    d.layers.add(n)
m = d.modelspace()
m.add_line((0, 0), (100, 0))
m.add_circle((50, 50), 20)
m.add_arc((0, 0), 30, 0, 90)
m.add_text("ABC", dxfattribs={'insert': (10, 20), 'height': 3.5})
m.add_lwpolyline([(0, 0, 0.5), (10, 0), (10, 10)], format='xyb', close=True, dxfattribs={'layer': 'LINE'})
m.add_mtext("LINE TEXT", dxfattribs={'layer': 'TEXT'})
m.add_ellipse((200, 0), major_axis=(10, 0), ratio=0.5, dxfattribs={'layer': 'CIRCLE'})
m.add_spline([(0, 0), (10, 10), (20, 0), (30, 10)])
d.saveas(t + '/r2000.dxf')
PY
printf 'import dxf %s\nlist\n' "$T/r12.dxf" > r12.zrc
"$zrcmd" r12.zrc r12.DG4 > r12.txt || fail "r12 import exits $?"
cat > r12.ref <<'REF'
list 12 2
0 1 0 1 0 - 0 0 100 0
1 1 0 1 0 - 0 10 100 10
2 2 0 0 0 - 50 50 20 0 6.283185307179586
3 3 0 0 0 - 0 0 30 -0.17453292519943295 0.17453292519943295
4 32 0 0 0 - 10 20 0 2.5 "φ20"
5 32 0 0 0 - 10 30 1.5707964 100 "寸法"
6 1 0 0 0 - 0 0 10 0
7 1 0 0 0 - 10 0 10 10
8 1 0 0 0 - 10 10 0 10
9 1 0 0 0 - 0 10 0 0
10 0 0 0 0 - 5 5
11 1 0 0 0 - 100 100 110 100
REF
diff r12.ref r12.txt || fail "r12 import"
printf 'dxf-option PageCheck on\nimport dxf %s\n' "$T/r12.dxf" > pages.zrc
"$zrcmd" pages.zrc pages.DG4 > /dev/null || fail "page import exits $?"
"$zrdg" dump pages.DG4 > pages.json || fail "dump of pages.DG4"
"$py" -c '
import json, sys
d = json.load(open(sys.argv[1]))
names = [bytes.fromhex(p["name"]).decode() if p["name"] else None for p in d["pages"]]
assert [p["page"] for p in d["pages"]] == [0, 1, 2] and names == [None, "Defpoints", "A"], d["pages"]
assert (d["entities"][0]["header"] >> 8) & 255 == 2, d["entities"][0]
' pages.json || fail "pages of the layers"
printf 'import dxf %s\n' "$T/r2000.dxf" > r2000.zrc
"$zrcmd" r2000.zrc r2000.DG4 > /dev/null || fail "r2000 import exits $?"
kinds=$("$zrdg" dump r2000.DG4 | "$py" -c 'import json,sys,collections as c; d=json.load(sys.stdin); print(sorted(c.Counter(e["header"]&255 for e in d["entities"]).items()))')
[ "$kinds" = "[(1, 1), (2, 1), (3, 1), (32, 1)]" ] || fail "r2000 import: $kinds"

# 3. Dimension breakdown.
cat > d.zrc <<SCRIPT
add note 0 -10 0 3.2 100
add note 0 -20 0 3.2 12
add raw 16 000048420000a04100000000000000000000c84200000000000000000000803f000000000000594000000000ffffffffffffffff000000000000000000000000
add raw 37 000048430000000000005c43000000000000a04001000000ffffffff000000000000000000000000000000000000000000000000000000000000000000000000
export dxf $T/d.dxf
SCRIPT
"$zrcmd" d.zrc d.DG4 > /dev/null || fail "dimension script exits $?"
"$py" - "$T/d.dxf" <<'PY' || fail "dimension breakdown"
import ezdxf, sys
d = ezdxf.readfile(sys.argv[1])
assert len(d.audit().errors) == 0
m = d.modelspace()
assert {e.dxf.linetype for e in m if e.dxftype() in ('LINE', 'CIRCLE')} == {'CONTINUOUS'}
r = lambda v: round(v, 6) + 0.0
lines = sorted(tuple(sorted([(r(e.dxf.start.x), r(e.dxf.start.y)), (r(e.dxf.end.x), r(e.dxf.end.y))])) for e in m.query('LINE'))
assert lines == sorted([((0, 1), (0, 23)), ((100, 1), (100, 23)), ((0, 20), (100, 20)), ((0, 20), (2.5, 20.5)),
                        ((0, 20), (2.5, 19.5)), ((97.5, 20.5), (100, 20)), ((97.5, 19.5), (100, 20)),
                        ((205, 0), (220, 0)), ((217.5, 0.5), (220, 0)), ((217.5, -0.5), (220, 0))]), lines
texts = sorted((t.dxf.text, r(t.dxf.insert.x), r(t.dxf.insert.y), r(t.dxf.height)) for t in m.query('TEXT'))
assert texts == sorted([('100', 50, 21, 3.2), ('12', 196, -2, 4), ('100', 0, -10, 3.2), ('12', 0, -20, 3.2)]), texts
circles = [(tuple(c.dxf.center)[:2], c.dxf.radius) for c in m.query('CIRCLE')]
assert circles == [((200, 0), 5)], circles
PY

# 4. Japanese texts and unnamed pages.
cat > j.zrc <<SCRIPT
add note 0 0 0 5 寸法φ20
add line 0 -5 50 -5
page 3
add note 0 -10 0 5 日本語テキスト
add line 0 -15 50 -15
dxf-option AllPageCheck on
export dxf $T/j.dxf
dxf-option PageCheck on
import dxf $T/j.dxf
list
SCRIPT
"$zrcmd" j.zrc j.DG4 > j.txt || fail "Japanese script exits $?"
cat > j.ref <<'REF'
prompt: 
list 4 2
0 32 0 0 0 - 0 0 0 5 "寸法φ20"
1 1 0 0 0 - 0 -5 50 -5
2 32 3 0 0 - 0 -10 0 5 "日本語テキスト"
3 1 3 0 0 - 0 -15 50 -15
REF
diff j.ref j.txt || fail "unnamed pages do not come back on their numbers"
peer=$("$py" -c 'import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); print(d.dxfversion, d.encoding, len(d.audit().errors), sorted(l.dxf.name for l in d.layers), sorted((t.dxf.layer, t.dxf.text) for t in d.modelspace().query("TEXT")))' "$T/j.dxf")
[ "$peer" = "AC1009 cp932 0 ['0', '3', 'Defpoints'] [('0', '寸法φ20'), ('3', '日本語テキスト')]" ] || fail "ezdxf reads: $peer"
# LibreCAD draws a character it has no glyph for as a box, so a text read in the wrong code page
# draws other boxes and letters: the file must look as its UTF-8 form (release 2007) does, and not
# as the same file without its release, which LibreCAD reads in a code page of its own.
"$py" - "$T" <<'PY' || fail "the UTF-8 and release-less forms of j.dxf"
import sys
t = sys.argv[1]
text = open(t + '/j.dxf', 'rb').read().decode('cp932')
release = '  9\r\n$ACADVER\r\n  1\r\nAC1009\r\n'
assert release in text
open(t + '/ju.dxf', 'wb').write(text.replace('AC1009', 'AC1021').replace('  9\r\n$DWGCODEPAGE\r\n  3\r\nANSI_932\r\n', '').encode('utf-8'))
open(t + '/jn.dxf', 'wb').write(text.replace(release, '').encode('cp932'))
PY
if command -v librecad > /dev/null; then
  lc=$(QT_QPA_PLATFORM=offscreen timeout 120 librecad dxf2pdf -a -t "$T/jpdf" "$T/j.dxf" "$T/ju.dxf" "$T/jn.dxf" 2>&1)
  for f in j ju jn; do
    pdftoppm -r 40 -png "$T/jpdf/$f.pdf" "$T/jpdf/$f" || fail "LibreCAD's PDF of $f.dxf: $lc"
  done
  cmp -s "$T/jpdf/j-1.png" "$T/jpdf/ju-1.png" || fail "LibreCAD draws the texts of j.dxf otherwise than in UTF-8"
  cmp -s "$T/jpdf/j-1.png" "$T/jpdf/jn-1.png" && fail "LibreCAD draws the texts alike without the release: the check sees nothing"
fi

# 5. Fixtures: a release 2018 file in UTF-8 (its texts and layer names in Shift-JIS, a character
#    Shift-JIS lacks as "?"), and a file of five elements in a table of five (no data-limit box)
#    and in one of four (the box, once).
printf 'dxf-option PageCheck on\nimport dxf %s\nlist\n' "$fixtures/r2018_utf8.dxf" > u.zrc
"$zrcmd" u.zrc u.DG4 > u.txt || fail "r2018 import exits $?"
for want in '0 1 3 0 0 - 0 0 100 0' '"寸法φ20"' '"φ30 ﾊﾝｶｸ"' '"?5 ?"'; do
  grep -qF -- "$want" u.txt || fail "r2018 import lacks $want: $(cat u.txt)"
done
printf 'import dxf %s\nlist\n' "$fixtures/capacity5.dxf" > c.zrc
"$zrcmd" --capacity 5 c.zrc c5.DG4 > c5.txt || fail "capacity 5 import exits $?"
grep -q 'データ量' c5.txt && fail "a file that fits the table shows the data-limit box: $(cat c5.txt)"
grep -q '^list 5 ' c5.txt || fail "capacity 5: $(head -1 c5.txt)"
"$zrcmd" --capacity 4 c.zrc c4.DG4 > c4.txt || fail "capacity 4 import exits $?"
[ "$(grep -c 'データ量が設定値を超えました' c4.txt)" -eq 1 ] || fail "capacity 4: $(cat c4.txt)"

# 6. The fixtures made with ezdxf, against ezdxf's reading of them.
for f in arcs_turns extrusion r2000_escapes texts_aligned paper_space meshes_grids dimensions names_case; do
  printf 'dxf-option PageCheck on\nimport dxf %s\nlist\n' "$fixtures/$f.dxf" > "$f.zrc"
  "$zrcmd" "$f.zrc" "$f.DG4" > "$f.txt" || fail "$f import exits $?"
  "$zrdg" preview "$fixtures/$f.dxf" > "$f.preview.json" || fail "preview of $f.dxf exits $?"
  "$zrdg" dump "$f.DG4" > "$f.dump.json" || fail "dump of $f.DG4"
  "$py" "$tools/dxf_world_check.py" "$fixtures/$f.dxf" "$f.txt" "$f.preview.json" "$f.dump.json" ||
    fail "$f.dxf is not read as ezdxf reads it"
done

# 7. Pages whose names are written alike ("A<" and "A>" both as "A_") go out as layers of distinct
#    names, which ezdxf reads without a fault, and come back as two pages.
printf '  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n  0\nLAYER\n  2\nA<\n  0\nLAYER\n  2\nA>\n  0\nENDTAB\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\nA<\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n  0\nLINE\n  8\nA>\n 10\n0\n 20\n0\n 11\n2\n 21\n0\n  0\nENDSEC\n  0\nEOF\n' > "$T/alike.dxf"
cat > alike.zrc <<SCRIPT
dxf-option PageCheck on
dxf-option AllPageCheck on
import dxf $T/alike.dxf
export dxf $T/alike_out.dxf
import dxf $T/alike_out.dxf
list
SCRIPT
"$zrcmd" alike.zrc alike.DG4 > alike.txt || fail "alike script exits $?"
peer=$("$py" -c 'import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); print(len(d.audit().errors), sorted(l.dxf.name for l in d.layers if l.dxf.name not in ("0", "Defpoints")), sorted(e.dxf.layer for e in d.modelspace()))' "$T/alike_out.dxf")
[ "$peer" = "0 ['A_', 'A__2'] ['A_', 'A__2']" ] || fail "ezdxf reads alike_out.dxf: $peer"
[ "$(grep -E '^[0-9]+ 1 ' alike.txt | cut -d' ' -f3 | sort -u | wc -l)" -eq 2 ] || fail "alike pages merged: $(cat alike.txt)"

# 8. A seeded suite: random texts of every alignment, polylines past 10,000, polyface meshes,
#    multiple inserts, dimensions and paper space (ezdxf_fixtures.random_mix), read by the import
#    and the preview to ezdxf's world geometry.
for seed in 1 2 3 4 5 6 7 8; do
  "$py" -c 'import sys; sys.path.insert(0, sys.argv[1]); import ezdxf_fixtures; ezdxf_fixtures.random_mix(sys.argv[2], int(sys.argv[3]))' \
    "$fixtures" "$T/mix$seed.dxf" "$seed" || { fail "random_mix $seed"; continue; }
  printf 'dxf-option PageCheck on\nimport dxf %s\nlist\n' "$T/mix$seed.dxf" > mix.zrc
  "$zrcmd" mix.zrc mix.DG4 > "mix$seed.txt" || fail "mix $seed import exits $?"
  "$zrdg" preview "$T/mix$seed.dxf" > mix.preview.json || fail "preview of mix $seed exits $?"
  "$py" "$tools/dxf_world_check.py" "$T/mix$seed.dxf" "mix$seed.txt" mix.preview.json ||
    fail "the random file of seed $seed is not read as ezdxf reads it"
done

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "dxf exchange: all checks passed"
