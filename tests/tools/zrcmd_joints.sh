#!/usr/bin/env bash
# The compensated joints of arc_seams.py over chosen seeds and posts, for sweeps beyond CI's:
# zrcmd_joints.sh ZRCMD FIXTURES SEED[:POST]...
# e.g. "1:MR2.MIL 2:MR2 7" (POST one of arc_seams.py's POSTS, .MIL may be left off; none: every post
# in turn; an unknown one fails). Each case's program must pass rs274 and keep the tool's radius
# from the part, with no refusal.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_joints.sh ZRCMD FIXTURES SEED[:POST]...}
fixtures=${2:?usage: zrcmd_joints.sh ZRCMD FIXTURES SEED[:POST]...}
shift 2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/milltest_env.sh"
source "$here/seam_env.sh"
for run in "$@"; do
  joint_cuts "${run%%:*}" "$([ "${run#*:}" != "$run" ] && echo "${run#*:}")"
done
[ "$failures" -eq 0 ] && echo "zrcmd_joints: all passed"
exit $((failures > 0))
