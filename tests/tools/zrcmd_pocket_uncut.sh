#!/usr/bin/env bash
# What zigzag and contour-parallel pockets leave uncut, milled from the command line:
#   zrcmd_pocket_uncut.sh ZRCMD
# (ZRCAD_POCKET_UNCUT_SEED and ZRCAD_POCKET_UNCUT_COUNT, default 117 and 30, choose the seeded
# cases.) Rectangles, random star polygons and outlines with square and round islands, turned
# through many angles, each pocket through zrcmd and LinuxCNC's rs274 and measured by
# pocket_uncut.py: no cut nearer a wall than the tool, nothing left the tool could reach thicker
# than the crests between neighbouring passes.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_pocket_uncut.sh ZRCMD}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/milltest_env.sh"

/usr/bin/python3 "$here/pocket_uncut.py" make "${ZRCAD_POCKET_UNCUT_SEED:-117}" "${ZRCAD_POCKET_UNCUT_COUNT:-30}" "$J"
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
PYTHONPATH="$here" /usr/bin/python3 "$here/pocket_uncut.py" check "$J" $(grep -v '^FAIL' "$work/ran.txt") || fail "material left"

[ "$failures" -eq 0 ] && echo "zrcmd_pocket_uncut: all passed"
exit $((failures > 0))
