#!/usr/bin/env bash
# A data root 4,078 bytes long, near the system's 4,095-byte limit of a path: the wire program and
# its cut-off program, a DXF file and a drawing whose paths fit are saved and read back whole,
# though the temporary files beside them have longer names, and nothing is left behind.
# deep_root_saves.sh ZRCMD
set -uo pipefail
zrcmd=${1:?usage: deep_root_saves.sh ZRCMD}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/cmdtest_env.sh"
# 15 folders of 254 bytes and one of 258 - 2 below $work: the root's path is 4,078 bytes long.
deep=$work
while [ $((${#deep} + 255)) -le 4078 ]; do deep=$deep/$(printf 'd%.0s' $(seq 254)); done
deep=$deep/$(printf 'r%.0s' $(seq $((4078 - ${#deep} - 1))))
[ "${#deep}" -eq 4078 ] || { echo "FAIL: the root is ${#deep} bytes long"; exit 1; }
mkdir -p "$deep"
export ZRCAD_HOME=$deep
source "$here/pair_save_env.sh"
# The programs in NC below the root: 4,078 + 4 + 6 = 4,088 and 4,089 bytes.
mkdir -p "$deep/NC"
printf 'cutopen test.cut 1\npress CutGoBtn\nrclick 0 0\nwireop 20 0 30 0\npress CutExitBtn\nfile %s\n' "$deep/NC/P.NC" > job.zrc
(cd "$deep" && "$zrcmd" "$work/job.zrc" "$work/p.DG4") > job.txt 2>&1 || fail "the job exits $?: $(cat job.txt)"
[ "$(cuts "$deep/NC/P.NC" 2>/dev/null)" = "X20.0Y0.0 X30.0Y0.0 " ] || fail "the program: $(cat job.txt)"
[ "$(cuts "$deep/NC/P2.NC" 2>/dev/null)" = "X20.0Y0.0 X30.0Y0.0 " ] || fail "the cut-off program: $(cat job.txt)"
# A DXF file of 4,093 bytes' path, and the drawing of 4,094 bytes' in the root itself.
cat > dxf.zrc <<SCRIPT
add line 0 0 10 5
export dxf $deep/ABCDEFGHI.dxf
import dxf $deep/ABCDEFGHI.dxf
SCRIPT
"$zrcmd" dxf.zrc "$deep/ABCDEFGHIJ.DG4" > dxf.txt 2>&1 || fail "the DXF script exits $?: $(cat dxf.txt)"
grep -q LINE "$deep/ABCDEFGHI.dxf" 2>/dev/null || fail "the DXF file: $(cat dxf.txt)"
[ -s "$deep/ABCDEFGHIJ.DG4" ] || fail "the drawing: $(cat dxf.txt)"
# Nothing temporary is left beside them.
[ -z "$(ls -A "$deep" "$deep/NC" | grep '^\.zr[0-9a-f]\{16\}-')" ] || fail "files left: $(ls -A "$deep" "$deep/NC")"
[ "$failures" -eq 0 ] && echo "saves in a root near the path limit: all checks passed"
exit "$((failures > 0))"
