#!/usr/bin/env bash
# Contour, compensated contour, line and free-path milling replayed from the command line:
# zrcmd_millops.sh ZRCMD
# (a) approach points the contour operations refuse, with the job state after them; (b) a job of
#     contour milling round a wall and an island, compensated contour milling and compensated
#     open-contour milling: the program byte for byte where it is fixed, then through LinuxCNC's
#     rs274, the cuts checked against the drawing (python3-shapely); (c) line and free-path milling
#     through rs274.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_millops.sh ZRCMD}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/milltest_env.sh"
wall='add line 0 0 60 0
add line 60 0 60 40
add line 60 40 0 40
add line 0 40 0 0'

# ---- (a) ----
cat > "$J/a.zrc" <<EOF
view 30 30 2
$wall
add line 0 60 60 60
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
start 0x0a05
type 2
millinfo ok
type 4
pick 4 30 60
rclick 2 63
pick 4 30 60
rclick 2 70
camstate
EOF
"$zrcmd" "$J/a.zrc" "$J/a.DG4" > "$J/a.txt" 2>&1 || fail "(a) exits non-zero: $(tail -2 "$J/a.txt")"
grep -qxF 'millinfo: ok 5 0.5 -4 0 0' "$J/a.txt" || fail "(a) no dialog line"
grep -A1 -xF 'warning: アプローチ位置 が 近すぎます。' "$J/a.txt" > "$J/a.refused"
printf '%s\n' 'warning: アプローチ位置 が 近すぎます。' 輪郭加工要素を選択して下さい。 -- \
  'warning: アプローチ位置 が 近すぎます。' 開輪郭補正付き加工要素を選択して下さい | sed '2s/^/prompt: /;5s/^/prompt: /' \
  | cmp -s - "$J/a.refused" || fail "(a) refusals: $(cat "$J/a.refused")"
grep -qxF 'cam 2 2 1 2 70 0 0 1' "$J/a.txt" || fail "(a) job state: $(grep '^cam' "$J/a.txt")"

# ---- (b) ----
cat > "$J/b.zrc" <<EOF
view 30 20 2
$wall
add circle 30 20 6
add line 0 60 60 60
millopen MILTEST.MIL 1 20
press MillGoBtn
rclick 0 0
start 0x0a03
type 1
millinfo ok
type 4
pick 0 30 1
rclick 10 20
pick 4 36 20
rclick 30 33
start 0x0a04
type 2
millinfo ok
type 4
pick 0 15 1
rclick 15 20
start 0x0a05
type 2
millinfo ok
type 4
pick 5 30 60
rclick -10 70
camstate
press MillExitBtn
file $J/PART.NC
EOF
"$zrcmd" "$J/b.zrc" "$J/b.DG4" > "$J/b.txt" 2>&1 || fail "(b) exits non-zero: $(tail -2 "$J/b.txt")"
! grep -q '^warning:\|^beep' "$J/b.txt" || fail "(b) warns: $(grep '^warning:\|^beep' "$J/b.txt")"
grep -qxF 'cam 2 4 1 -10 70 0 0 1 2 3' "$J/b.txt" || fail "(b) job state: $(grep '^cam' "$J/b.txt")"
printf '%s\r\n' M05 M06 '' 'N0020(T02 EMF-10 H02)' G90G00X15.0Y20.0 \
  G43Z100.0H02 S1500 M03 Z5.0 G01Z-4.0F100 'G41G01X7.5Y2.01D 2F200' G03X15.0Y0.0I7.5J12.99 G01X60.0Y0.0 \
  X60.0Y40.0 X0.0Y40.0 X0.0Y0.0 X15.0Y0.0 G03X22.5Y2.01I0.0J15.0 G40G01X15.0Y20.0F200 G00Z100.0 \
  G90G00X-10.0Y70.0 S1500 Z5.0 G01Z-4.0F100 'G41G01X0.0Y60.0D 2F200' G01X60.0Y60.0F200 G00Z100.0 \
  G40X-10.0Y70.0 M05 '' M30 % > "$J/t2.nc"
tail -n "$(wc -l < "$J/t2.nc")" "$J/PART.NC" | cmp -s - "$J/t2.nc" \
  || fail "(b) the T2 blocks differ: $(diff <(tr -d '\r' < "$J/t2.nc") <(tr -d '\r' < "$J/PART.NC"))"
(cd "$J" && rs274 -t tool.tbl -g PART.NC canon.txt > rs274.err 2>&1) || fail "(b) rs274 refuses: $(cat "$J/rs274.err")"
PYTHONPATH="$here" /usr/bin/python3 - "$J/canon.txt" <<'EOF' || fail "(b) the cuts"
import math, sys
from shapely.geometry import Point, Polygon
from canon_cuts import read_cuts
wall = Polygon([(0, 0), (60, 0), (60, 40), (0, 40)]); island = Point(30, 20).buffer(6, 256)
P = wall.difference(island).buffer(-3.5, 256)
# Chords within 0.0005 of the arc.
cut, bad = read_cuts(sys.argv[1], lambda sw, rr: max(1, math.ceil(abs(sw) / (2 * math.acos(1 - 0.0005 / rr)))))
# T1: the centre path round the wall and the island, r + a = 3.5 from both, cut at -4 only.
levels = sorted({round(z, 4) for z, g in cut[1] if z < 0 and g.length > 0})
bad += [] if levels == [-4.0] else ['T1 levels %s' % levels]
inside = P.buffer(0.002)
bad += ['T1 cuts outside: ' + g.wkt for z, g in cut[1] if z < 0 and not inside.contains(g)][:3]
on = [g for z, g in cut[1] if z == -4.0]
near = lambda q: any(g.distance(q) <= 0.01 for g in on)
for ring in [P.exterior, *P.interiors]:
    bad += ['T1 misses the wall at ' + q.wkt for q in (ring.interpolate(i * 0.5)
            for i in range(int(ring.length / 0.5))) if not near(q)][:3]
# T2 as rs274 compensates it: round the wall 5 from it (corners kept), then the open chain 5 above.
room = wall.buffer(-4.998)
closed = [g for z, g in cut[2] if z < 0 and g.bounds[3] < 45]
bad += ['T2 gouges: ' + g.wkt for g in closed if not room.contains(g)][:3]
ends = {tuple(round(c, 3) for c in g.coords[-1]) for z, g in cut[2] if z == -4.0}
bad += ['T2 misses %s' % (c,) for c in [(55, 5), (55, 35), (5, 35), (5, 5), (15, 5), (60, 65)] if c not in ends]
print('\n'.join(bad) or 'ok'); sys.exit(1 if bad else 0)
EOF

# ---- (c) ----
cat > "$J/c.zrc" <<EOF
view 30 20 2
$wall
millopen MILTEST.MIL 1 20
press MillGoBtn
rclick 0 0
start 0x0a06
type 1
millinfo ok
type 3
pick 0 30 1
start 0x0a09
type 1
millinfo EditZStep=3 ok
type 4
rclick 20 10
rclick 40 10
rclick 40 30
key End
camstate
press MillExitBtn
file $J/LINE.NC
EOF
"$zrcmd" "$J/c.zrc" "$J/c.DG4" > "$J/c.txt" 2>&1 || fail "(c) exits non-zero: $(tail -2 "$J/c.txt")"
! grep -q '^warning:\|^beep' "$J/c.txt" || fail "(c) warns: $(grep '^warning:\|^beep' "$J/c.txt")"
grep -qxF 'cam 2 2 1 40 30 0 0 1' "$J/c.txt" || fail "(c) job state: $(grep '^cam' "$J/c.txt")"
tr -d '\r' < "$J/LINE.NC" | sed -n '/^N0010/,/^G00Z100.0/p' | cmp -s - <(printf '%s\n' 'N0010(T01 EMR-6 H01)' \
  G90G00X0.0Y0.0 G43Z100.0H01 S2000 M03 Z5.0 G01Z-2.0F150 G01X60.0Y0.0F300 X60.0Y40.0 X0.0Y40.0 \
  X0.0Y0.0 G01Z-3.0F150 G01X60.0Y0.0F300 X60.0Y40.0 X0.0Y40.0 X0.0Y0.0 G00Z100.0) \
  || fail "(c) the line milling block differs: $(tr -d '\r' < "$J/LINE.NC")"
(cd "$J" && rs274 -t tool.tbl -g LINE.NC canon2.txt > rs274.err 2>&1) || fail "(c) rs274 refuses: $(cat "$J/rs274.err")"
[ "$(grep -c 'STRAIGHT_FEED(40.0000, 30.0000, -4.0000' "$J/canon2.txt")" = 1 ] || fail "(c) the free path ends elsewhere"

[ "$failures" = 0 ] && echo "zrcmd_millops: all passed"
exit $((failures > 0))
