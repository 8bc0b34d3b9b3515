#!/usr/bin/env bash
# Notes, arrows and balloons from the command line: zrcmd_notes.sh ZRCMD ZRDG
# A note, a leader note, an arrow and a balloon made, one note's text changed through the input
# box and undone; then an arrowhead moved and a balloon's diameter changed. The transcripts, the
# entity lists and the texts zrdg finds in the drawing written.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_notes.sh ZRCMD ZRDG}
zrdg=${2:?usage: zrcmd_notes.sh ZRCMD ZRDG}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/cmdtest_env.sh"
# the line numbers of the lines of file $1 equal to each further argument, in that order
in_order() {
    local file=$1 at=0 n
    shift
    for line in "$@"; do
        n=$(tail -n +$((at + 1)) "$file" | grep -nxF -m1 -- "$line" | cut -d: -f1)
        [ -n "$n" ] || return 1
        at=$((at + n))
    done
}

# 1. Create, change, undo.
cat > c1.zrc <<'SCRIPT'
view 10 0 1
add line 0 0 10 10
add circle 0 0 5
start 0x0500
rclick 20 10
type ABC
start 0x0502
pick 0 2 6
rclick 25 15
type XY
start 0x0503
pick 1 0 8
rclick 30 20
start 0x0506
rclick 0 -20
rclick 10 -20
type 12
type 7
start 0x0509
box-text DEF
pick 2 20 10
list
undo
list
SCRIPT
"$zrcmd" c1.zrc out.DG4 > c1.txt || fail "script 1 exits $?"
! grep -q '^warning:\|^beep' c1.txt || fail "1: a warning or beep: $(grep '^warning:\|^beep' c1.txt)"
in_order c1.txt 'prompt: 更新文字を入力してください。' 'input-box: ABC' 'prompt: 文字変更注記を選択してください。' ||
    fail "1: the text change's box"
cat > c1.expected <<'END'
list 6 4
0 1 0 0 0 - 0 0 10 10
1 2 0 0 0 - 0 0 5 0 6.283185307179586
2 32 0 0 0 - 20 10 0 3.2 "DEF"
3 33 0 0 0 - 25 15 4 4 "XY"
4 34 0 0 0 - 30 20 0 5
5 37 0 0 0 - 10 -20 0 -20 6 "7" -
list 6 4
0 1 0 0 0 - 0 0 10 10
1 2 0 0 0 - 0 0 5 0 6.283185307179586
2 32 0 0 0 - 20 10 0 3.2 "ABC"
3 33 0 0 0 - 25 15 4 4 "XY"
4 34 0 0 0 - 30 20 0 5
5 37 0 0 0 - 10 -20 0 -20 6 "7" -
END
lists=$(grep -v '^prompt:' c1.txt | tail -n 14)
[ "$lists" = "$(cat c1.expected)" ] || fail "1: lists $lists"
texts=$("$zrdg" dump out.DG4 | python3 -c "import json,sys; print([e['texts'] for e in json.load(sys.stdin)['entities'] if e['header'] & 255 >= 32])")
[ "$texts" = "[['414243'], ['5859'], [], ['37', None]]" ] || fail "1: texts in the file $texts"

# 2. Move an arrowhead (refused onto the bend, taken onto the end point), change a diameter.
cat > c2.zrc <<'SCRIPT'
view 0 0 1
add raw 35 0000f0410000a0410000000000000000000020410000000000000000000000000000000000000000000000000000000000000000000000000000000000000000
add raw 37 000048420000000000002042000000000000a040ffffffffffffffff000000000000000000000000000000000000000000000000000000000000000000000000
start 0x0508
pick 0 0 0
rclick 10 0
rclick 30 20
start 0x0507
pick 1 50 0
type 0.04
type 300
list
SCRIPT
"$zrcmd" c2.zrc out2.DG4 > c2.txt || fail "script 2 exits $?"
in_order c2.txt 'prompt: 移動する矢印を選択してください。' 'pointer: 500 350' 'prompt: 移動先を入力してください。' 'beep' \
    'prompt: 移動する矢印を選択してください。' 'prompt: 直径変更バルーンを選択してください。' \
    'prompt: バルーン直径を入力して下さい。' 'warning: バルーン直径が範囲外\n（３００以内）' \
    'prompt: 直径変更バルーンを選択してください。' 'list 2 0' '0 35 0 0 0 - 30 20 30 20 10 0' '1 37 0 0 0 - 50 0 40 0 150 - -' ||
    fail "2: transcript $(cat c2.txt)"

# 3. A box a command opens with no answer queued ends the script.
cat > c3.zrc <<'SCRIPT'
add note 0 0 0 3.2 A
start 0x0509
pick 0 0 0
SCRIPT
"$zrcmd" c3.zrc out3.DG4 > c3.txt 2> c3.err && fail "3: exits 0 without an answer for the box"
grep -q 'empty answer queue' c3.err || fail "3: message $(cat c3.err)"

[ "$failures" -eq 0 ] && echo "all passed"
exit "$failures"
