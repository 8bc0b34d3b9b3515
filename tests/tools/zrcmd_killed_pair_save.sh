#!/usr/bin/env bash
# A wire program and its cut-off program saved together, the program killed between the two
# renames (forced through LD_PRELOAD): after the next start on that data root both files are of one
# job. zrcmd_killed_pair_save.sh ZRCMD FAULT_INJECTION_LIBRARY
set -uo pipefail
zrcmd=${1:?usage: zrcmd_killed_pair_save.sh ZRCMD FAULT_INJECTION_LIBRARY}
faults=${2:?usage: zrcmd_killed_pair_save.sh ZRCMD FAULT_INJECTION_LIBRARY}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/cmdtest_env.sh"
source "$here/pair_save_env.sh"

job 20 30
"$zrcmd" job.zrc "$work/one.DG4" > t1.txt || fail "the first job exits $?"
[ "$(cuts "$work/nc/PART.NC")" = "$(cuts "$work/nc/PART2.NC")" ] || fail "the first job's pair differs"
grep -q 'X30.0Y0.0' "$work/nc/PART2.NC" || fail "the first job's cut-off program: $(cat "$work/nc/PART2.NC")"

# The second job is killed as it renames its cut-off program into place.
job 50 60 'answer ok\nanswer ok\n' # both files are replaced
LD_PRELOAD=$faults ZR_FAULT_KILL_RENAME=PART2.NC:1 ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
  "$zrcmd" job.zrc "$work/two.DG4" > t2.txt 2>&1
status=$?
[ "$status" -eq 137 ] || fail "the second job was not killed at the rename (exit $status)"
grep -q 'X60.0Y0.0' "$work/nc/PART.NC" && grep -q 'X30.0Y0.0' "$work/nc/PART2.NC" ||
  fail "the kill did not fall between the renames: $(cuts "$work/nc/PART.NC") / $(cuts "$work/nc/PART2.NC")"

# The next start on the data root finishes the commit.
: > empty.zrc
"$zrcmd" empty.zrc "$work/three.DG4" > t3.txt || fail "the next start exits $?"
main=$(cuts "$work/nc/PART.NC") cutoff=$(cuts "$work/nc/PART2.NC")
[ "$main" = "$cutoff" ] || fail "after the next start the pair differs: $main / $cutoff"
grep -q 'X60.0Y0.0' "$work/nc/PART2.NC" || fail "the cut-off program is not the second job's: $cutoff"
# Only the folders' lock files stay.
[ -z "$(ls -A "$work/nc" | grep -v '^PART2\?\.NC$' | grep -vxF .zrcad.lck)" ] || fail "left in the folder: $(ls -A "$work/nc")"
[ -z "$(ls -A "$ZRCAD_HOME/WORK" | grep '^\.zr' | grep -vxF .zrcad.lck)" ] || fail "left in WORK: $(ls -A "$ZRCAD_HOME/WORK")"

[ "$failures" -eq 0 ] && echo "killed pair save: all checks passed"
exit "$failures"
