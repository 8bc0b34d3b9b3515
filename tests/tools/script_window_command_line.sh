#!/usr/bin/env bash
# The user dialog through zrscript and the sibling programs and information boxes through zrcmd:
# script_window_command_line.sh ZRSCRIPT ZRCMD FIXTURES
set -uo pipefail
zrscript=${1:?usage: script_window_command_line.sh ZRSCRIPT ZRCMD FIXTURES}
zrcmd=${2:?usage: script_window_command_line.sh ZRSCRIPT ZRCMD FIXTURES}
fixtures=${3:?usage: script_window_command_line.sh ZRSCRIPT ZRCMD FIXTURES}
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
unset ZRCAD_CONFIG
export ZRCAD_HOME=$T/h TMPDIR=$T
cd "$T"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# 1. A user dialog answered twice: OK with a typed value and a check, then Cancel.
"$zrscript" "$fixtures/dialog.pas" --events "$fixtures/dialog.events" > t.txt || fail "dialog.pas exits $?"
cat > want.txt <<'WANT'
dialog: ＺＲＣＡＤスクリプター　寸法 300x200
label 1 8 24 40 16 半径
edit 3 60 24 50 21 0
check 1 8 60 45 off ab寸
ok 100 168
cancel 200 168
-> ok
writeln: 12.5 .
writeln: on
dialog: ＺＲＣＡＤスクリプター　寸法 300x200
label 1 8 24 40 16 半径
edit 3 60 24 50 21 12.5
check 1 8 60 45 on ab寸
ok 100 168
cancel 200 168
-> cancel
writeln: 12.5
end: normal
WANT
grep -v '^status: \|^journal: \|^prompt: ' t.txt | diff want.txt - || fail "dialog transcript"
# A dialog with no answer left is a fault of the events file; a bad answer line is refused.
"$zrscript" "$fixtures/dialog.pas" > t.txt 2> err.txt
[ $? -eq 1 ] && grep -q 'no dialog answer left' err.txt || fail "a dialog without an answer: $(cat err.txt)"
printf 'dialog ok edit 21 x\n' > bad.events
"$zrscript" "$fixtures/dialog.pas" --events bad.events > t.txt 2> err.txt
[ $? -eq 1 ] && grep -q '^zrscript: 1: ' err.txt || fail "edit 21 accepted: $(cat err.txt)"

# 2. The viewer: started from the configured folder, or the warning.
mkdir -p zv
printf '#!/bin/sh\ntouch "%s/zv/started"\n' "$T" > zv/ZeRaze.exe
chmod +x zv/ZeRaze.exe
printf '[FOLDER]\r\nZeRazeFolder=%s/zv\r\n' "$T" > zr.ini
echo 'press ZERAZE' > viewer.zr
ZRCAD_CONFIG=$T/zr.ini "$zrcmd" viewer.zr out.DG4 > t.txt || fail "press ZERAZE exits $?"
grep -qx "start: $T/zv/ZeRaze.exe" t.txt || fail "viewer start line: $(cat t.txt)"
for _ in $(seq 50); do [ -e zv/started ] && break; sleep 0.1; done
[ -e zv/started ] || fail "the viewer did not start"
"$zrcmd" viewer.zr out.DG4 > t.txt || fail "press ZERAZE without the setting exits $?"
grep -qxF 'warning: ＺＲビュワが設定されていません。\n環境設定のＺＲビュワ フォルダを確認して下さい。' t.txt \
    || fail "not-configured warning: $(cat t.txt)"
grep -q '^start:' t.txt && fail "started without the setting"

# 3. The run status of a drawing with one line.
printf 'add line 0 0 10 0\npress RunEnv\n' > env.zr
"$zrcmd" env.zr out.DG4 > t.txt || fail "press RunEnv exits $?"
grep -qxF 'box: 稼動状況\n\nGetMemory : 32000\r\nGetString : 9599\r\nUseMemory : 1\r\nUseStrings : 0\r\nUndo : 0\r\nUndoMax : 0\r\nRedo : 0\r\nRedoMax : 0\r\n' t.txt \
    || fail "run status: $(cat t.txt)"
echo 'press SystemEnv' > sys.zr
"$zrcmd" sys.zr out.DG4 > t.txt || fail "press SystemEnv exits $?"
grep -q '^box: システム情報\\n\\nコンピューター名 : ' t.txt || fail "system information: $(cat t.txt)"

# 4. The print program on a paper-3 portrait page: the plot file written first, then the program
#    started with it, the paper switch and /P for immediate printing; without a plotter
#    definition the plot file fails and nothing is started.
mkdir -p pp
printf '#!/bin/sh\necho "$@" >> "%s/pp/args"\n' "$T" > pp/DEDIZAZ.EXE
chmod +x pp/DEDIZAZ.EXE
printf '[FOLDER]\r\nDeDizazFolder=%s/pp\r\n' "$T" > zp.ini
printf 'add line 0 0 10 0\npage-record 3 1 0 0 1 1\npress DEDIZAZD\n' > print.zr
ZRCAD_CONFIG=$T/zp.ini "$zrcmd" print.zr out.DG4 > t.txt || fail "press DEDIZAZD without a plotter exits $?"
grep -q '^start:' t.txt && fail "started after the plot file failed: $(cat t.txt)"
mkdir -p "$ZRCAD_HOME/PLOTTER"
cp "$fixtures/../plotter/HPGL.PLT" "$ZRCAD_HOME/PLOTTER/"
printf '[PLOTTER]\r\nPlotterFile=HPGL.PLT\r\n[FOLDER]\r\nDeDizazFolder=%s/pp\r\n' "$T" > zp.ini
printf 'press DEDIZAZ\n' >> print.zr
ZRCAD_CONFIG=$T/zp.ini "$zrcmd" print.zr out.DG4 > t.txt || fail "press DEDIZAZD exits $?"
plot=$ZRCAD_HOME/HPGL/DEDIZAZ.GL
grep -qxF "start: $T/pp/DEDIZAZ.EXE $plot /A3R /P" t.txt || fail "DEDIZAZD start line: $(cat t.txt)"
grep -qxF "start: $T/pp/DEDIZAZ.EXE $plot /A3R" t.txt || fail "DEDIZAZ start line: $(cat t.txt)"
grep -q '^PU' "$plot" || fail "no plot file"
for _ in $(seq 50); do [ "$(wc -l < pp/args 2>/dev/null)" = 2 ] && break; sleep 0.1; done
grep -qxF "$plot /A3R /P" pp/args || fail "the print program's arguments: $(cat pp/args)"

# 5. Under a data root whose name is not UTF-8 (Shift-JIS "図面"): the user dialog's picture is
#    found, and the print program is given its file's path as the file system's bytes. A picture
#    that is a FIFO is refused at once as a file that cannot be read.
sj=$T/$'\x90\x7d\x96\xca'
mkdir -p "$sj/SCRIPT" "$sj/PLOTTER" pp2
# A picture of 1 x 1 pixel (BMP, 24 bits).
printf 'BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0\0\0\0\0\x04\0\0\0\x13\x0b\0\0\x13\x0b\0\0\0\0\0\0\0\0\0\0\0\0\xff\0' > "$sj/SCRIPT/P.bmp"
printf "begin AddImage(5, 6, 'P.bmp'); ShowDlg(300, 200, 'p') end.\n" > pic.pas
echo 'dialog ok' > pic.events
ZRCAD_HOME=$sj "$zrscript" pic.pas --events pic.events > t.txt 2>&1 || fail "the picture under the Shift-JIS root: $(cat t.txt)"
grep -qxF "image 1 5 6 $sj/SCRIPT/P.bmp" t.txt || fail "the picture under the Shift-JIS root was not shown: $(cat t.txt)"
mkfifo "$sj/SCRIPT/F.bmp"
printf "begin AddImage(5, 6, 'F.bmp'); Writeln('after') end.\n" > fifo.pas
ZRCAD_HOME=$sj timeout 20 "$zrscript" fifo.pas > t.txt 2>&1
[ $? -ne 124 ] || fail "the picture FIFO held zrscript"
grep -q "^status: 画像を読み込めません: .*/SCRIPT/F.bmp" t.txt || fail "the picture FIFO's message: $(cat t.txt)"
grep -q '^writeln: after' t.txt && fail "the run went on after the picture FIFO"
cp "$fixtures/../plotter/HPGL.PLT" "$sj/PLOTTER/"
printf '#!/bin/sh\nif [ -f "$1" ]; then printf "%%s\\n" "$1" > "%s/pp2/got"; else echo "missing $1" > "%s/pp2/got"; fi\n' "$T" "$T" > pp2/DEDIZAZ.EXE
chmod +x pp2/DEDIZAZ.EXE
printf '[PLOTTER]\r\nPlotterFile=HPGL.PLT\r\n[FOLDER]\r\nDeDizazFolder=%s/pp2\r\n' "$T" > zp2.ini
printf 'add line 0 0 10 0\npress DEDIZAZ\n' > print2.zr
ZRCAD_HOME=$sj ZRCAD_CONFIG=$T/zp2.ini "$zrcmd" print2.zr out.DG4 > t.txt || fail "press DEDIZAZ under the Shift-JIS root exits $?"
for _ in $(seq 50); do [ -s pp2/got ] && break; sleep 0.1; done
case $(cat pp2/got 2>/dev/null) in
"$sj"/HPGL/*) ;;
*) fail "the print program under the Shift-JIS root was given: $(cat pp2/got 2>/dev/null) ($(cat t.txt))" ;;
esac

[ $failures -eq 0 ] && echo "all script window command-line checks passed"
exit $((failures > 0))
