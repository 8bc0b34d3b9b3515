#!/usr/bin/env bash
# A milling job replayed from the command line: zrcmd_milljob.sh ZRCMD ZRDG
# (a) hole machining with a two-step process, an undo and the O number: the transcript, the NC
#     program byte for byte, the keyed temporary file and the tracks; a start whose temporary file
#     cannot be made; (b) the program through LinuxCNC's rs274; (c) a milling block without decimal
#     point and without tool changer.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_milljob.sh ZRCMD ZRDG}
zrdg=${2:?usage: zrcmd_milljob.sh ZRCMD ZRDG}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/cmdtest_env.sh"
need_rs274

# Two posts: TEST.MIL (decimal point, tool optimisation, sequence numbers, O number, 3 digits;
# SPOT-10 and DRIL-8.5, the process DR: spot with tool 1 to an absolute -2, drill with tool 2
# through) and P2.MIL (integers of 0.001 mm at 2 digits, no tool changer; EMR-10).
newhome() {
  export ZRCAD_HOME=$work/$1
  mkdir -p "$ZRCAD_HOME/POST"
  python3 - <<'EOF'
import os, struct
b = bytearray(111288)
def put(o, s): b[o:o + len(s)] = s
put(0, b'ZRMIL POST V4.0\0')
for o, t in ((16, b'%'), (81, b'G21'), (341, b'M30'), (406, b'%'), (666, b'M06'), (731, b'TOOL'),
             (991, b'G91G28Z0'), (1056, b'G90'), (1316, b'S50C')): put(o, t)
struct.pack_into('<3d', b, 1644, 100, 5, 0.5)
b[1708:1716] = bytes([1, 1, 1, 0, 1, 0, 0, 3])   # FloatOut .. FloatRound
for i in range(256): b[1720 + 128 * i] = 255; struct.pack_into('<2h', b, 1824 + 128 * i, 100, 100)
def tool(n, kind, dia, l2, change, thdm, g1, g2, q2, s, f):
    o = 1720 + 128 * (n - 1); b[o] = kind
    struct.pack_into('<4d', b, o + 4, dia, 50, l2, change); struct.pack_into('<6h', b, o + 38, *thdm, g1, g2)
    struct.pack_into('<d', b, o + 60, q2); struct.pack_into('<H', b, o + 68, s)
    struct.pack_into('<H', b, o + 78, f); struct.pack_into('<h', b, o + 106, 50)
tool(1, 0, 10, 0, 5, (1, 1, 0, 0), 81, 81, 0, 1200, 120)      # SPOT-10
tool(2, 1, 8.5, 2.5, 10, (2, 2, 0, 8), 81, 83, 3, 800, 100)   # DRIL-8.5
p = 34488; put(p, b'DR'); struct.pack_into('<5h', b, p + 34, 1, 0, 2, 0, 0)
struct.pack_into('<10d', b, p + 44, 3, 0, 5, 0, 0, -2, 0, 1, 0, 0); b[p + 124] = 1
d = os.environ['ZRCAD_HOME'] + '/POST/'; open(d + 'TEST.MIL', 'wb').write(b)
tool(3, 8, 10, 0, 0, (3, 3, 3, 0), 0, 0, 0, 1000, 300)        # EMR-10
b[1708] = 0; b[1711] = 2; b[1712] = 0; b[1715] = 2; open(d + 'P2.MIL', 'wb').write(b)
EOF
}
J=$work/j
mkdir -p "$J"

# ---- (a) ----
newhome a
cat > "$J/a.zrc" <<EOF
millopen test.mil 1 12
press MillGoBtn
rclick 10 20
procinfo ok
type dr
type 10
rclick 20 20
press ContBtn
rclick 40 20
key End
procinfo ok
type dr
space
rclick 0 0
key End
answer yes
press MillUndoBtn
camstate
procinfo ok
type dr
space
rclick 40 50
key End
box-text 1234
press MillExitBtn
file $J/part.nc
camstate
EOF
"$zrcmd" "$J/a.zrc" "$J/a.DG4" > "$J/t.txt" 2>&1 || fail "(a) exits non-zero: $(tail -2 "$J/t.txt")"
for line in 'millopen: ok' 'procinfo 0 1 1 0 3 -2' 'box: 現在座標の入力中です。\nいつたん「ＥＮＤ」キーを押して終わって下さい。' \
            'ask: １操作戻しますか？ -> yes' 'cam 2 2 1 40 20 0 0' \
            "query: ＺＲＣＡＤ システム メッセージ | Ｏナンバー入力して下さい。（'Ｏ'は不要です。） -> =1234" \
            'cam 0 3 1 40 50 0 0 2'; do
  grep -qxF "$line" "$J/t.txt" || fail "(a) no line: $line"
done
[ "$(grep -cxF 'procinfo 2 2 2 8 5 -15.5' "$J/t.txt")" = 3 ] || fail "(a) the drill step is not shown three times"
! grep -q '^warning:' "$J/t.txt" || fail "(a) warns: $(grep '^warning:' "$J/t.txt")"
"$zrdg" dump "$J/a.DG4" | grep -qx "\"entities\":\[\]" || fail "(a) the drawing has elements"
printf '%s\r\n' % O1234 G21 '(POST=TEST.MIL FILE=PART.NC)' T01 M06 T02 '' 'N0010(T01 SPOT-10 H01)' \
  G90G00X10.0Y0.0 G43Z100.0H01 S1200 M03 G99G81R3.0Z-2.0F120 X30.0Y0.0 G80Z100.0 G90G00X30.0Y30.0 \
  S1200 G99G81R3.0Z-2.0F120 G80Z100.0 G91G28Z0 G90 M06 '' 'N0020(T02 DRIL-8.5 H02)' G90G00X10.0Y0.0 \
  G43Z100.0H02 S800 M03 M08 G98G83R5.0Z-15.5F100Q3.0 X30.0Y0.0 G80Z100.0 G90G00X30.0Y30.0 S800 \
  G98G83R5.0Z-15.5F100Q3.0 G80Z100.0 G91G28Z0 G90 '' M30 % > "$J/expected.nc"
cmp -s "$J/expected.nc" "$J/part.nc" || fail "(a) part.nc differs: $(diff <(tr -d '\r' < "$J/expected.nc") <(tr -d '\r' < "$J/part.nc") | head -5)"
out=$ZRCAD_HOME/WORK/NCDATA.OUT
[ "$(wc -l < "$out")" = 77 ] || fail "(a) NCDATA.OUT has $(wc -l < "$out") lines"
[ "$(head -1 "$out")" = 00000001T001 ] || fail "(a) NCDATA.OUT begins $(head -1 "$out")"
[ "$(grep -c '^001' "$out")" = 25 ] || fail "(a) operation 1 has $(grep -c '^001' "$out") lines"
! grep -q $'\r' "$out" || fail "(a) NCDATA.OUT holds CR"
python3 - "$ZRCAD_HOME/WORK/CTPT.DAT" <<'EOF' || fail "(a) tracks"
import struct, sys
d = open(sys.argv[1], 'rb').read()
r = [struct.unpack_from('<B3xIh2x5d', d, 52 * i) for i in range(len(d) // 52)]
assert len(d) == 16 * 52, len(d)
assert [t[2] for t in r] == [0] * 8 + [1] * 4 + [2] * 4, r
holes = {0: [(20, 20), (40, 20)], 1: [(0, 0)], 2: [(40, 50)]}
i = 0
for op in (0, 1, 2):
    for radius, colour in ((5, 16711935), (4.25, 255)):
        prev = (10, 20)
        for h in holes[op]:
            assert r[i][:2] == (0, 16711935) and r[i][3:7] == prev + h, r[i]
            assert r[i + 1][:2] == (100, colour) and r[i + 1][3:6] == h + (radius,), r[i + 1]
            prev = h; i += 2
EOF

# A folder in the place of NCDATA.OUT: the start warns and begins again.
newhome fail
mkdir -p "$ZRCAD_HOME/WORK/NCDATA.OUT"
printf '%s\n' 'millopen test.mil 1 12' 'millopen cancel' 'press MillGoBtn' 'rclick 10 20' millpanel > "$J/f.zrc"
"$zrcmd" "$J/f.zrc" "$J/f.DG4" > "$J/f.txt" 2>&1 || fail "(fail) exits non-zero: $(tail -2 "$J/f.txt")"
for line in 'millopen: ok' 'warning: ＮＣ用一時ファイルが作成できません。' 'millopen: cancel'; do
  grep -qxF "$line" "$J/f.txt" || fail "(fail) no line: $line"
done
panel=$(grep '^millpanel' "$J/f.txt")
for word in MillGoBtn=er HandHoleBtn=dp AutoHoleBtn=dr MillExitBtn=dr LocalPosBtn=er files=e 'zlevel="Z 0"'; do
  [[ " $panel " == *" $word "* ]] || fail "(fail) panel lacks $word: $panel"
done

# ---- (b) ----
printf 'T1 P1 D0.393701 Z0 ;\nT2 P2 D0.334646 Z0 ;\n' > "$J/t.tbl"
rs274 -t "$J/t.tbl" -g "$J/part.nc" "$J/raw.txt" > "$J/raw.err" 2>&1
[ $? = 1 ] || fail "(b) rs274 takes G80Z"
grep -q 'Cannot use axis values with g80' "$J/raw.err" || fail "(b) rs274 gives no g80 error"
sed -E 's/^G80Z(.*)$/G80\r\nG00Z\1/' "$J/part.nc" > "$J/f.nc"
rs274 -t "$J/t.tbl" -g "$J/f.nc" "$J/c.txt" > /dev/null 2>&1 || fail "(b) rs274 refuses the program"
feeds=$(grep -o 'STRAIGHT_FEED([^)]*)' "$J/c.txt" | sed -E 's/STRAIGHT_FEED\(([^,]*), ([^,]*), ([^,]*),.*/\1 \2 \3/')
[ "$(wc -l <<< "$feeds")" = 24 ] || fail "(b) $(wc -l <<< "$feeds") feeds"
expected=$(for p in '10.0000 0.0000' '30.0000 0.0000' '30.0000 30.0000'; do echo "$p -2.0000"; done
           for p in '10.0000 0.0000' '30.0000 0.0000' '30.0000 30.0000'; do
             for z in 2.0000 -1.0000 -4.0000 -7.0000 -10.0000 -13.0000 -15.5000; do echo "$p $z"; done; done)
[ "$feeds" = "$expected" ] || fail "(b) feeds: $feeds"

# ---- (c) ----
newhome c
printf '%s\n' 'millopen p2.mil 1 12' 'press MillGoBtn' 'rclick 10 20' 'millop 3 10.0049 20 60 20 5 -5 2' \
  'press MillExitBtn' "file $J/mill.nc" > "$J/c.zrc"
"$zrcmd" "$J/c.zrc" "$J/c.DG4" > "$J/c.out" 2>&1 || fail "(c) exits non-zero: $(tail -2 "$J/c.out")"
[ "$(head -1 "$ZRCAD_HOME/WORK/NCDATA.OUT")" = 00010003T003 ] || fail "(c) NCDATA.OUT begins $(head -1 "$ZRCAD_HOME/WORK/NCDATA.OUT")"
printf '%s\r\n' % G21 '(POST=P2.MIL FILE=MILL.NC)' M06 '' '' 'N0010(T03 EMR-10 H03)' G90G00X0Y0 \
  G92Z100000 S1000 M03 Z5000 G01Z-2000F150 G01X50000Y0F300 G00Z100000 X0Y0 Z5000 G01Z-4000F150 \
  G01X50000Y0F300 G00Z100000 X0Y0 Z5000 G01Z-5000F150 G01X50000Y0F300 G00Z100000 G91G28Z0 G90 '' \
  M30 % > "$J/expected-mill.nc"
cmp -s "$J/expected-mill.nc" "$J/mill.nc" || fail "(c) mill.nc differs: $(diff <(tr -d '\r' < "$J/expected-mill.nc") <(tr -d '\r' < "$J/mill.nc") | head -5)"

[ "$failures" = 0 ] && echo "all passed"
exit $((failures > 0))
