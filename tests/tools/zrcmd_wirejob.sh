#!/usr/bin/env bash
# A wire-cut job replayed from the command line: zrcmd_wirejob.sh ZRCMD
# Start, two operations, an undo, an option code, a cancelled prompt and the save, checked in the
# transcript, the NC program, WORK/NCDATA.OUT and WORK/CTPT.DAT; then a start whose temporary file
# cannot be made.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_wirejob.sh ZRCMD}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/cmdtest_env.sh"

# put FILE OFFSET TEXT: the bytes of TEXT at OFFSET; byte FILE OFFSET VALUE: one byte.
put() { printf '%s' "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
byte() { printf "\\$(printf '%03o' "$3")" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
# A post: condition 1 "wire1"; block A "%" and "<SPEC>"; block B "M60" and "?TAPER"; block F
# "M50\M01"; block G "M30"; option code 1 "M00"; sequence numbers, G92, O number, the first M01
# left out; integer output with two digits.
post() {
  mkdir -p "$1/POST"
  local f="$1/POST/TEST.CUT"
  head -c 25132 /dev/zero > "$f"
  put "$f" 0 "ZRCUT POST V4.0"
  put "$f" 16 wire1; put "$f" 666 %; put "$f" 731 '<SPEC>'
  put "$f" 3916 M60; put "$f" 3981 '?TAPER'; put "$f" 16916 'M50\M01'
  put "$f" 20166 M30; put "$f" 23416 M00
  for off in 25043 25044 25047 25130; do byte "$f" "$off" 1; done
  byte "$f" 25127 2
}

export J=$work/j
mkdir -p "$J"
post "$ZRCAD_HOME"
cat > job.zrc <<SCRIPT
cutopen test.cut 1
press CutGoBtn
rclick 10 20
box-text A0.5
wireop 22.3456 20 32.3456 20
box-text A0.5
wireop 32.3456 20 32.3456 31.2344
answer yes
press CutUndoBtn
camstate
answer ok
press Op1Btn
box-cancel
wireop 32.3456 20 40 20
press CutExitBtn
box-text 1234
file $J/part.nc
camstate
SCRIPT
"$zrcmd" job.zrc "$J/out.DG4" > t.txt || fail "the job's script exits $?"
[ "$(grep -cx 'query: ＮＣ文挿入しますか？ | TAPER -> =A0.5' t.txt)" -eq 2 ] || fail "two answered prompts"
grep -qx 'cam 1 2 0 32.3456 20 9.999999999999996 0' t.txt || fail "state after the undo"
grep -qx 'query: ＮＣ文挿入しますか？ | TAPER -> cancel' t.txt || fail "the cancelled prompt"
grep -qx "query: ＺＲＣＡＤ システム メッセージ | Ｏナンバー入力して下さい、先頭の'Ｏ'は不要です。 -> =1234" t.txt ||
  fail "the O number"
grep -qx 'cam 0 3 1 40 20 17.6544 0 2' t.txt || fail "state after the save"
printf '%s\r\n' '%' O1234 '(FILE=PART.NC)' '(POST=TEST.CUT WIRE1)' '(LENG=17.654 )' '' N0010 \
  G92X0Y0 G90G00X12350Y0 M60 A0.5 G01X22350Y0 M50 '' M00 N0030 G90G00X22350Y0 M60 G01X30000Y0 \
  M50 M01 '' M30 | cmp -s - "$J/part.nc" || fail "the NC program"
[ "$(stat -c %s "$J/part.nc")" -eq 193 ] || fail "the NC program's size"
temp=$ZRCAD_HOME/WORK/NCDATA.OUT
[ "$(wc -l < "$temp")" -eq 22 ] || fail "22 temporary lines"
! grep -q $'\r' "$temp" || fail "temporary lines end with LF only"
[ "$(grep -c '^001' "$temp")" -eq 7 ] || fail "the undone operation's lines stay"
grep -qx '002M00' "$temp" || fail "the option code's line"
tracks=$ZRCAD_HOME/WORK/CTPT.DAT
[ "$(stat -c %s "$tracks")" -eq 312 ] || fail "six track records"
for i in 0 1 2 3 4 5; do
  read -r kind < <(od -An -tu1 -j $((52 * i)) -N1 "$tracks")
  read -r op < <(od -An -td2 -j $((52 * i + 8)) -N2 "$tracks")
  [ "$kind" -eq $((i % 2)) ] && [ "$op" -eq $((i / 2)) ] || fail "track $i: kind $kind operation $op"
  [ "$(od -An -tx1 -j $((52 * i + 4)) -N4 "$tracks" | tr -d ' ')" = ff00ff00 ] || fail "track $i colour"
done
read -r -a last < <(od -An -tf8 -w40 -j $((52 * 5 + 12)) -N40 "$tracks")
awk -v a="${last[0]}" -v b="${last[1]}" -v c="${last[2]}" -v d="${last[3]}" -v e="${last[4]}" \
  'BEGIN { exit !(a == 32.3456 && b == 20 && c == 40 && d == 20 && e == 0) }' || fail "the last track: ${last[*]}"

# A temporary file that cannot be made: the start is undone and shown again.
export ZRCAD_HOME=$work/home2
post "$ZRCAD_HOME"
mkdir -p "$ZRCAD_HOME/WORK/NCDATA.OUT"
printf 'cutopen test.cut 1\ncutopen cancel\npress CutGoBtn\nrclick 10 20\ncutpanel\n' > fail.zrc
"$zrcmd" fail.zrc "$work/out2.DG4" > t2.txt || fail "the failing start's script exits $?"
grep -qx 'cutopen: ok' t2.txt || fail "first showing"
grep -qx 'warning: ＮＣ用一時ファイルが作成できません。' t2.txt || fail "the warning"
grep -qx 'cutopen: cancel' t2.txt || fail "second showing"
panel=$(grep '^cutpanel ' t2.txt)
for want in CutGoBtn=er CutCloseBtn=dp CutOpenBtn=dr CutSingleBtn=dr CutHoleBtn=dr CutCoreBtn=dr Op1Btn=dr \
            Op2Btn=dr CutExitBtn=dr LocalPosBtn=er files=e; do
  [[ " $panel " == *" $want "* ]] || fail "cutpanel lacks $want: $panel"
done

[ "$failures" -eq 0 ] && echo "zrcmd wire-cut job: all checks passed"
exit "$failures"
