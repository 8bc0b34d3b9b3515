#!/usr/bin/env bash
# Symbols from the command line: symbol_command_line.sh ZRCMD ZRDG
# A registration replayed by zrcmd writes the expected files (compared byte for byte and through
# zrdg symbol-dump as parsed JSON); symbol files written here with python3 are dumped as stored,
# and a symbol is placed, resized, exploded and undone through zrcmd.
set -uo pipefail
zrcmd=${1:?usage: symbol_command_line.sh ZRCMD ZRDG}
zrdg=${2:?usage: symbol_command_line.sh ZRCMD ZRDG}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/cmdtest_env.sh"
# json_check FILE PYTHON: the expression holds for d = the parsed JSON of FILE.
json_check() { python3 -c "import json,sys; d=json.load(open(sys.argv[1])); sys.exit(0 if ($2) else 1)" "$1"; }

# 1. Two registrations.
cat > reg.zrc <<'SCRIPT'
view 20 10 1
add line 10 10 20 10
start 0x0308
rclick 10 10
rclick 5 5
rclick 25 15
type ONE
add circle 30 10 5
set CurrentLineType 6
add line 10 12 20 12
set CurrentLineType 5
set CurrentPen 2
add line 10 14 20 14
set CurrentPen 1
add note 12 16 0 3.2 A
set CurrentLineType 0
set CurrentPen 0
add point 15 15
start 0x0308
rclick 10 10
rclick 0 0
rclick 40 20
type ABC
SCRIPT
"$zrcmd" reg.zrc out.DG4 > t.txt || fail "registration script exits $?"
grep -q '^warning:' t.txt && fail "registration warns: $(cat t.txt)"
[ "$(grep -c '^prompt: 登録原点を入力して下さい。$' t.txt)" -eq 4 ] || fail "origin prompts"
[ "$(grep -c '^prompt: 保存シンボル名を入力して下さい。$' t.txt)" -eq 2 ] || fail "name prompts"
python3 -c "import struct,sys; sys.stdout.buffer.write(b'ZRSYMBOL V1\0'+bytes([1,0])+struct.pack('<5d',0,0,10,0,0))" > one.ref
cmp one.ref "$ZRCAD_HOME/SYMBOL/ONE.ZRS" || fail "ONE.ZRS"
[ "$(stat -c %s "$ZRCAD_HOME/SYMBOL/ABC.ZRS")" -eq 264 ] || fail "ABC.ZRS size"
"$zrdg" symbol-dump "$ZRCAD_HOME/SYMBOL/ABC.ZRS" > abc.json || fail "dump of ABC.ZRS"
json_check abc.json 'd["format"] == "V1" and d["header"] == "5a5253594d424f4c20563100" and d["rest"] == ""
  and [r["offset"] for r in d["records"]] == [12, 54, 96, 138, 180, 222]
  and [(r["element"], r["line_type"], r["pen"]) for r in d["records"]] ==
      [("line", 0, 0), ("circle", 0, 0), ("line", 5, 2), ("line", 0, 1), ("line", 0, 1), ("line", 0, 1)]
  and d["records"][0]["values"] == [0, 0, 10, 0, 0]
  and d["records"][1]["values"] == [20, 0, 5, 0, 6.283185307179586]
  and d["records"][2]["values"] == [0, 4, 10, 4, 0]
  and all(abs(a - b) <= 1e-6 for r, e in zip(d["records"][3:], [[2.16, 6.544, 3.376, 9.008, 0],
      [3.376, 9.008, 4.592, 6.544, 0], [2.576, 7.376, 4.176, 7.376, 0]]) for a, b in zip(r["values"], e))' ||
  fail "ABC.ZRS dump: $(cat abc.json)"

# 2. Files written byte by byte, dumped as stored.
python3 - <<'PY'
import os, struct
home = os.environ["ZRCAD_HOME"]
b = b'ZRSYMBOL V1\0'
b += bytes([0x11, 0x03]) + struct.pack('<5d', 0, 0, 10, 0, 0)
b += bytes([0x91, 0xF4]) + struct.pack('<5d', 0, 5, 10, 5, 0)
b += bytes([0x05, 0x00]) + struct.pack('<5d', 1, 2, 3, 4, 5)
b += bytes([0x07] * 20)
open(home + "/SYMBOL/LINE.ZRS", "wb").write(b)
open("v2.zrs", "wb").write(b'ZRSYMBOL V2\0' + bytes([2, 5, 0xAB, 0xCD]) + struct.pack('<5d', 1, 2, 3, 0, 0) + b'xyz')
open("short.zrs", "wb").write(b'ZRSYMBOL V')
PY
[ "$(stat -c %s "$ZRCAD_HOME/SYMBOL/LINE.ZRS")" -eq 158 ] || fail "LINE.ZRS size"
"$zrdg" symbol-dump "$ZRCAD_HOME/SYMBOL/LINE.ZRS" > line.json || fail "dump of LINE.ZRS"
json_check line.json '[r["offset"] for r in d["records"]] == [12, 54, 96]
  and [r["line_type"] for r in d["records"]] == [1, 9, 0] and [r["pen"] for r in d["records"]] == [3, 4, 0]
  and [r["pen_byte"] for r in d["records"]] == [3, 244, 0] and d["records"][2]["element"] is None
  and d["records"][2]["fields"] == {} and d["rest"] == "07" * 20' || fail "LINE.ZRS dump: $(cat line.json)"
"$zrdg" symbol-dump v2.zrs > v2.json || fail "dump of the V2 file"
json_check v2.json 'd["format"] == "V2" and d["rest"] == "78797a" and len(d["records"]) == 1
  and d["records"][0]["element"] == "circle" and d["records"][0]["pen"] is None and d["records"][0]["extra"] == "abcd"
  and d["records"][0]["fields"] == {"cx": 1, "cy": 2, "r": 3}' || fail "V2 dump: $(cat v2.json)"
out=$("$zrdg" symbol-dump short.zrs 2> err.txt); status=$?
[ "$status" -eq 1 ] && [ -z "$out" ] && grep -q '^zrdg: short.zrs: ' err.txt || fail "a 10-byte file: status $status"
"$zrdg" symbol-dump > /dev/null 2>&1; [ $? -eq 2 ] || fail "usage status"

# 3. Place, resize, explode, undo twice: the explosion is one undo step, then the resize.
cat > place.zrc <<'SCRIPT'
view 100 60 1
start 0x0300
input-text line
type 90
rclick 100 50
start 0x0302
type 2
pick 0 100 50
start 0x0307
pick 0 100 50
list
undo
list
undo
list
SCRIPT
"$zrcmd" place.zrc place.DG4 > p.txt || fail "place script exits $?"
grep -q '^warning:' p.txt && fail "place script warns: $(cat p.txt)"
lists=$(grep -A2 '^list ' p.txt | grep -v '^prompt\|^--')
expected='list 3 1
1 1 0 1 3 - 100 50 100 70
2 1 0 0 4 - 90 50 90 70
list 3 1
0 4 0 0 0 - 100 50 1.5707963267948966 2 "line.ZRS"
list 3 1
0 4 0 0 0 - 100 50 1.5707963267948966 1 "line.ZRS"'
[ "$lists" = "$expected" ] || fail "lists: $lists"
"$zrdg" dump place.DG4 > place.json || fail "dump of the drawing"
json_check place.json 'any(e.get("texts") == ["6c696e652e5a5253"] for e in d["entities"])' || fail "the symbol's name in the drawing"

[ "$failures" -eq 0 ] || exit 1
echo "symbol command line: all checks passed"
