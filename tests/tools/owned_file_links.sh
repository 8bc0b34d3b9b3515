#!/usr/bin/env bash
# A symbolic link planted at every file the program owns (the journals, the claim and folder locks,
# the NC lines, track and passes of wire and milling jobs, the temporary store, the print file, the
# automatic backup) leaves the file it names untouched, whichever writer reaches it; the link itself
# is replaced and the work goes on. A link made by another user (run as root) is no different, and
# a file the user names in a save still follows its link: owned_file_links.sh ZRCMD
set -uo pipefail
zrcmd=${1:?usage: owned_file_links.sh ZRCMD}
here=$(cd "$(dirname "$0")" && pwd)
fixtures=$(cd "$here/../fixtures" && pwd)
source "$here/cmdtest_env.sh"
source "$here/pair_save_env.sh"
/usr/bin/python3 "$here/miltest_post.py" "$ZRCAD_HOME/POST/MILTEST.MIL" || fail "the milling post"

# The print program copies its file; the plotter is an HP-GL one; a backup after 64 events.
mkdir -p pp "$ZRCAD_HOME/PLOTTER"
cp "$fixtures/plotter/HPGL.PLT" "$ZRCAD_HOME/PLOTTER/"
printf '#!/bin/sh\ncp "$1" "%s/pp/printed"\n' "$work" > pp/DEDIZAZ.EXE
chmod +x pp/DEDIZAZ.EXE
printf '[CONFIG]\r\nAutoSave=64\r\n[PLOTTER]\r\nPlotterFile=HPGL.PLT\r\n[FOLDER]\r\nDeDizazFolder=%s/pp\r\n' "$work" > zrcad.ini
export ZRCAD_CONFIG=$work/zrcad.ini

# Every name the program owns, each a link to a file of its own that must stay as it is.
mkdir -p targets "$ZRCAD_HOME/WORK" "$ZRCAD_HOME/HPGL" "$ZRCAD_HOME/DRAW/BACKUP"
owned=(WORK/UNDO.DAT WORK/REDO.DAT WORK/.zrcad.lck WORK/NCDATA.OUT WORK/NCDATA2.OUT WORK/CTPT.DAT
       WORK/NCDATA.BIN 'WORK/NCDATA.$$1' 'WORK/NCDATA.$$2' WORK/WORP.ZR4 WORK/PLOT.OUT HPGL/DEDIZAZ.GL HPGL/.zrcad.lck
       DRAW/BACKUP/UNTITLE1.DG4 DRAW/BACKUP/.zrcad.lck)
plant() {
  local i=0
  for name in "${owned[@]}"; do
    i=$((i + 1))
    rm -f "$ZRCAD_HOME/$name"
    printf 'keep %s\n' "$name" > "targets/$i"
    ln -s "$work/targets/$i" "$ZRCAD_HOME/$name"
  done
  # One link leads nowhere: nothing is made where it points.
  rm -f "$ZRCAD_HOME/WORK/CTPT.DAT"
  ln -s "$work/targets/none" "$ZRCAD_HOME/WORK/CTPT.DAT"
  rm -f "$work/nc/.zrcad.lck"
  ln -s "$work/targets/nc" "$work/nc/.zrcad.lck"
  printf 'keep nc\n' > targets/nc
  if [ "$(id -u)" -eq 0 ] && getent passwd nobody > /dev/null && getent group nogroup > /dev/null; then
    # Links of another user in a folder of a group both share.
    chown -h nobody:nogroup "$ZRCAD_HOME/WORK/UNDO.DAT" "$ZRCAD_HOME/WORK/NCDATA.OUT" "$ZRCAD_HOME/HPGL/DEDIZAZ.GL"
    chgrp nogroup "$ZRCAD_HOME/WORK" && chmod 2775 "$ZRCAD_HOME/WORK"
  fi
}
untouched() {
  local i=0
  for name in "${owned[@]}"; do
    i=$((i + 1))
    [ "$(cat "targets/$i")" = "keep $name" ] || fail "$1: the target of $name changed: $(head -c 80 "targets/$i" | cat -A)"
  done
  [ "$(cat targets/nc)" = "keep nc" ] || fail "$1: the target of nc/.zrcad.lck changed"
  [ ! -e targets/none ] || fail "$1: the dangling link's target was made"
}
# run NAME: runs NAME.zrc after planting the links; the run must end well.
run() {
  plant
  "$zrcmd" "$1.zrc" "$1.DG4" > "$1.txt" 2>&1 || fail "$1 exits $?: $(tail -n 3 "$1.txt")"
  untouched "$1"
}
# The link at a name the run wrote is gone (a file of the program's stands there, or none once the
# run has removed its file).
replaced() { [ ! -L "$ZRCAD_HOME/$1" ] || fail "$2: $1 is still a link"; }

# 1. A wire job with a cut-off program: the journals, the NC lines, the track, the claim; the pair
#    is saved into a folder whose lock file is a link.
job 20 30
mv job.zrc wire.zrc
run wire
cuts nc/PART.NC | grep -q 'X30.0Y0.0' && [ "$(cuts nc/PART.NC)" = "$(cuts nc/PART2.NC)" ] || fail "wire: the programs: $(cuts nc/PART.NC) / $(cuts nc/PART2.NC)"
for name in WORK/NCDATA.OUT WORK/NCDATA2.OUT WORK/CTPT.DAT WORK/UNDO.DAT WORK/REDO.DAT; do replaced "$name" wire; done
[ ! -L nc/.zrcad.lck ] || fail "wire: the folder lock is still a link"

# 2. A coreless square: its passes.
printf 'view 0 0 2\nadd line -10 -10 10 -10\nadd line 10 -10 10 10\nadd line 10 10 -10 10\nadd line -10 10 -10 -10\ncutopen TEST.CUT 1\npress CutGoBtn\nrclick 0 0\npress CutCoreBtn\ntype 3\ntype 0.5\ntype 0.1\npick 0 0 -10\nrclick 0 0\npress CutExitBtn\nfile %s\n' \
  "$work/nc/CORE.NC" > core.zrc
run core
grep -q 'G01' nc/CORE.NC || fail "core: the program: $(head -c 300 nc/CORE.NC)"
replaced WORK/NCDATA.BIN core

# 3. A milling job: its two passes beside the program.
cat > mill.zrc <<EOF
add line 0 0 60 0
add line 60 0 60 40
add line 60 40 0 40
add line 0 40 0 0
millopen MILTEST.MIL 1 20
press MillGoBtn
rclick 0 0
start 0x0a03
type 1
millinfo ok
type 4
pick 3 0 20
rclick 2 20
pick 3 0 20
rclick 10 20
press MillExitBtn
file $work/nc/MILL.NC
EOF
run mill
grep -q 'M30' nc/MILL.NC || fail "mill: no program: $(tail -n 3 mill.txt)"
for name in 'WORK/NCDATA.$$1' 'WORK/NCDATA.$$2'; do replaced "$name" mill; done

# 4. The temporary store, the print file, the plotter's file (its port cannot be opened) and the
#    automatic backup (65 events of one window).
{ printf 'add line 10 10 20 10\nstart 0x0702\npick 0 15 10\npress TrapSaveBtn\nrclick 10 10\npress DEDIZAZ\n'
  printf 'set CommPort 3\nanswer ok\npress PlotBtn\nwait-plot 30\nstart 0x0100\n'
  for i in $(seq 70); do printf 'rclick %s 0\n' "$i"; done; } > store.zrc
ZRCAD_COM3=/nonexistent run store
grep -q 'warning: コミニュケーションポート初期化失敗' store.txt || fail "store: the plot did not run: $(cat store.txt)"
for name in WORK/WORP.ZR4 WORK/PLOT.OUT HPGL/DEDIZAZ.GL DRAW/BACKUP/UNTITLE1.DG4; do replaced "$name" store; done
for _ in $(seq 50); do [ -s pp/printed ] && break; sleep 0.1; done
grep -q '^IN;\|PU' pp/printed || fail "store: the print program got no plot: $(head -c 80 pp/printed 2>/dev/null)"

# 5. The claim file is a link: the program claims the folder in a file of its own; and a drawing the
#    user saves through a link: the link stays and the file it names is saved.
printf 'keep claim\n' > targets/claim
rm -f "$ZRCAD_HOME/WORK/ZRCAD.LCK"
ln -s "$work/targets/claim" "$ZRCAD_HOME/WORK/ZRCAD.LCK"
printf 'old\n' > targets/mine.DG4
ln -s "$work/targets/mine.DG4" mine.DG4
printf 'add line 0 0 5 5\njournal\n' > mine.zrc
"$zrcmd" mine.zrc mine.DG4 > mine.txt 2>&1 || fail "mine exits $?"
[ "$(cat targets/claim)" = "keep claim" ] || fail "mine: the target of the claim file changed"
replaced WORK/ZRCAD.LCK mine
[ -z "$(ls "$ZRCAD_HOME/WORK" | grep '\.1\.')" ] || fail "mine: the claim was not taken: $(ls "$ZRCAD_HOME/WORK")"
[ -L mine.DG4 ] && [ "$(head -c 4 targets/mine.DG4)" != "old" ] || fail "mine: the user's link was not followed"

[ "$failures" -eq 0 ] && echo "links at the program's own files: all checks passed"
exit "$((failures > 0))"
