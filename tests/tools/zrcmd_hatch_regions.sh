#!/usr/bin/env bash
# Hatchings from the command line judged by geometry: zrcmd_hatch_regions.sh ZRCMD [RANDOM_CASES]
# Outlines whose extreme across the rows lies at an arc's end or inside an arc, a circle and a thin
# triangle, near the origin and up to 1e6 mm from it, turned, and seeded random outlines of lines
# and arcs with islands: every row the region has, one pitch apart from its extreme, none outside
# the region or inside an island (hatch_regions.py, measured with python3-shapely).
set -uo pipefail
zrcmd=${1:?usage: zrcmd_hatch_regions.sh ZRCMD}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/cmdtest_env.sh"
/usr/bin/python3 -c 'import shapely' || { echo "FAIL: python3-shapely is not installed"; exit 1; }
/usr/bin/python3 "$here/hatch_regions.py" "$zrcmd" "$work" ${2:+"$2"} || fail "hatch_regions.py exits $?"
[ "$failures" -eq 0 ] || exit 1
