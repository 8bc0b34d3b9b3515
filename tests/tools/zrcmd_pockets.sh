#!/usr/bin/env bash
# Pocket milling replayed from the command line: zrcmd_pockets.sh ZRCMD
# (ZRCAD_POCKETS_SEED and ZRCAD_POCKETS_COUNT, default 83 and 12, choose the seeded pockets.)
# A wall of 60 x 40 with a round island: a contour-parallel (1) or zigzag (2) pocket with tool 1,
# then compensated contour milling round the wall with tool 2; the transcript, the head and tail of
# the program byte for byte, and the program through LinuxCNC's rs274 with its cuts checked
# against the drawing (python3-shapely): tool 1 inside the pocket shrunk by its radius and the
# allowance, nothing left uncut, the levels -2 and -4 only, and for (1) every wall followed at that
# distance; tool 2 as rs274 compensates it. Then seeded pockets with islands (pocket_islands.py).
set -uo pipefail
zrcmd=${1:?usage: zrcmd_pockets.sh ZRCMD}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/milltest_env.sh"

# The transcript lines that must come, in this order (others may stand between them).
in_order() {
  /usr/bin/python3 - "$1" "$2" <<'EOF'
import sys
text = open(sys.argv[1], encoding='utf-8').read().split('\n')
want = open(sys.argv[2], encoding='utf-8').read().split('\n')[:-1]
k = 0
for line in text:
    if k < len(want) and line == want[k]: k += 1
sys.exit(0 if k == len(want) else 1)
EOF
}

run_pocket() { # NAME COMMAND MODE
  local name=$1 id=$2 mode=$3
  cat > "$J/$name.zrc" <<EOF
view 30 20 2
add line 0 0 60 0
add line 60 0 60 40
add line 60 40 0 40
add line 0 40 0 0
add circle 30 20 6
millopen MILTEST.MIL 1 20
press MillGoBtn
rclick 0 0
start $id
type 1
millinfo ok
type 4
pick 0 30 1
key y
pick 4 30 26
key n
pocket
rclick 10 20
start 0x0a04
type 2
millinfo ok
type 4
pick 0 15 1
rclick 15 20
camstate
press MillExitBtn
file $J/$name/PART.NC
EOF
  mkdir -p "$J/$name"
  "$zrcmd" "$J/$name.zrc" "$J/$name/out.DG4" > "$J/$name/t.txt" 2> "$J/$name/err.txt" || fail "$name: zrcmd exits $? ($(cat "$J/$name/err.txt"))"
  grep -q -e '^warning:' -e '^beep' "$J/$name/t.txt" && fail "$name: a warning or beep: $(grep -e '^warning:' -e '^beep' "$J/$name/t.txt")"
  cat > "$J/$name/want.txt" <<'EOF'
millinfo: ok 5 0.5 -4 3 2
prompt: 島残しをしますか ｙ/ｎ
prompt: 島残しをしますか ｙ/ｎ
pocket 6
1 0 0 60 0
1 60 0 60 40
1 60 40 0 40
1 0 40 0 0
3 30 20 6 0 3.141592653589793
3 30 20 6 3.141592653589793 6.283185307179586
millinfo: ok 5 0 -4 0 0
prompt: 開始点を入力して下さい
prompt: 輪郭補正付き加工要素を選択して下さい
cam 2 2 1 15 20 0 0 1
EOF
  in_order "$J/$name/t.txt" "$J/$name/want.txt" || fail "$name: transcript: $(cat "$J/$name/t.txt")"
  local nc=$J/$name/PART.NC
  [ -f "$nc" ] || { fail "$name: no program"; return; }
  head -n 14 "$nc" | cmp -s - <(printf '%s\r\n' % G21 '(POST=MILTEST.MIL FILE=PART.NC)' T01 M06 \
    T02 '' 'N0010(T01 EMR-6 H01)' G90G00X10.0Y20.0 G43Z100.0H01 S2000 M03 Z5.0 G01Z-2.0F150) ||
    fail "$name: head: $(head -n 14 "$nc")"
  tail -n 27 "$nc" | cmp -s - <(printf '%s\r\n' G00Z5.0 G00X10.0Y20.0 G00Z100.0 M05 M06 '' \
    'N0020(T02 EMF-10 H02)' G90G00X15.0Y20.0 G43Z100.0H02 S1500 M03 Z5.0 G01Z-4.0F100 \
    'G41G01X7.5Y2.01D 2F200' G03X15.0Y0.0I7.5J12.99 G01X60.0Y0.0 X60.0Y40.0 X0.0Y40.0 X0.0Y0.0 \
    X15.0Y0.0 G03X22.5Y2.01I0.0J15.0 G40G01X15.0Y20.0F200 G00Z100.0 M05 '' M30 %) ||
    fail "$name: tail: $(tail -n 27 "$nc")"
  (cd "$J" && rs274 -t tool.tbl -g "$nc" "$J/$name/canon.txt" > "$J/$name/rs274.txt" 2>&1) ||
    fail "$name: rs274: $(tail -n 3 "$J/$name/rs274.txt")"
  local verdict
  verdict=$(/usr/bin/python3 "$here/pocket_islands.py" review "$J/$name/canon.txt" "$mode" 2>&1)
  [ "$verdict" = ok ] || fail "$name: $verdict"
}

run_pocket parallel 0x0a07 parallel
run_pocket zigzag 0x0a08 zigzag

# Seeded walls with one to three round islands near the wall and one another, and the cases that
# once went wrong (pocket_islands.py):
# every contour-parallel pass through rs274 stays where the tool centre may go, reaches every
# wall and island wall, and leaves nothing uncut.
mkdir -p "$J/islands"
/usr/bin/python3 "$here/pocket_islands.py" make "${ZRCAD_POCKETS_SEED:-83}" "${ZRCAD_POCKETS_COUNT:-12}" "$J/islands"
while read -r name w h islands; do
  d=$J/islands
  "$zrcmd" "$d/$name.zrc" "$d/$name.DG4" > "$d/$name.txt" 2>&1 || { fail "$name: zrcmd exits $?"; continue; }
  grep -q -e '^warning:' -e '^beep' "$d/$name.txt" && { fail "$name: $(grep -e '^warning:' -e '^beep' "$d/$name.txt")"; continue; }
  (cd "$J" && rs274 -t tool.tbl -g "$d/$name.NC" "$d/$name.canon" > "$d/$name.rs274" 2>&1) ||
    { fail "$name: rs274: $(tail -n 3 "$d/$name.rs274")"; continue; }
  verdict=$(/usr/bin/python3 "$here/pocket_islands.py" check "$d/$name.canon" $w $h $islands 2>&1)
  [ "$verdict" = ok ] || fail "$name ($w x $h, islands $islands): $verdict"
done < "$J/islands/cases.txt"

# Round pockets whose radius passes the tool's by a hair (tool 1 of radius 3, no allowance): the
# tool fits, so the contour-parallel pocket plunges there and cuts to the end depth without passing
# the wall; the zigzag pocket cuts it as well or fails with 「パス計算に失敗しました。」, as both do
# with a hair finer than the kernel draws, and neither writes a program without a cut; a hole no
# wider than the tool is refused as too small for it.
hair_pocket() { # NAME COMMAND HAIR
  local name=$1 id=$2 hair=$3 d=$J/hair r
  r=$(/usr/bin/python3 -c "print(3 + $hair)")
  mkdir -p "$d"
  printf '%s\n' 'view 30 20 2' "add circle 30 20 $r" 'millopen MILTEST.MIL 1 20' 'press MillGoBtn' 'rclick 0 0' \
    "start $id" 'type 1' 'millinfo EditThick=0 ok' 'type 4' "pick 0 $(/usr/bin/python3 -c "print(30 + $r)") 20" 'key n' \
    pocket 'rclick 30 20' 'press MillExitBtn' "file $d/$name.NC" > "$d/$name.zrc"
  "$zrcmd" "$d/$name.zrc" "$d/$name.DG4" > "$d/$name.txt" 2>&1 || { fail "$name: zrcmd exits $?"; return; }
  local warning verdict
  warning=$(grep -e '^warning:' -e '^beep' "$d/$name.txt")
  if ! /usr/bin/python3 -c "import sys; sys.exit(0 if $hair > 0 else 1)"; then
    [ "$warning" = 'warning: 輪郭に対して工具径が大きすぎます。' ] || fail "$name: ${warning:-no refusal}"
    return
  fi
  # The zigzag pocket, and a hair within the kernel's point tolerance (1e-5), may fail.
  if [ "$warning" = 'warning: パス計算に失敗しました。' ] &&
    { [ "$id" = 0x0a08 ] || /usr/bin/python3 -c "import sys; sys.exit(0 if $hair <= 1e-5 else 1)"; }; then
    return
  fi
  [ -z "$warning" ] || { fail "$name: $warning"; return; }
  (cd "$J" && rs274 -t tool.tbl -g "$d/$name.NC" "$d/$name.canon" > "$d/$name.rs274" 2>&1) ||
    { fail "$name: rs274: $(tail -n 3 "$d/$name.rs274")"; return; }
  verdict=$(cd "$here" && /usr/bin/python3 -c '
import sys
from shapely.geometry import Point
from canon_cuts import read_cuts, close_chords
cuts, bad = read_cuts(sys.argv[1], close_chords)
hair, centre, tool = float(sys.argv[2]), Point(30, 20), cuts[1]
# The printed coordinates stray by half the last digit (0.001) in X and in Y.
far = [c for z, c in tool if centre.hausdorff_distance(c) > hair + 0.001]
deep = [c for z, c in tool if z <= -4 + 1e-9]
print("; ".join(bad) if bad else "no cut" if not tool else "past the wall: %s" % far[0] if far else
      "the end depth not reached" if not deep else "ok")' "$d/$name.canon" "$hair" 2>&1)
  [ "$verdict" = ok ] || fail "$name: $verdict"
}
for hair in 0.000005 0.0002 0.0005 0.001 0.0015 0.003; do
  hair_pocket "parallel-$hair" 0x0a07 $hair
  hair_pocket "zigzag-$hair" 0x0a08 $hair
done
hair_pocket parallel-none 0x0a07 0
hair_pocket parallel-less 0x0a07 -0.001

[ "$failures" -eq 0 ] && echo "zrcmd_pockets: all passed"
exit $(( failures > 0 ))
