#!/usr/bin/env bash
# Contour milling round outlines whose offsets part, close or pass near-tangent joints, through
# LinuxCNC's rs274 (contour_mill_offsets.py): zrcmd_contour_mill_offsets.sh ZRCMD FIXTURES COUNT
set -uo pipefail
zrcmd=${1:?usage: zrcmd_contour_mill_offsets.sh ZRCMD FIXTURES COUNT}
fixtures=${2:?}
count=${3:?}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/milltest_env.sh"
PYTHONPATH="$here" /usr/bin/python3 "$here/contour_mill_offsets.py" "$zrcmd" "$work" "$ZRCAD_HOME/POST" \
  "$fixtures/region-review-7/contour_offset_outward.zrc" 120 "$count" || fail "contour milling round the offsets"
exit $((failures > 0))
