#!/usr/bin/env bash
# zrscript from the command line: zrscript_command_line.sh ZRSCRIPT ZRDG FIXTURES
# Scripts that run, fail to compile or run, stop; the drawing functions' elements as the drawing
# file keeps them; the waits answered from an events file; the exit statuses and error line.
set -uo pipefail
zrscript=${1:?usage: zrscript_command_line.sh ZRSCRIPT ZRDG FIXTURES}
zrdg=${2:?usage: zrscript_command_line.sh ZRSCRIPT ZRDG FIXTURES}
fixtures=${3:?usage: zrscript_command_line.sh ZRSCRIPT ZRDG FIXTURES}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset ZRCAD_HOME ZRCAD_CONFIG
export TMPDIR=$work
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
near() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= 1e-9) }'; }

# 1. The language and the system and math functions.
"$zrscript" "$fixtures/conf.pas" > t.txt || fail "conf.pas exits $?"
grep '^writeln: ' t.txt | sed 's/^writeln: //' > got.txt
cat > want.txt <<'WANT'
-3 -1 1
3.5 0.333333333333333 0.3 1E20 1E-6
7 B 寸 6 0 Cツ
10 3628800
short
[   42|2.000|   -3.14|1.235E+003]
2 4 -2 -2
0.5 45 270
1357 twelve 9
-1 4.5 0
WANT
diff want.txt got.txt || fail "conf.pas lines"
grep -qx 'end: normal' t.txt && grep -qx 'status: 正常終了' t.txt || fail "conf.pas end"

# 2. Errors, with their code, line and column; the statement limit.
check_error() { # TEXT EXPECTED-END-LINE
    printf '%b' "$1" > e.pas
    "$zrscript" e.pas > t.txt
    local rc=$?
    [ $rc -eq 2 ] || fail "'$1' exits $rc"
    grep -qx "$2" t.txt || fail "'$1': $(grep '^end:' t.txt)"
}
check_error 'begin x := 1 end.' 'end: error 3 1:7'
grep -qx 'status: 未定義の識別子: x' t.txt || fail "status of an unknown identifier"
check_error 'var i: Integer;\nbegin i := 10 div (i - i) end.' 'end: error -32765 2:15'
check_error 'uses Forms;\nbegin end.' 'end: error 1 1:6'
check_error 'var i: Integer\nbegin end.' 'end: error 5 2:1'
python3 -c "print('begin '*1001 + 'end '*1001 + '.')" > deep.pas
"$zrscript" deep.pas > t.txt; [ $? -eq 2 ] && grep -qx 'end: error -32758 1:6001' t.txt || fail "1001 nested blocks"
python3 -c "print('begin '*1000 + 'end '*1000 + '.')" > deep.pas
"$zrscript" deep.pas > t.txt && grep -qx 'end: normal' t.txt || fail "1000 nested blocks"
printf 'begin while True do ; end.' > loop.pas
"$zrscript" loop.pas --stop-after 1000 > t.txt || fail "stopped loop exits $?"
grep -qx 'stop: after 1000 statements' t.txt && grep -qx 'end: stopped' t.txt || fail "statement limit"

# 3. The drawing functions: rotation, arcs, dimensions, refused text; the file keeps them.
"$zrscript" "$fixtures/drawing_calls.pas" --out d.DG4 --list > t.txt || fail "drawing calls exit $?"
grep '^writeln: ' t.txt | sed 's/^writeln: //' | tr '\n' '|' > got.txt
[ "$(cat got.txt)" = "-1|-10.000000 10.000000|3|-1|" ] || fail "drawing lines: $(cat got.txt)"
grep -qx 'journal: 1 5' t.txt || fail "journal: $(grep journal t.txt)"
grep -qx 'list 5 2' t.txt || fail "list header"
grep -qx '1 3 0 0 0 - 0 0 5 1.5707963267948966 3.141592653589793' t.txt || fail "rotated arc"
read -r -a arc < <(grep '^3 3 0 0 0 - ' t.txt)
near "${arc[9]}" -0.174532925199433 && near "${arc[10]}" 0.174532925199433 || fail "arc after AnglCheck: ${arc[*]}"
read -r -a line < <(grep '^0 1 0 0 0 - ' t.txt)
near "${line[6]}" 0 && near "${line[7]}" 10 && near "${line[8]}" 0 && near "${line[9]}" 20 || fail "rotated line: ${line[*]}"
h='000070410000a04000002041000000000000a04100000000000000000000803f000000000000244000000000ffffffffffffffff'
grep -qx "2 16 0 0 0 - $h \"10\" - -" t.txt || fail "horizontal dimension"
d='000070410000a04100000000000000000000f04100002042cdcc4cbf9a99193f000000000000494001000000ffffffffffffffff'
grep -qx "4 16 0 0 0 - $d \"50\" - -" t.txt || fail "distance dimension"
"$zrdg" dump d.DG4 > dump.txt || fail "zrdg dump"
grep -q "\"body\":\"$h" dump.txt && grep -q "\"body\":\"$d" dump.txt || fail "dimension bodies in the file"

# 4. Waits answered from an events file; the stop takes the next statement.
"$zrscript" "$fixtures/interaction.pas" --events "$fixtures/interaction.events" > t.txt || fail "interaction exits $?"
grep '^writeln: ' t.txt | sed 's/^writeln: //' | tr '\n' '|' > got.txt
[ "$(cat got.txt)" = "100 0|1 2 10|3 1|1 4 360|no 0|" ] || fail "interaction lines: $(cat got.txt)"
grep -qx 'query: ＺＲＣＡＤスクリプター | 数 -> =12x' t.txt || fail "InputInt's question"
[ "$(grep -c '^wait: GetPos 0x3f 0xe$' t.txt)" -eq 2 ] || fail "GetPos waits"
grep -qx 'end: stopped' t.txt && grep -qx 'journal: 1 2' t.txt || fail "interaction end"

# 5. Failures: exit 1, one error line, the output drawing untouched.
echo keep > out.DG4
printf 'var x, y: Double; begin GetPos(x, y) end.' > pos.pas
printf 'answer yes\npick 0 0 0\n' > bad.events
"$zrscript" pos.pas --events bad.events --out out.DG4 > /dev/null 2> err.txt
[ $? -eq 1 ] && grep -q '^zrscript: 2: pick: no slot 0' err.txt || fail "bad event: $(cat err.txt)"
printf 'answer yes\nfrobnicate 1\n' > bad.events
"$zrscript" pos.pas --events bad.events --out out.DG4 > /dev/null 2> err.txt
[ $? -eq 1 ] && grep -q '^zrscript: 2: unknown directive frobnicate' err.txt || fail "bad line: $(cat err.txt)"
printf 'begin if MsgBox(%s) then Writeln(%s) end.' "'q'" "'y'" > ask.pas
"$zrscript" ask.pas --out out.DG4 > /dev/null 2> err.txt
[ $? -eq 1 ] && grep -q '^zrscript: 0: ' err.txt || fail "unanswered question: $(cat err.txt)"
"$zrscript" missing.pas --out out.DG4 > /dev/null 2> err.txt
[ $? -eq 1 ] && grep -q '^zrscript: 0: cannot read the script' err.txt || fail "missing script"
"$zrscript" > /dev/null 2> err.txt; [ $? -eq 1 ] && grep -q '^zrscript: 0: usage' err.txt || fail "usage"
[ "$(cat out.DG4)" = keep ] || fail "out.DG4 was changed"

[ $failures -eq 0 ] && echo "all passed"
exit $failures
