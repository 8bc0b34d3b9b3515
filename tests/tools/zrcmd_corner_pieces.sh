#!/usr/bin/env bash
# Plates with pieces beside a corner that the compensated tool cannot stand beside (a chamfer in a
# corner's shadow, the first and last pieces of a saw edge), cut by compensated contour milling and the
# wire from the command line, inside and outside: every program read through LinuxCNC's rs274 and
# measured as the CAM job suite measures (corner_pieces.py says which parts):
#   zrcmd_corner_pieces.sh ZRCMD FIXTURES
set -uo pipefail
zrcmd=${1:?usage: zrcmd_corner_pieces.sh ZRCMD FIXTURES}
fixtures=${2:?usage: zrcmd_corner_pieces.sh ZRCMD FIXTURES}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/peer_suite_env.sh"
/usr/bin/python3 "$here/corner_pieces.py" "$zrcmd" "$fixtures/post" "$work"
