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
command -v rs274 >/dev/null || { echo "FAIL: rs274 (Debian linuxcnc-uspace) is not installed"; exit 1; }
/usr/bin/python3 -c 'import shapely' || { echo "FAIL: python3-shapely is not installed"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset ZRCAD_CONFIG
export TMPDIR=$work PYTHONDONTWRITEBYTECODE=1
/usr/bin/python3 "$here/corner_pieces.py" "$zrcmd" "$fixtures/post" "$work"
