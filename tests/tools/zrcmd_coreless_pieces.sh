#!/usr/bin/env bash
# What coreless passes leave, cut from the command line: zrcmd_coreless_pieces.sh ZRCMD
# (ZRCAD_CORELESS_PIECES_SEED and ZRCAD_CORELESS_PIECES_COUNT, default 117 and 30, choose the
# seeded cases.) Cores of rectangles, stars, dumbbells, plates with a bite and circles, turned, from
# start points at the middle and off it, each through zrcmd and LinuxCNC's rs274 and measured by
# coreless_pieces.py: no piece falls out and none stays joined to the wall beyond the allowance but
# where the README says so.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_coreless_pieces.sh ZRCMD}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/milltest_env.sh"
/usr/bin/python3 "$here/wiretest_post.py" "$ZRCAD_HOME/POST/TEST.CUT"

/usr/bin/python3 "$here/coreless_pieces.py" make "${ZRCAD_CORELESS_PIECES_SEED:-117}" "${ZRCAD_CORELESS_PIECES_COUNT:-30}" "$J"
run_case() { # NAME: the program and its canonical moves in $J/NAME; "NAME" printed when both came
  local name=$1 d=$J/$1
  (cd "$d" && "$zrcmd" "$J/$name.zrc" "$name.DG4" > t.txt 2> err.txt) || { echo "FAIL: $name: zrcmd exits $?"; return; }
  if grep -qE '^(warning|beep)' "$d/t.txt"; then echo "FAIL: $name: $(grep -E '^(warning|beep)' "$d/t.txt" | head -1)"; return; fi
  [ -f "$d/$name.NC" ] || { echo "FAIL: $name: no program"; return; }
  (cd "$d" && HOME="$d" command rs274 -t "$J/tool.tbl" -g "$name.NC" canon.txt > rs274.txt 2>&1) ||
    { echo "FAIL: $name: rs274 refuses: $(tail -n 1 "$d/rs274.txt")"; return; }
  echo "$name"
}
export -f run_case
export zrcmd J work
ls "$J"/*.zrc | xargs -n1 basename | sed 's/\.zrc$//' | xargs -P 2 -I{} bash -c 'run_case {}' > "$work/ran.txt"
grep '^FAIL' "$work/ran.txt" && failures=$((failures + $(grep -c '^FAIL' "$work/ran.txt")))
# shellcheck disable=SC2046
PYTHONPATH="$here" /usr/bin/python3 "$here/coreless_pieces.py" check "$J" $(grep -v '^FAIL' "$work/ran.txt") || fail "pieces left"

[ "$failures" -eq 0 ] && echo "zrcmd_coreless_pieces: all passed"
exit $((failures > 0))
