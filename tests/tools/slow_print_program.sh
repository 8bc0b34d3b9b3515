#!/usr/bin/env bash
# Programs that each print a drawing and end at once, while their print programs are still slow to
# read their files: no program takes the number of a print file a print program still holds, so
# each print program prints its own drawing. slow_print_program.sh ZRCMD
set -uo pipefail
zrcmd=${1:?usage: slow_print_program.sh ZRCMD}
here=$(cd "$(dirname "$0")" && pwd)
fixtures=$(cd "$here/../fixtures" && pwd)
source "$here/cmdtest_env.sh"
mkdir -p pp "$ZRCAD_HOME/PLOTTER"
cp "$fixtures/plotter/HPGL.PLT" "$ZRCAD_HOME/PLOTTER/"
# The print program reads its file two seconds after its start.
printf '#!/bin/sh\nsleep 2\ncp "$1" "$(mktemp "%s/pp/printed.XXXXXX")"\n' "$work" > pp/DEDIZAZ.EXE
chmod +x pp/DEDIZAZ.EXE
printf '[PLOTTER]\r\nPlotterFile=HPGL.PLT\r\n[FOLDER]\r\nDeDizazFolder=%s/pp\r\n' "$work" > zp.ini
export ZRCAD_CONFIG=$work/zp.ini
for size in 10 170 60; do
  printf 'add line 0 0 %s 5\npress DEDIZAZ\n' "$size" > print$size.zrc
  "$zrcmd" print$size.zrc "$work/p$size.DG4" > p$size.txt 2>&1 || fail "the print of $size exits $?: $(cat p$size.txt)"
done
for _ in $(seq 100); do [ "$(ls pp | grep -c '^printed')" -ge 3 ] && break; sleep 0.1; done
[ "$(ls pp | grep -c '^printed')" -eq 3 ] || fail "prints: $(ls pp)"
[ "$(md5sum pp/printed.* | cut -d' ' -f1 | sort -u | wc -l)" -eq 3 ] ||
  fail "the three prints are not three drawings: $(md5sum pp/printed.*); $(grep -h '^start:' p*.txt)"
[ "$failures" -eq 0 ] && echo "slow print programs: all checks passed"
exit "$((failures > 0))"
