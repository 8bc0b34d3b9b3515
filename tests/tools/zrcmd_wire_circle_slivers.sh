#!/usr/bin/env bash
# The sliver a wire circle cut without an over-cut leaves where its way in and back meet it:
#   zrcmd_wire_circle_slivers.sh ZRCMD
# (ZRCAD_CIRCLE_SLIVERS_SEED and ZRCAD_CIRCLE_SLIVERS_COUNT, default 117 and 30, choose the cases.)
# Dies and punches of circles of radius 0.35 to 5 through zrcmd (the post's compensation code on, no
# over-cut) and LinuxCNC's rs274, measured by wire_circle_slivers.py against the README's bound.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_wire_circle_slivers.sh ZRCMD}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/cmdtest_env.sh"
export PYTHONDONTWRITEBYTECODE=1
need_rs274
/usr/bin/python3 -c 'import shapely' || { echo "FAIL: python3-shapely is not installed"; exit 1; }
J=$work/j
mkdir -p "$J" "$ZRCAD_HOME/POST"
# T0.CUT: the command-line wire tests' post with no over-cut.
/usr/bin/python3 "$here/wiretest_post.py" "$ZRCAD_HOME/POST/T0.CUT"
/usr/bin/python3 - "$ZRCAD_HOME/POST/T0.CUT" <<'PY'
import struct, sys
b = bytearray(open(sys.argv[1], 'rb').read())
b[25084:25092] = struct.pack('<d', 0.0)   # the over-cut
open(sys.argv[1], 'wb').write(b)
PY
printf 'T1 P1 D0.011811 ;\n' > "$J/wire.tbl"   # the wire: radius 0.15

source "$here/seeded_replays.sh"
run_seeded "$here/wire_circle_slivers.py" "${ZRCAD_CIRCLE_SLIVERS_SEED:-117}" "${ZRCAD_CIRCLE_SLIVERS_COUNT:-30}" "$J/wire.tbl"

[ "$failures" -eq 0 ] && echo "zrcmd_wire_circle_slivers: all passed"
exit $((failures > 0))
