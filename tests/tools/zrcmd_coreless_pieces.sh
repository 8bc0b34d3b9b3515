#!/usr/bin/env bash
# What coreless passes leave, cut from the command line: zrcmd_coreless_pieces.sh ZRCMD
# (ZRCAD_CORELESS_PIECES_SEED and ZRCAD_CORELESS_PIECES_COUNT, default 117 and 30, choose the
# seeded cases.) Cores of rectangles, stars, dumbbells, plates with a bite and circles, turned, from
# start points at the middle and off it, each through zrcmd and LinuxCNC's rs274 and measured by
# coreless_pieces.py: no piece falls out and none stays joined to the wall beyond the allowance but
# where the README says so.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_coreless_pieces.sh ZRCMD}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/milltest_env.sh"
/usr/bin/python3 "$here/wiretest_post.py" "$ZRCAD_HOME/POST/TEST.CUT"

source "$here/seeded_replays.sh"
run_seeded "$here/coreless_pieces.py" "${ZRCAD_CORELESS_PIECES_SEED:-117}" "${ZRCAD_CORELESS_PIECES_COUNT:-30}" "$J/tool.tbl"

[ "$failures" -eq 0 ] && echo "zrcmd_coreless_pieces: all passed"
exit $((failures > 0))
