#!/usr/bin/env bash
# Dimension commands from the command line: zrcmd_dimensions.sh ZRCMD ZRDG
# Two drawing scripts through zrcmd, their `dims` listings, and the bodies and texts that zrdg
# finds in the drawings they write.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_dimensions.sh ZRCMD ZRDG}
zrdg=${2:?usage: zrcmd_dimensions.sh ZRCMD ZRDG}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset ZRCAD_HOME ZRCAD_CONFIG
export TMPDIR=$work
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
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

[ "$failures" -eq 0 ] || exit 1
echo "zrcmd dimensions: all passed"
