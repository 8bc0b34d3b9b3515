#!/usr/bin/env bash
# Dimension commands from the command line: zrcmd_dimensions.sh ZRCMD ZRDG
# Two drawing scripts through zrcmd, their `dims` listings, and the bodies and texts that zrdg
# finds in the drawings they write.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_dimensions.sh ZRCMD ZRDG}
zrdg=${2:?usage: zrcmd_dimensions.sh ZRCMD ZRDG}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/cmdtest_env.sh"
# slot N's record of a zrdg dump
record() { grep "\"slot\":$2," <<<"$1"; }

# A. Horizontal and distance dimensions, centred and not; two refusals of the distance command.
cat > a.zrc <<'SCRIPT'
view 0 0 1
add line 0 0 40 0
add line 0 0 0 30
add circle 60 0 10
add point 20 25
start 0x0400
pick 0 20 0
rclick 20 -10
start 0x0400
pick 1 0 15
pick 2 70 0
rclick 35 40
set DimSetCenterBtn 1
start 0x0400
pick 1 0 15
shift pick 2 70 0
rclick 35 40
start 0x0402
pick 3 20 25
pick 0 10 0
rclick 30 12
start 0x0402
pick 0 20 0
pick 1 0 15
rclick 10 10
start 0x0402
pick 0 20 0
pick 0 30 0
dims
SCRIPT
"$zrcmd" a.zrc a.DG4 > a.txt || fail "script A exits $?"
grep -qx 'warning: この直線は平行ではありません。' a.txt || fail "A: lines not parallel"
grep -qx 'warning: 違う要素を選択して下さい。' a.txt || fail "A: the same element"
cat > a.expected <<'END'
dims 4
4 16 at 20 -10 p1 0 0 p2 40 0 dir 0 1 value 40 texts "40" - -
5 16 at 35 40 p1 0 30 p2 70 0 dir 0 1 value 70 texts "70" - -
6 16 at 26.8 40 p1 60 0 p2 0 30 dir 0 1 value 60 texts "60" - -
7 16 at 30 9.3 p1 20 25 p2 30 0 dir 1 0 value 25 texts "25" - -
END
[ "$(tail -n 5 a.txt)" = "$(cat a.expected)" ] || fail "A: dims $(tail -n 5 a.txt)"
dump=$("$zrdg" dump a.DG4) || fail "zrdg dump a.DG4"
record "$dump" 4 | grep -q '"body":"0000a041000020c100000000000000000000204200000000000000000000803f000000000000444000000000ffffffffffffffff000000000000000000000000"' ||
  fail "A: body of slot 4"
slot=4
for text in 3430 3730 3630 3235; do
  record "$dump" $slot | grep -q "\"texts\":\[\"$text\",null,null\]" || fail "A: texts of slot $slot"
  slot=$((slot + 1))
done

# B. Chamfer, radius, diameter, angle (scaled and not), arc length, coordinate, baseline and the
# small-radius form.
cat > b.zrc <<'SCRIPT'
view 0 0 1
add line 15 5 45 5
add line 5 15 5 35
add circle 60 0 10
add line 50 20 56 28
add arc 0 0 10 0 1.5707963267948966
add point 12.5 3
add point 20 30
start 0x0403
pick 3 53 24
rclick 60 20
start 0x0404
pick 2 70 0
rclick 60 0
start 0x0407
pick 2 70 0
rclick 45 0
start 0x0408
pick 0 25 5
pick 0 30 5
pick 1 5 20
rclick 8 9
set OutputScale 2
start 0x0408
pick 1 5 20
pick 0 25 5
rclick 8 9
start 0x040f
pick 4 7 7
rclick 10 10
set OutputScale 1
start 0x0409
rclick 0 0
pick 5 12.5 3
rclick 30 20
start 0x040a
pick 0 20 5
pick 6 20 30
rclick 35 40
start 0x0405
pick 8 61 0
dims
SCRIPT
"$zrcmd" b.zrc b.DG4 > b.txt || fail "script B exits $?"
[ "$(grep -c '^warning: ' b.txt)" -eq 1 ] && grep -qx 'warning: 違う要素を選択して下さい。' b.txt || fail "B: warnings"
cat > b.expected <<'END'
dims 8
7 17 at 60 20 p1 50 20 p2 56 28 dir 0.6 0.8 value 7.0710678118654755 texts "C7.07" - -
8 18 at 61 0 centre 60 0 r 10 short 0 value 10 small 1 texts "R10" - -
9 19 at 45 0 centre 60 0 r 10 short 0 value 20 texts "φ20" - -
10 20 at 8 9 centre 5 5 angles 0 1.5707964 ext 10 10 value 90 texts "90ﾟ" - -
11 20 at 8 9 centre 5 5 angles -4.712389 0 ext 10 10 value 270 texts "270ﾟ" - -
12 20 at 10 10 centre 0 0 angles 0 1.5707964 ext 10 10 value 15.707963267948966 texts "弧31.42" - -
13 21 at 30 20 point 12.5 3 texts "X12.50" "Y 3.00"
14 24 at 35 30 point 20 30 d 25 value 25 texts "25" - -
END
[ "$(tail -n 9 b.txt)" = "$(cat b.expected)" ] || fail "B: dims $(tail -n 9 b.txt)"
dump=$("$zrdg" dump b.DG4) || fail "zrdg dump b.DG4"
record "$dump" 8 | grep -q '"header":1073741842,' || fail "B: header of slot 8"
slot=7
for texts in '"43372e3037",null,null' '"523130",null,null' '"83d33230",null,null' '"3930df",null,null' \
             '"323730df",null,null' '"8cca33312e3432",null,null' '"5831322e3530","5920332e3030"' '"3235",null,null'; do
  record "$dump" $slot | grep -qF "\"texts\":[$texts]" || fail "B: texts of slot $slot"
  slot=$((slot + 1))
done
record "$dump" 14 | grep -q '"body":"00000c420000f0410000a0410000f04100000000000000000000c841000000000000394008000000ffffffffffffffff00000000000000000000000000000000"' ||
  fail "B: body of slot 14"

# C. Aligning, moving and editing dimensions; the edit writes no undo group.
cat > c.zrc <<'SCRIPT'
view 0 0 1
add line 0 0 40 0
add line 50 0 70 0
add point 20 25
start 0x0400
pick 0 20 0
rclick 20 -10
start 0x0400
pick 1 60 0
rclick 60 -30
start 0x040a
pick 0 20 0
pick 2 20 25
rclick 35 40
start 0x040d
pick 3 20 -10
pick 4 60 -30
pick 5 35 25
start 0x040c
pick 5 35 25
rclick 50 60
start 0x040e
dimedit press PieAdd
dimedit press H7
dimedit ok
pick 3 20 -10
dims
undo
dims
SCRIPT
"$zrcmd" c.zrc c.DG4 > c.txt || fail "script C exits $?"
grep -qx 'warning: 整列対象は水平.垂直.距離寸法のみです。' c.txt || fail "C: the baseline dimension is no target"
grep -qx 'editor: DimText "40" DimExt - HiLimit "" LoLimit "" RealData "40.00000"' c.txt || fail "C: editor shown"
grep -qx 'editor ok: DimText "φ40H7" DimExt - HiLimit "+0.025" LoLimit "-0" RealData "40.00000"' c.txt ||
  fail "C: editor closed"
cat > c.expected <<'END'
dims 3
3 16 at 20 -10 p1 0 0 p2 40 0 dir 0 1 value 40 texts "φ40H7" "+0.025" "-0"
4 16 at 60 -10 p1 50 0 p2 70 0 dir 0 1 value 20 texts "20" - -
5 24 at 50 25 point 20 25 d 25 value 25 texts "25" - -
END
sed 's/^5 24 at 50 25/5 24 at 35 25/' c.expected > c.undone
[ "$(grep -A3 '^dims 3' c.txt | head -n 4)" = "$(cat c.expected)" ] || fail "C: dims $(cat c.txt)"
[ "$(tail -n 4 c.txt)" = "$(cat c.undone)" ] || fail "C: dims after undo $(tail -n 4 c.txt)"
dump=$("$zrdg" dump c.DG4) || fail "zrdg dump c.DG4"
record "$dump" 3 | grep -qF '"texts":["83d334304837","2b302e303235","2d30"]' || fail "C: texts of slot 3"

# D. Automatic dimensions in the four directions, one undo group.
cat > d.zrc <<'SCRIPT'
view 0 0 1
add point 1 2
add point 2 4
add point 3 6
add point 0 -4
start 0x040b
rclick 0 0
rclick -10 -10
rclick 10 10
SCRIPT
{ cat d.zrc; printf 'dims\nundo\ndims\n'; } > d-undo.zrc
"$zrcmd" d-undo.zrc d-undo.DG4 > d.txt || fail "script D exits $?"
cat > d.expected <<'END'
prompt: 自動寸法原点を入力して下さい。
prompt: 自動寸法範囲１を入力して下さい。
prompt: 自動寸法範囲２を入力して下さい。
prompt: 自動寸法原点を入力して下さい。
dims 8
4 22 leader 1 at 1 20 point 1 2 bend 1 10 len 16 value 1 texts " 1.00" - -
5 22 leader 1 at 6 20 point 2 4 bend 2 10 len 16 value 2 texts " 2.00" - -
6 22 leader 1 at 11 20 point 3 6 bend 3 10 len 16 value 3 texts " 3.00" - -
7 22 leader 0 at 20 2 point 1 2 bend 10 2 len 16 value 2 texts " 2.00" - -
8 22 leader 0 at 20 7 point 2 4 bend 10 4 len 16 value 4 texts " 4.00" - -
9 22 leader 0 at 20 12 point 3 6 bend 10 6 len 16 value 6 texts " 6.00" - -
10 22 leader 3 at 0 -20 point 0 -4 bend 0 -10 len 16 value 0 texts " 0.00" - -
11 22 leader 2 at -20 -5 point 0 -4 bend -10 -4 len 16 value -4 texts "-4.00" - -
END
[ "$(head -n 13 d.txt)" = "$(cat d.expected)" ] || fail "D: prompts and dims $(cat d.txt)"
[ "$(tail -n 1 d.txt)" = "dims 0" ] || fail "D: dims after undo"
"$zrcmd" d.zrc d.DG4 > /dev/null || fail "script D without undo exits $?"
dump=$("$zrdg" dump d.DG4) || fail "zrdg dump d.DG4"
slot=4
for header in 65558 65558 65558 22 22 22 196630 131094; do
  record "$dump" $slot | grep -q "\"header\":$header," || fail "D: header of slot $slot"
  slot=$((slot + 1))
done

[ "$failures" -eq 0 ] || exit 1
echo "zrcmd dimensions: all passed"
