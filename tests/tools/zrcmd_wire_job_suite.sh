#!/usr/bin/env bash
# Whole wire-cut jobs from the command line, every block of their programs read through LinuxCNC's
# rs274 and judged by geometry (wire_job_suite.py says how):
#   zrcmd_wire_job_suite.sh ZRCMD FIXTURES JOBS|LO-HI
# First the review's fixture (FIXTURES/cam-review-8/wire_punch_way_back_across_an_arc: the way back
# from an over-cut across a corner arc), then the seeded suite: ZRCAD_WIRE_JOB_SUITE_SEED (default
# 117) and the jobs (or a share of them) choose the jobs, ZRCAD_WIRE_JOB_SUITE_FAMILY=wayback keeps
# to single parts cut with 戻る動作をしない and an over-cut, ZRCAD_WIRE_JOB_SUITE_WORKERS (default 1)
# says how many run at once; with ZRCAD_WIRE_JOB_SUITE_KEEP=DIR the folders of failing jobs are kept.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_wire_job_suite.sh ZRCMD FIXTURES JOBS}
fixtures=${2:?usage: zrcmd_wire_job_suite.sh ZRCMD FIXTURES JOBS}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/peer_suite_env.sh"
keep=${ZRCAD_WIRE_JOB_SUITE_KEEP:-}
[ -z "$keep" ] || mkdir -p "$keep"
failed=0
mkdir -p "$work/fixture" "$work/suite"
/usr/bin/python3 "$here/wire_job_suite.py" fixture "$zrcmd" "$fixtures/cam-review-8/wire_punch_way_back_across_an_arc" \
  "$work/fixture" || failed=1
/usr/bin/python3 "$here/wire_job_suite.py" "$zrcmd" "$fixtures/post" "$work/suite" "${ZRCAD_WIRE_JOB_SUITE_SEED:-117}" \
  "${3:?usage: zrcmd_wire_job_suite.sh ZRCMD FIXTURES JOBS}" $keep || failed=1
exit $failed
