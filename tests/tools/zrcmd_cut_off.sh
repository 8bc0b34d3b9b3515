#!/usr/bin/env bash
# The wire's cut-off program from the command line: zrcmd_cut_off.sh ZRCMD FIXTURES [JOBS]
# - FIXTURES/wire-review/cut_off_stop_0_1.zrc: a die of a 20 x 12 rectangle entered at (10, 0) from
#   (10, 2), its post FIXTURES/post/W.CUT with the cut-off program on and a stop length of 0.1, the
#   first of the post editor's list, and no over-cut. The 0.1 piece is shorter than the control
#   sets the wire back along the cut-off program's first move: both programs run through LinuxCNC's
#   rs274 (a wire of radius 0.15), and the cut-off program's wire passes within 0.15 of every point
#   of the stop piece (9.9, 0)-(10, 0).
# - the seeded suite cut_off_suite.py (JOBS: a count, chosen jobs or a share LO-HI; default 210;
#   ZRCAD_CUT_OFF_SUITE_SEED, default 7): dies and punches of lines, arcs and circles with every stop
#   length and over-cut of the post editor's lists, the ESC path and 2 to 4 digits, the main
#   program up to its stop piece and the cut-off program together measured against the part.
# ZRCAD_CUT_OFF_SUITE_KEEP=DIR keeps the folders of failing suite jobs.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_cut_off.sh ZRCMD FIXTURES [JOBS]}
fixtures=${2:?usage: zrcmd_cut_off.sh ZRCMD FIXTURES [JOBS]}
jobs=${3:-210}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/cmdtest_env.sh"
export PYTHONDONTWRITEBYTECODE=1
need_rs274
/usr/bin/python3 -c 'import shapely' || { echo "FAIL: python3-shapely is not installed"; exit 1; }

# The fixture, with W.CUT made over: stop length 0.1, over-cut 0, the cut-off program on.
mkdir -p "$ZRCAD_HOME/POST" fixture
/usr/bin/python3 - "$fixtures/post/W.CUT" "$ZRCAD_HOME/POST/W.CUT" <<'PY'
import struct, sys
b = bytearray(open(sys.argv[1], 'rb').read())
struct.pack_into('<d', b, 25052, 0.1)   # ParmStopLength
struct.pack_into('<d', b, 25084, 0.0)   # ParmOverCut
b[25125] = 1                            # ParmDivOut
open(sys.argv[2], 'wb').write(b)
PY
printf 'T1 P1 D%s ;\n' "$(/usr/bin/python3 -c 'print(0.3 / 25.4)')" > wire.tbl
(cd fixture && "$zrcmd" "$fixtures/wire-review/cut_off_stop_0_1.zrc" JOB.DG4 > t.txt 2>&1) || fail "the fixture: zrcmd exits $?"
if [ -f fixture/JOB.NC ] && [ -f fixture/JOB2.NC ]; then
  for nc in JOB JOB2; do
    (cd fixture && rs274 -t ../wire.tbl -g $nc.NC $nc.canon > $nc.rs274 2>&1) && ! grep -qvE '^\s*[0-9]+ N|^executing$|^$' fixture/$nc.rs274 ||
      fail "the fixture: rs274 stops on $nc.NC: $(grep -vE '^\s*[0-9]+ N' fixture/$nc.rs274 | tail -n 2 | tr '\n' ' ') ($(tr -d '\r' < fixture/$nc.NC | grep G4 | tr '\n' ' '))"
  done
  PYTHONPATH="$here" /usr/bin/python3 - fixture/JOB2.canon <<'PY' || fail "the fixture: the cut-off program leaves the stop piece ($(tr -d '\r' < fixture/JOB2.NC | tr '\n' ' '))"
import sys
from shapely.geometry import Point
from shapely.ops import unary_union
from canon_cuts import read_cuts, close_chords
cut, _ = read_cuts(sys.argv[1], close_chords)
moves = unary_union([g for _, g in cut[1]])
far = [x / 1000 for x in range(9900, 10001) if moves.distance(Point(x / 1000, 0)) > 0.15 + 0.002]
print('the wire never passes (%.3f, 0)' % far[0] if far else 'ok')
sys.exit(1 if far else 0)
PY
else
  fail "the fixture: no programs: $(grep -E '^(warning|beep)' fixture/t.txt)"
fi

/usr/bin/python3 "$here/cut_off_suite.py" "$zrcmd" "$fixtures/post" "$work" "${ZRCAD_CUT_OFF_SUITE_SEED:-7}" "$jobs" 1 \
  ${ZRCAD_CUT_OFF_SUITE_KEEP:-} || fail "the suite"
[ "$failures" -eq 0 ] && echo "zrcmd_cut_off: all passed"
exit $((failures > 0))
