#!/usr/bin/env bash
# What zigzag and contour-parallel pockets leave uncut, milled from the command line:
#   zrcmd_pocket_uncut.sh ZRCMD
# (ZRCAD_POCKET_UNCUT_SEED and ZRCAD_POCKET_UNCUT_COUNT, default 117 and 30, choose the seeded
# cases.) Rectangles, random star polygons and outlines with square and round islands, turned
# through many angles, each pocket through zrcmd and LinuxCNC's rs274 and measured by
# pocket_uncut.py: no cut nearer a wall than the tool, nothing left the tool could reach but hairs
# and the patches the README names in sharp corners of contour-parallel passes.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_pocket_uncut.sh ZRCMD}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/milltest_env.sh"

source "$here/seeded_replays.sh"
run_seeded "$here/pocket_uncut.py" "${ZRCAD_POCKET_UNCUT_SEED:-117}" "${ZRCAD_POCKET_UNCUT_COUNT:-30}" "$J/tool.tbl"

[ "$failures" -eq 0 ] && echo "zrcmd_pocket_uncut: all passed"
exit $((failures > 0))
