#!/usr/bin/env bash
# DWG import from the command line through the helper process: dwg_import.sh ZRCMD ZRDG FIXTURES
# FIXTURES is the folder of LibreDWG's sample drawings (the shared fixtures beside the repository).
# The helper is the one the build put in dwg/ beside ZRCMD; a copy of the program with its dwg/
# folder, moved away from the build (into a folder named in Shift-JIS too), imports alike, and
# without that folder says it cannot. A message names the file it could not read.
# Skipped (77) when the folder or the helper's package (scripts/setup.sh) is not there.
set -uo pipefail
zrcmd=${1:?usage: dwg_import.sh ZRCMD ZRDG FIXTURES}
zrdg=${2:?usage: dwg_import.sh ZRCMD ZRDG FIXTURES}
F=${3:?usage: dwg_import.sh ZRCMD ZRDG FIXTURES}
root=$(cd "$(dirname "$0")/../.." && pwd)
helper=$(dirname "$zrcmd")/dwg
[ -f "$F/sample_2000.dwg" ] || { echo "SKIP: no DWG fixtures in $F"; exit 77; }
[ -d "$helper/node_modules/@mlightcad/libredwg-web" ] ||
  { echo "SKIP: the DWG helper's package is not installed (scripts/setup.sh)"; exit 77; }
py=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset ZRCAD_CONFIG
export ZRCAD_HOME=$work/home T=$work/t
mkdir -p "$ZRCAD_HOME" "$T"
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cat > sample.ref <<REF
caption: $ZRCAD_HOME/DRAW/sample_2000.DG4
list 9 1
0 2 0 0 0 - 199.6812627452187 24.695759123913035 20 0 6.283185307179586
1 32 0 0 0 - -50.318737 129.69576 0 5 "Jen teksto simpla, cxu ne?"
2 1 0 0 0 - -50.3187372547813 -85.30424087608696 49.6812627452187 -85.30424087608696
3 1 0 0 0 - 49.6812627452187 -85.30424087608696 49.6812627452187 54.69575912391305
4 1 0 0 0 - 49.6812627452187 54.69575912391305 -50.3187372547813 54.69575912391305
5 1 0 0 0 - -50.3187372547813 54.69575912391305 -50.3187372547813 -85.30424087608696
6 1 0 0 0 - 99.6812627452187 94.69575912391304 199.6812627452187 94.69575912391304
7 1 0 0 0 - 199.6812627452187 194.69575912391304 199.6812627452187 94.69575912391304
8 1 0 0 0 - 99.6812627452187 94.69575912391304 199.6812627452187 194.69575912391304
REF
printf 'import dwg %s\ncaption\nlist\n' "$F/sample_2000.dwg" > s.zrc
"$zrcmd" s.zrc s.DG4 > s.txt || fail "sample_2000 import exits $?"
diff sample.ref s.txt || fail "sample_2000"
printf 'import dwg %s\nlist\n' "$F/sample_2018.dwg" > s18.zrc
"$zrcmd" s18.zrc s18.DG4 > s18.txt || fail "sample_2018 import exits $?"
diff <(tail -n +2 sample.ref) s18.txt || fail "sample_2018"

# The program moved away from the build and the source tree, with its dwg/ folder and without.
! grep -qaF "$root/exchange/dwg" "$zrcmd" || fail "zrcmd names the source tree's helper"
mkdir -p moved/with moved/without
cp "$zrcmd" moved/with/ && cp -r "$helper" moved/with/ && cp "$zrcmd" moved/without/
printf 'import dwg %s\nlist\n' "$F/sample_2000.dwg" > m.zrc
moved/with/zrcmd m.zrc m.DG4 > m.txt || fail "the moved program's import exits $?"
diff <(tail -n +2 sample.ref) m.txt || fail "the moved program's import"
moved/without/zrcmd m.zrc m.DG4 > m0.txt || fail "the moved program without its helper exits $?"
grep -q '^warning: ＤＷＧファイルが読み込めません。' m0.txt && tail -n 1 m0.txt | grep -qx 'list 0 0' ||
  fail "the moved program without its helper: $(cat m0.txt)"

# A drawing named in Shift-JIS (図面.dwg) imported by the program in a folder named in Shift-JIS
# (部品): neither name is UTF-8, and both reach the file system as they are.
sjis_folder=moved/$'\x95\x94\x95\x69'
sjis_file=$T/$'\x90\x7d\x96\xca.dwg'
mkdir -p "$sjis_folder" && cp "$zrcmd" "$sjis_folder/" && cp -r "$helper" "$sjis_folder/"
cp "$F/sample_2000.dwg" "$sjis_file"
printf 'import dwg %s\nlist\n' "$sjis_file" > sj.zrc
"$sjis_folder/zrcmd" sj.zrc sj.DG4 > sj.txt || fail "the Shift-JIS import exits $?"
diff <(tail -n +2 sample.ref) sj.txt || fail "a Shift-JIS file imported by a program in a Shift-JIS folder"

printf 'import dwg %s\nlist\n' "$F/2000-entities-2d.dwg" > e.zrc
"$zrcmd" e.zrc e.DG4 > e.txt || fail "entities-2d import exits $?"
kinds=$("$zrdg" dump e.DG4 | "$py" -c 'import json,sys,collections as c; d=json.load(sys.stdin); print(sorted(c.Counter(e["header"]&255 for e in d["entities"]).items()))')
[ "$kinds" = "[(1, 8), (2, 1), (3, 1), (32, 3)]" ] || fail "entities-2d kinds: $kinds"
"$py" - e.txt <<'PY' || fail "entities-2d geometry: $(cat e.txt)"
import math, sys
items = [l.split(maxsplit=6) for l in open(sys.argv[1]) if l[0].isdigit()]
def nums(e): return [float(x) for x in e[6].split()[:7] if not x.startswith('"')]
lines = [tuple(round(v, 6) for v in nums(e)[:4]) for e in items if e[1] == '1']
def has(a, b):
    return any(math.dist(l[:2], a) < 1e-6 and math.dist(l[2:], b) < 1e-6 or
               math.dist(l[:2], b) < 1e-6 and math.dist(l[2:], a) < 1e-6 for l in lines)
assert has((6, 1), (6.1830127, 1.6830127)), "block line"
for a, b in [((7, 1), (8, 2)), ((8, 2), (8, 4)), ((8, 4), (7, 3)), ((7, 3), (7, 1))]:
    assert has(a, b), ("solid side", a, b)
arc = [nums(e) for e in items if e[1] == '3'][0]
assert arc[:3] == [5, 5, 1] and abs(arc[3] - 1.5 * math.pi) < 1e-9 and abs(arc[4] - 2 * math.pi) < 1e-9, arc
notes = {e[6].split('"')[1]: [float(x) for x in e[6].split()[:4]] for e in items if e[1] == '32'}
def near(v, w): return all(abs(a - b) < 1e-6 for a, b in zip(v, w))
assert near(notes["FOO"][:2], [1, 3.25]), notes
assert near(notes["4"], [3, 0.9, 1.5707964, 0.1]), notes
assert near(notes["ATTR1"][:3], [9, 4.8, 1.0471976]), notes
PY

echo "not a drawing" > "$T/x.dwg"
printf 'import dwg %s\nlist\n' "$T/x.dwg" > x.zrc
"$zrcmd" x.zrc x.DG4 > x.txt || fail "text-file import exits $?"
printf 'warning: ＤＷＧファイルが読み込めません。\\n%s\\nlibredwg error 2048\nlist 0 0\n' "$T/x.dwg" > x.ref
diff x.ref x.txt || fail "a text file named .dwg"

# A damaged drawing: sample_2000 with a thousand bytes of its objects zeroed. LibreDWG reads past
# the damage (an error code below its fatal ones) and finds no entity; the import says so.
"$py" -c 'import sys; d = bytearray(open(sys.argv[1], "rb").read()); d[18000:19000] = bytes(1000); open(sys.argv[2], "wb").write(d)' \
  "$F/sample_2000.dwg" "$T/damaged.dwg"
printf 'import dwg %s\nlist\n' "$T/damaged.dwg" > d.zrc
"$zrcmd" d.zrc d.DG4 > d.txt || fail "damaged import exits $?"
grep -Fq "warning: ＤＷＧファイルが読み込めません。\\n$T/damaged.dwg\\nlibredwg error " d.txt &&
  grep -Eq 'libredwg error ([1-9]|[1-9][0-9]|1[01][0-9]|12[0-7])$' d.txt ||
  fail "a damaged drawing without elements: $(cat d.txt)"
tail -n 1 d.txt | grep -qx 'list 0 0' || fail "a damaged drawing: $(cat d.txt)"

[ "$failures" -eq 0 ] && echo "dwg_import: all passed"
exit $((failures > 0))
