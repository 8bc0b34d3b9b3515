#!/usr/bin/env bash
# The programs every operation passes before it writes them, from the command line, read through
# LinuxCNC's rs274 and judged by geometry (gate_suite.py says how):
#   zrcmd_gate_suite.sh ZRCMD FIXTURES [JOBS]
# First the review's fixtures (FIXTURES/cam-review-6): a wire circle cut whole, no way in through a
# drawn line (contour milling led round it), and contour milling led round a line drawn across its
# way in, in several poses. Then the seeded suite: ZRCAD_GATE_SUITE_SEED (default 110) and JOBS (default 240, or a
# share of them: 60-120) choose the jobs, ZRCAD_GATE_SUITE_WORKERS (default 1) how many run at once;
# with ZRCAD_GATE_SUITE_KEEP=DIR the folders of failing jobs are kept there.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_gate_suite.sh ZRCMD FIXTURES [JOBS]}
fixtures=${2:?usage: zrcmd_gate_suite.sh ZRCMD FIXTURES [JOBS]}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/peer_suite_env.sh"
keep=${ZRCAD_GATE_SUITE_KEEP:-}
[ -z "$keep" ] || mkdir -p "$keep"
failed=0
mkdir -p "$work/fixtures" "$work/suite"
/usr/bin/python3 "$here/gate_suite.py" fixtures "$zrcmd" "$fixtures/cam-review-6" "$work/fixtures" || failed=1
/usr/bin/python3 "$here/gate_suite.py" "$zrcmd" "$fixtures/post" "$work/suite" "${ZRCAD_GATE_SUITE_SEED:-110}" \
  "${3:-240}" $keep || failed=1
exit $failed
