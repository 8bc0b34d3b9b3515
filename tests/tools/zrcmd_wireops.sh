#!/usr/bin/env bash
# Wire-cut operations replayed from the command line: zrcmd_wireops.sh ZRCMD ZRDG
# Each job cuts with a plain RS274 post (decimal point, I/J centres, G21, a feed rate, T1M6 for the
# compensation radius, M30); the NC programs are checked as text and run through LinuxCNC's
# interpreter rs274 with a tool of radius 1.27 mm: no error line, and the end points of its moves
# are those of the drawn contour offset by the compensation radius.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_wireops.sh ZRCMD ZRDG}
zrdg=${2:?usage: zrcmd_wireops.sh ZRCMD ZRDG}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/cmdtest_env.sh"
need_rs274

# The test post: condition 1 "wire"; block A "<SPEC>", "G21", "F100", "T1M6"; block G "M30";
# ParmOfset, ParmG92, ParmFloat, three digits; stop length 1, start angle 0, automatic holes up to
# 10, ParmApDlt 5, over-cut 0.5, coreless hole 3, step 0.5, finish 0.1.
mkdir -p "$ZRCAD_HOME/POST"
python3 "$here/wiretest_post.py" "$ZRCAD_HOME/POST/TEST.CUT"
printf 'T1 P1 D0.1 ;\n' > tool.tbl # read in inches: radius 1.27 mm

# canon NC OUT: runs the program through rs274; every output line must be a numbered canonical
# call (an error is an unnumbered line, and rs274 exits 1).
canon() {
  rs274 -t tool.tbl -g "$1" > "$2" 2> "$2.err" || { fail "rs274 refuses $1: $(grep -v '^ *[0-9]' "$2" | head -3)"; return; }
  ! grep -qv '^ *[0-9]* N' "$2" || fail "rs274 reports on $1: $(grep -v '^ *[0-9]* N' "$2" | head -3)"
}
# ends CANON KIND: the X and Y of every move of that kind, one "x y" a line.
ends() { sed -n "s/.*$2(\([^,]*\), \([^,]*\),.*/\1 \2/p" "$1"; }

# (a) a closed contour: a 40 x 20 rectangle, its bottom line picked, approach point (20, 5),
# machining origin (10, 10).
cat > a.zrc <<SCRIPT
view 20 10 2
add line 0 0 40 0
add line 40 0 40 20
add line 40 20 0 20
add line 0 20 0 0
cutopen TEST.CUT 1
press CutGoBtn
rclick 10 10
pick 0 20 0
rclick 20 5
contour
camstate
press CutExitBtn
file $work/PART.NC
SCRIPT
"$zrcmd" a.zrc a.DG4 > a.txt || fail "(a) exits $?"
! grep -qE '^(warning|beep)' a.txt || fail "(a) warns or beeps: $(grep -E '^(warning|beep)' a.txt)"
grep -qx 'cutopen: ok' a.txt || fail "(a) the dialog"
[ "$(grep '^prompt: ' a.txt | sed -n 2,4p | tr '\n' '|')" = \
  'prompt: 輪郭加工要素を選択して下さい。|prompt: 開始点を入力して下さい。|prompt: 輪郭加工要素を選択して下さい。|' ] ||
  fail "(a) prompts: $(grep '^prompt: ' a.txt | tr '\n' '|')"
printf '%s\n' 'contour 6 2 0' '1 0 -1 20 0 40 0 0' '1 1 -1 40 0 40 20 0' '1 2 -1 40 20 0 20 0' '1 3 -1 0 20 0 0 0' \
  '1 0 -1 0 0 19 0 0' '1 0 -1 19 0 20.5 0 0' | cmp -s - <(sed -n '/^contour /,+6p' a.txt) ||
  fail "(a) contour: $(sed -n '/^contour /,+6p' a.txt)"
grep -qx 'cam 1 1 0 20 5 120.5 0' a.txt || fail "(a) camstate: $(grep '^cam ' a.txt)"
printf '(FILE=PART.NC)\r\n(POST=TEST.CUT WIRE)\r\n(LENG=120.500)\r\nG21\r\nF100\r\nT1M6\r\n\r\nG92X0.0Y0.0\r\nG90G00X10.0Y-5.0\r\nG41G01X10.0Y-10.0\r\nG01X30.0Y-10.0\r\nX30.0Y10.0\r\nX-10.0Y10.0\r\nX-10.0Y-10.0\r\nX9.0Y-10.0\r\nX10.5Y-10.0\r\nG40G01X10.0Y-5.0\r\n\r\nM30\r\n' |
  cmp -s - PART.NC || fail "(a) PART.NC: $(cat -A PART.NC)"
python3 - "$ZRCAD_HOME/WORK/CTPT.DAT" <<'EOF' || fail "(a) the track file"
import struct, sys
b = open(sys.argv[1], 'rb').read()
want = [(0, 16711935, 10, 10, 20, 5), (1, 65535, 20, 5, 20, 0), (1, 16711935, 20, 0, 40, 0), (1, 16711935, 40, 0, 40, 20),
        (1, 16711935, 40, 20, 0, 20), (1, 16711935, 0, 20, 0, 0), (1, 16711935, 0, 0, 19, 0),
        (1, 16711935, 19, 0, 20.5, 0), (1, 32768, 20.5, 0, 20, 5)]
got = [struct.unpack_from('<B3xIh2x5d', b, 52 * i) for i in range(len(b) // 52)]
ok = len(b) == 52 * len(want) and all(g[2] == 0 and (g[0], g[1]) + g[3:7] == w for g, w in zip(got, want))
sys.exit(0 if ok else print(got) or 1)
EOF
"$zrdg" dump a.DG4 > a.dump || fail "(a) zrdg dump"
[ "$(grep -c '"slot":' a.dump)" -eq 4 ] && [ "$(grep -c '"slot":[0-9]*,"header":1,' a.dump)" -eq 4 ] ||
  fail "(a) the drawing holds the four lines only: $(grep '"slot":' a.dump)"

# (b) PART.NC through rs274: the rectangle (-10,-10)-(30,10) shrunk by 1.27, then the way out.
canon PART.NC b.txt
[ "$(ends b.txt STRAIGHT_TRAVERSE | tr '\n' '|')" = '10.0000 -5.0000|' ] || fail "(b) positioning"
[ "$(ends b.txt STRAIGHT_FEED | tr '\n' '|')" = \
  '11.2700 -8.7300|28.7300 -8.7300|28.7300 8.7300|-8.7300 8.7300|-8.7300 -8.7300|9.0000 -8.7300|10.5000 -8.7300|10.0000 -5.0000|' ] ||
  fail "(b) feeds: $(ends b.txt STRAIGHT_FEED | tr '\n' '|')"

# (d) circles: the single element (a circle clicked inside, then a line clicked near its second
# end), and the automatic holes (r 4 and r 5 on screen, nearest first from the origin, each from its
# centre; r 8 too large), origin (0, 0). Under compensation a circle is written in pieces of a third of a
# turn, its stop and over-cut after them.
cat > d.zrc <<SCRIPT
view 0 0 1
add circle 30 0 5
add line 40 0 50 10
add circle 10 0 4
add circle 0 30 8
cutopen TEST.CUT 1
press CutGoBtn
rclick 0 0
press CutSingleBtn
pick 0 31 0
pick 1 49 9
press CutHoleBtn
key y
camstate
press CutExitBtn
file $work/CIRC.NC
SCRIPT
"$zrcmd" d.zrc d.DG4 > d.txt || fail "(d) exits $?"
! grep -qE '^(warning|beep)' d.txt || fail "(d) warns or beeps: $(grep -E '^(warning|beep)' d.txt)"
printf '%s\r\n' 'G92X0.0Y0.0' 'G90G00X35.0Y0.0' 'G03I-5.0' '' 'G90G00X50.0Y10.0' 'G01X40.0Y0.0' '' \
  'G90G00X10.0Y0.0' 'G41G01X14.0Y0.0' 'G03X8.295Y3.619I-4.0J0.0' 'X7.453Y-3.084I1.705J-3.619' \
  'X13.876Y-0.99I2.547J3.084' 'X13.969Y0.499I-3.876J0.99' 'G40G01X10.0Y0.0' '' \
  'G90G00X30.0Y0.0' 'G41G01X35.0Y0.0' 'G03X27.794Y4.487I-5.0J0.0' 'X26.947Y-3.959I2.206J-4.487' \
  'X34.9Y-0.993I3.053J3.959' 'X34.975Y0.499I-4.9J0.993' 'G40G01X30.0Y0.0' '' 'M30' |
  cmp -s - <(sed -n '/^G92/,$p' CIRC.NC) || fail "(d) CIRC.NC: $(cat -A CIRC.NC)"
grep -qx 'cam 1 3 0 30 0 120.10[0-9]* 0 1 2' d.txt || fail "(d) camstate: $(grep '^cam ' d.txt)"
canon CIRC.NC d.canon
[ "$(grep -c ARC_FEED d.canon)" -eq 9 ] || fail "(d) arcs: $(grep ARC_FEED d.canon)"

# (c) a coreless circle: r 10 about the origin, start hole 3, step 0.5, finish 0.1, started at the
# centre: 18 rings from 1.4 out to 9.9, each entered at (rho, 0) and turned once counter-clockwise.
cat > c.zrc <<SCRIPT
view 0 0 2
add circle 0 0 10
cutopen TEST.CUT 1
press CutGoBtn
rclick 0 0
press CutCoreBtn
type 3
type 0.5
type 0.1
pick 0 10 0
rclick 0 0
press CutExitBtn
file $work/CORE.NC
SCRIPT
"$zrcmd" c.zrc c.DG4 > c.txt || fail "(c) exits $?"
! grep -qE '^(warning|beep)' c.txt || fail "(c) warns or beeps: $(grep -E '^(warning|beep)' c.txt)"
grep -qx '(LENG=0.000  )'$'\r' CORE.NC || fail "(c) the length line: $(sed -n 3p CORE.NC | cat -A)"
{ printf '%s\r\n' 'G92X0.0Y0.0' 'G90G00X0.0Y0.0'
  for rho in 1.4 1.9 2.4 2.9 3.4 3.9 4.4 4.9 5.4 5.9 6.4 6.9 7.4 7.9 8.4 8.9 9.4 9.9; do
    printf '%s\r\n' "G01X${rho}Y0.0" "G03I-${rho}J0.0"
  done
  printf '%s\r\n' 'G01X0.0Y0.0' '' 'M30'; } | cmp -s - <(sed -n '/^G92/,$p' CORE.NC) || fail "(c) CORE.NC: $(cat -A CORE.NC)"
canon CORE.NC c.canon
[ "$(grep -c ARC_FEED c.canon)" -eq 18 ] || fail "(c) 18 arcs"
awk '/STRAIGHT_FEED/ { split($0, a, /[(,]/); x = a[2] + 0 }
     /ARC_FEED/ { split($0, a, /[(,]/); if (a[2] + 0 != x || a[3] + 0 != 0 || a[4] + 0 != 0 || a[5] + 0 != 0 || a[6] + 0 != 1) bad++; last = x }
     END { exit !(bad == 0 && last == 9.9) }' c.canon || fail "(c) the rings: $(grep -E 'ARC_FEED|STRAIGHT_FEED' c.canon | head -4)"

# (e) an open contour: the lead-in (0,-10)-(0,0), two cuts and the lead-out (20,10)-(30,10).
cat > e.zrc <<SCRIPT
view 10 0 2
add line 0 -10 0 0
add line 0 0 20 0
add line 20 0 20 10
add line 20 10 30 10
cutopen TEST.CUT 1
press CutGoBtn
rclick 0 0
press CutOpenBtn
pick 0 -1 -5
camstate
press CutExitBtn
file $work/OPEN.NC
SCRIPT
"$zrcmd" e.zrc e.DG4 > e.txt || fail "(e) exits $?"
! grep -qE '^(warning|beep)' e.txt || fail "(e) warns or beeps: $(grep -E '^(warning|beep)' e.txt)"
grep -qx 'cam 1 1 0 30 10 50 0' e.txt || fail "(e) camstate: $(grep '^cam ' e.txt)"
printf '%s\r\n' 'G92X0.0Y0.0' 'G90G00X0.0Y-10.0' 'G41G01X0.0Y0.0' 'X20.0Y0.0' 'X20.0Y10.0' 'G40G01X30.0Y10.0' '' 'M30' |
  cmp -s - <(sed -n '/^G92/,$p' OPEN.NC) || fail "(e) OPEN.NC: $(cat -A OPEN.NC)"
canon OPEN.NC e.canon
# The chain kept on the tool's left 1.27 away: x = -1.27 up to the corner, round it to y = 1.27,
# x = 18.73 up to y = 10, then, compensation off, straight to the chain's end.
[ "$(ends e.canon STRAIGHT_FEED | tr '\n' '|')" = '-1.2700 0.0000|18.7300 1.2700|18.7300 10.0000|30.0000 10.0000|' ] &&
  [ "$(ends e.canon ARC_FEED | tr '\n' '|')" = '0.0000 1.2700|' ] ||
  fail "(e) feeds: $(ends e.canon STRAIGHT_FEED | tr '\n' '|')"

[ "$failures" -eq 0 ] && echo "zrcmd wire-cut operations: all checks passed"
exit "$failures"
