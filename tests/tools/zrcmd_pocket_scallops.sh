#!/usr/bin/env bash
# A pocket of a sector whose round side is a row of 113 semicircular scallops of radius 0.5, milled
# by a tool of radius 0.5 without allowance, so that the tool centre's room is the sector shrunk by
# the scallops' very radius: zrcmd_pocket_scallops.sh ZRCMD
# The pocket through zrcmd, its program through LinuxCNC's rs274 and the tool centre measured
# against the drawing (python3-shapely): cuts are made, every one inside the sector shrunk by 0.5,
# and the tool swept along them covers the room but for cusps.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_pocket_scallops.sh ZRCMD}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/milltest_env.sh"

# SCALLOP.MIL: MILTEST.MIL with no finish allowance and tool 1 of diameter 1 (XY 0.5).
/usr/bin/python3 - "$ZRCAD_HOME/POST/MILTEST.MIL" "$ZRCAD_HOME/POST/SCALLOP.MIL" <<'EOF'
import struct, sys
b = bytearray(open(sys.argv[1], 'rb').read())
struct.pack_into('<d', b, 1644 + 16, 0.0)
fmt = '<B3x4d2x6h2x2d5H5H2d2hB'
v = list(struct.unpack_from(fmt, b, 1720))
v[1], v[-5] = 1.0, 0.5
struct.pack_into(fmt, b, 1720, *v)
open(sys.argv[2], 'wb').write(b)
EOF
printf 'T1 P1 D0.039370 ;\n' > "$J/scallop.tbl"   # diameter in inches: 1 mm

# The sector of radius R0 from the origin, its scallops on chords of length 1 along the circle.
R0=${R0:-400}
/usr/bin/python3 - "$R0" > "$work/scallops.zrc" <<'EOF'
import math, sys
r0, n, r = float(sys.argv[1]), 113, 0.5
step = 2 * math.asin(2 * r / (2 * r0))
pts = [(r0 * math.cos(k * step), r0 * math.sin(k * step)) for k in range(n + 1)]
print('view %r %r 1' % (r0 / 2, 20.0))
print('add line 0 0 %r %r' % pts[0])
for p, q in zip(pts, pts[1:]):
    m = ((p[0] + q[0]) / 2, (p[1] + q[1]) / 2)
    a = math.atan2(p[1] - m[1], p[0] - m[0])
    print('add arc %r %r %r %r %r' % (m[0], m[1], r, a, a + math.pi))
print('add line %r %r 0 0' % pts[-1])
print('fit')
print('millopen SCALLOP.MIL 1 20\npress MillGoBtn\nrclick 0 0\nstart 0x0a07\ntype 1\nmillinfo ok\ntype 4')
print('pick 0 %r 0' % (r0 / 2))
print('key n\npocket\nrclick %r %r\npress MillExitBtn\nfile scallops.NC' % (r0 / 2, 10.0))
EOF
if replay scallops "$work/scallops.zrc" "$J/scallop.tbl"; then
  ! grep -qE '^(warning|beep)' "$work/scallops/t.txt" || fail "scallops: $(grep -E '^(warning|beep)' "$work/scallops/t.txt")"
  PYTHONPATH="$here" /usr/bin/python3 - "$R0" "$work/scallops/canon.txt" <<'EOF' || fail "scallops: the cuts"
import math, sys, warnings
warnings.simplefilter('ignore')
from shapely.geometry import Polygon, Point
from shapely.ops import unary_union
from shapely.prepared import prep
from canon_cuts import read_cuts, close_chords
r0, n, r = float(sys.argv[1]), 113, 0.5
step = 2 * math.asin(2 * r / (2 * r0))
pts = [(r0 * math.cos(k * step), r0 * math.sin(k * step)) for k in range(n + 1)]
sector = unary_union([Polygon([(0, 0)] + pts)] + [Point((p[0] + q[0]) / 2, (p[1] + q[1]) / 2).buffer(r, 64) for p, q in zip(pts, pts[1:])])
# The room, within the program's 0.001 mm and the chords' stray (grown by 0.002 from the sector
# shrunk by 0.5 - 0.002: at the very radius GEOS pinches it at every scallop's centre).
room = sector.buffer(-0.498, 64)
cut, bad = read_cuts(sys.argv[2], close_chords)
cuts = [g for z, g in cut[1] if z < 0]
bad += [] if cuts else ['no cut']
inside = prep(room)
bad += ['cuts outside the room: ' + g.wkt[:120] for g in cuts if not inside.contains(g)][:3]
deepest = min(z for z, g in cut[1]) if cuts else 0
swept = unary_union([g.buffer(0.5, 16) for z, g in cut[1] if z == deepest])
left = room.buffer(0.5, 16).difference(swept).buffer(-0.1)
bad += ['left uncut near ' + left.representative_point().wkt] if not left.is_empty else []
print('\n'.join(bad) or 'ok'); sys.exit(1 if bad else 0)
EOF
fi

[ "$failures" -eq 0 ] && echo "zrcmd_pocket_scallops: all passed"
exit $((failures > 0))
