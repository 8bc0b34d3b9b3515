#!/usr/bin/env bash
# A FIFO named like a drawing, a DXF, BMI, NC or DWG file is refused at once with the open-failure
# message of its reader (opening it would wait for a writer for good), and a settings file that is
# a FIFO is passed over: fifo_named_files.sh ZRCMD
set -uo pipefail
zrcmd=${1:?usage: fifo_named_files.sh ZRCMD}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/cmdtest_env.sh"

# Every run gets 20 s; a run that is still waiting then was blocked on the FIFO.
run() { timeout 20 "$zrcmd" "$@"; }

mkfifo PART.DG4
: > empty.zrc
run --in PART.DG4 empty.zrc out.DG4 > t.txt 2> err.txt
status=$?
[ "$status" -ne 124 ] || fail "the drawing FIFO held zrcmd"
grep -qx 'warning: PART.DG4 が開けません' t.txt || fail "the drawing's message: $(cat t.txt err.txt)"

while read -r format message; do
  mkfifo "PART.$format"
  echo "import $format PART.$format" > import.zrc
  run import.zrc out.DG4 > t.txt 2>&1
  [ $? -ne 124 ] || fail "the $format FIFO held zrcmd"
  grep -qx "warning: $message" t.txt || fail "the $format message: $(cat t.txt)"
done <<'FORMATS'
dxf ＤＸＦファイルオープンできません
bmi ＢＭＩファイルオープンできません
bmw ＢＭＩファイルオープンできません
nc ＮＣファイルオープンできません
dwg ＤＷＧファイルオープンできません
FORMATS

# A settings file that is a FIFO: the run goes on at once with every default, and the FIFO is left.
mkfifo settings.ini
echo 'add line 0 0 10 0' > line.zrc
ZRCAD_CONFIG=$work/settings.ini run line.zrc out.DG4 > t.txt 2>&1
status=$?
[ "$status" -ne 124 ] || fail "the settings FIFO held zrcmd"
[ "$status" -eq 0 ] || fail "a run with a settings FIFO ended with $status: $(cat t.txt)"
[ -p settings.ini ] || fail "the settings FIFO was replaced"

[ "$failures" -eq 0 ] && echo "FIFOs named like files: all checks passed"
exit "$failures"
