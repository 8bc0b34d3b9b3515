#!/usr/bin/env bash
# zrcmd from the command line: zrcmd_command_line.sh ZRCMD ZRDG
# The drawing scripts of the tool's description, its error line and exit status, and that a
# failed run neither creates nor changes OUTPUT.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_command_line.sh ZRCMD ZRDG}
zrdg=${2:?usage: zrcmd_command_line.sh ZRCMD ZRDG}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/cmdtest_env.sh"
unset ZRCAD_HOME # a run without a data root makes a temporary one of its own
# near VALUE EXPECTED: within 1e-9
near() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= 1e-9) }'; }

# 1. A two-point arc and an angle line.
cat > s.zrc <<'SCRIPT'
view 0 0 1
start 0x0204
rclick 0 0
rclick 10 0
type 10
candidates
click 5 20
start 0x0105
type 30
rclick 0 0
rclick 10 10
list
SCRIPT
"$zrcmd" s.zrc out.DG4 > t.txt || fail "script 1 exits $?"
grep -qx 'candidates 2' t.txt || fail "no candidates line"
grep -q '^circle 5 8\.660254' t.txt || fail "first candidate"
grep -q '^circle 5 -8\.660254' t.txt || fail "second candidate"
grep -qx 'list 2 0' t.txt || fail "list header"
read -r -a arc < <(grep '^0 3 0 0 0 - ' t.txt)
[ "${#arc[@]}" -eq 11 ] || fail "arc line: ${arc[*]}"
near "${arc[7]}" 8.660254037844386 && near "${arc[9]}" 4.18879020478639 && near "${arc[10]}" 5.235987755982989 ||
  fail "arc values: ${arc[*]}"
read -r -a line < <(grep '^1 1 0 0 0 - ' t.txt)
near "${line[8]}" 11.830127018922193 && near "${line[9]}" 6.830127018922193 || fail "line values: ${line[*]}"
dump=$("$zrdg" dump out.DG4) || fail "zrdg dump"
[ "$(grep -c '"slot"' <<<"$dump")" -eq 2 ] || fail "the dump holds two elements"
grep -q '"slot":0,"header":3,' <<<"$dump" && grep -q '"slot":1,"header":1,' <<<"$dump" || fail "dump kinds"
# The temporary data root is gone again.
[ -z "$(ls "$work" | grep zrcmd-)" ] || fail "temporary data root left behind"

# 2. Nested circles that do not touch.
printf 'add circle 0 0 10\nadd circle 1 0 2\nstart 0x0002\npick 0 10 0\npick 1 3 0\n' > s2.zrc
"$zrcmd" s2.zrc out2.DG4 > t2.txt || fail "script 2 exits $?"
grep -qx 'warning: 円と円 の 交点 接点 は 存在しません。' t2.txt || fail "nested circles warning"
[ "$("$zrdg" dump out2.DG4 | grep -c '"slot"')" -eq 2 ] || fail "script 2 leaves two elements"

# 3. A rectangle undone.
printf 'start 0x0102\nrclick 0 0\nrclick 40 20\nundo\n' > s3.zrc
"$zrcmd" s3.zrc out3.DG4 > /dev/null || fail "script 3 exits $?"
[ "$("$zrdg" dump out3.DG4 | grep -c '"slot"')" -eq 0 ] || fail "the undone rectangle is written"

# 4. Failures: one line on standard error, exit status 1, OUTPUT untouched.
printf 'start 0x0100\nclick 1\n' > bad.zrc
printf 'answer\n' > bad2.zrc
printf 'x' > keep.DG4
check_failure() { # expected-prefix output args...
  local prefix=$1 output=$2
  shift 2
  "$zrcmd" "$@" > /dev/null 2> err.txt
  local rc=$?
  [ "$rc" -eq 1 ] || fail "$* exits $rc"
  [ "$(wc -l < err.txt)" -eq 1 ] || fail "$*: $(cat err.txt)"
  grep -q "^$prefix" err.txt || fail "$*: $(cat err.txt)"
}
check_failure 'zrcmd: 0: ' x.DG4
check_failure 'zrcmd: 0: ' x.DG4 --client 10 s.zrc x.DG4
check_failure 'zrcmd: 0: ' x.DG4 --capacity 0 s.zrc x.DG4
check_failure 'zrcmd: 0: ' x.DG4 --bogus s.zrc x.DG4
check_failure 'zrcmd: 0: ' x.DG4 --in "$work/none.DG4" s.zrc x.DG4
check_failure 'zrcmd: 0: ' x.DG4 missing.zrc x.DG4
check_failure 'zrcmd: 2: ' x.DG4 bad.zrc x.DG4
check_failure 'zrcmd: 1: ' x.DG4 bad2.zrc x.DG4
check_failure 'zrcmd: 0: ' x.DG4 s2.zrc "$work/no/such/folder/x.DG4"
check_failure 'zrcmd: 2: ' keep.DG4 bad.zrc keep.DG4
[ ! -e x.DG4 ] || fail "a failed run created OUTPUT"
[ "$(cat keep.DG4)" = x ] || fail "a failed run changed OUTPUT"

# 5. A drawing read at the start and written again, with a data root given.
mkdir home
ZRCAD_HOME=$work/home "$zrcmd" --in out.DG4 --client 400x300 s3.zrc out4.DG4 > /dev/null || fail "--in exits $?"
[ "$("$zrdg" dump out4.DG4 | grep -c '"slot"')" -eq 2 ] || fail "--in keeps the drawing"
[ -f home/WORK/UNDO.DAT ] || fail "the journal lies in the given data root"

# 6. A traced rectangle: the contour list printed and written as 52-byte records; the trapped
#    rectangle copied twice by a parallel move.
cat > s6.zrc <<'SCRIPT'
view 20 10 2
add line 0 0 40 0
add line 40 0 40 20
add line 40 20 0 20
add line 0 20 0 0
start 0x0701
pick 0 20 1
contour
contour-bin c.bin
set CopyMode 1
start 0x0705
type 100,0
type 2
list
SCRIPT
"$zrcmd" s6.zrc out6.DG4 > t6.txt || fail "script 6 exits $?"
grep -qx 'contour 4 2 0' t6.txt || fail "contour header"
grep -qx '1 0 -1 0 0 40 0 0' t6.txt && grep -qx '1 3 -1 0 20 0 0 0' t6.txt || fail "contour records"
[ "$(stat -c %s c.bin)" -eq 208 ] || fail "c.bin holds four records"
[ "$(od -A n -t d4 -j 56 -N 8 c.bin | tr -s ' ')" = " 1 -1" ] || fail "entity and note of the second record"
[ "$(od -A n -t f8 -j 64 -N 32 c.bin | tr -s ' \n' ' ')" = " 40 0 40 20 " ] || fail "the second line"
[ "$(od -A n -t x1 -N 4 c.bin | tr -s ' ')" = " 01 00 00 00" ] || fail "kind and its three zero bytes"
grep -qx 'list 12 0' t6.txt || fail "four sources and eight copies"
grep -qx '0 1 0 0 0 - 0 0 40 0' t6.txt || fail "the source, released"
grep -qx '4 1 0 0 0 - 100 0 140 0' t6.txt || fail "the first copy, untrapped"
grep -qx '11 1 0 0 0 t 200 20 200 0' t6.txt || fail "the last copy, trapped"

# 7. A fillet of two lines meeting at a corner, and the tangents from a point to a circle.
cat > s7.zrc <<'SCRIPT'
view 5 5 5
add line 0 0 10 0
add line 10 0 10 10
start 0x0605
pick 0 5 0
pick 1 10 5
type 2
candidates
click 9.4 0.6
list
SCRIPT
"$zrcmd" s7.zrc out7.DG4 > t7.txt || fail "script 7 exits $?"
[ "$(grep -A4 -x 'candidates 4' t7.txt | tail -4 | tr '\n' ';')" = "circle 12 -2 2;circle 8 2 2;circle 8 -2 2;circle 12 2 2;" ] ||
  fail "fillet candidates: $(cat t7.txt)"
grep -qx '0 1 0 0 0 - 0 0 8 0' t7.txt && grep -qx '1 1 0 0 0 - 10 2 10 10' t7.txt || fail "the filleted lines"
read -r -a arc < <(grep '^2 3 0 0 0 - ' t7.txt)
near "${arc[6]}" 8 && near "${arc[7]}" 2 && near "${arc[8]}" 2 && near "${arc[9]}" -1.5707963267948966 &&
  near "${arc[10]}" 0 || fail "fillet arc: ${arc[*]}"
printf 'add point 0 0\nadd circle 10 0 5\nstart 0x0109\npick 0 0 0\npick 1 15 0\ncandidates\nclick 4 -3\nlist\n' > s8.zrc
"$zrcmd" s8.zrc out8.DG4 > t8.txt || fail "script 8 exits $?"
read -r -a first < <(grep -A1 -x 'candidates 2' t8.txt | tail -1)
read -r -a second < <(grep -A2 -x 'candidates 2' t8.txt | tail -1)
near "${first[3]}" 7.5 && near "${first[4]}" 4.330127018922193 && near "${second[4]}" -4.330127018922193 ||
  fail "tangent candidates: $(cat t8.txt)"
read -r -a line < <(grep '^2 1 0 0 0 - ' t8.txt)
near "${line[8]}" 7.5 && near "${line[9]}" -4.330127018922193 || fail "the stored tangent: ${line[*]}"

# 9. A page saved as a title frame, as zrdg frame-dump reads it.
cat > s9.zrc <<'SCRIPT'
add line 0 0 100 0
add line 0 0 0 50
add circle 50 25 10
add note 10 10 0 3.5 A
start 0x060f
file f.WK4
SCRIPT
ZRCAD_HOME=$work/home "$zrcmd" s9.zrc out9.DG4 > /dev/null || fail "script 9 exits $?"
[ "$(stat -c %s f.WK4)" -eq 154 ] || fail "f.WK4 holds $(stat -c %s f.WK4) bytes"
[ "$(head -c 11 f.WK4 | od -A n -t x1 | tr -d ' \n')" = 5a525449544c4520563400 ] || fail "f.WK4 magic"
[ "$("$zrdg" frame-dump f.WK4 | grep -c '"index"')" -eq 4 ] || fail "frame-dump lists four records"

# 10. A screen capture of 200 x 100 pixels written from the clipboard.
printf 'view 0 0 1\nanswer no\nstart 0x0610\nrclick 0 0\nrclick 56 28\nclipboard c.png\n' > s10.zrc
"$zrcmd" s10.zrc out10.DG4 > /dev/null || fail "script 10 exits $?"
[ "$(od -A n -t x1 -j 16 -N 8 c.png | tr -d ' \n')" = 000000c800000064 ] || fail "c.png is not 200 x 100"
printf 'clipboard none.png\n' > s11.zrc
check_failure 'zrcmd: 1: clipboard: ' x.DG4 s11.zrc x.DG4

[ "$failures" -eq 0 ] || exit 1
echo "zrcmd command line: all passed"
