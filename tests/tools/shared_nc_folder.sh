#!/usr/bin/env bash
# Programs that cannot see each other's process numbers (each in a pid namespace of its own, as in
# containers sharing a data root and an NC folder) on one data root: each keeps its own work files
# and its own print file, each repairs the other's killed pair save, none removes the files of
# another's commit in progress, and pair saves of the same programs never cross.
# shared_nc_folder.sh ZRCMD FAULT_INJECTION_LIBRARY (runs as root; exits 77 where the kernel
# refuses pid namespaces)
set -uo pipefail
zrcmd=${1:?usage: shared_nc_folder.sh ZRCMD FAULT_INJECTION_LIBRARY}
faults=${2:?usage: shared_nc_folder.sh ZRCMD FAULT_INJECTION_LIBRARY}
here=$(cd "$(dirname "$0")" && pwd)
fixtures=$(cd "$here/../fixtures" && pwd)
if ! unshare --pid --fork --mount-proc true 2>/dev/null; then
  echo "SKIP: this kernel or user may not make pid namespaces (unshare --pid --fork --mount-proc)"
  exit 77
fi
source "$here/cmdtest_env.sh"
source "$here/pair_save_env.sh"
rounds=8
[ -n "${ASAN_OPTIONS:-}" ] && rounds=3 # the sanitizer tree runs fewer races
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0

# Runs a command as process 1 of a new pid namespace.
first() { unshare --pid --fork --mount-proc "$@"; }
# Runs zrcmd with its arguments as process 2 of a new pid namespace (a shell is process 1), with
# the faults of the environment variables named before it: second ZR_FAULT_...=... -- ARGS.
second() {
  local env=()
  while [ "$1" != -- ]; do env+=("$1"); shift; done
  shift
  unshare --pid --fork --mount-proc sh -c 'env LD_PRELOAD="$0" "$@"; exit $?' "$faults" "${env[@]}" "$zrcmd" "$@"
}
# Waits (up to 30 s) until file holds a line matching pattern.
await() { for _ in $(seq 300); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done; return 1; }
# Starts zrcmd reading its script from the fifo NAME.in, in the background: live NAME [RUNNER...].
live() {
  local name=$1
  shift
  mkfifo "$name.in"
  "$@" "$zrcmd" /dev/stdin "$work/$name.DG4" < "$name.in" > "$name.txt" 2>&1 &
}
pair() { [ "$(cuts "$work/nc/${1:-PART}.NC")" = "$(cuts "$work/nc/${1:-PART}2.NC")" ]; }
leftovers() { ls -A "$work/nc" | grep -v '^PART2\?\.NC$' | grep -vxF .zrcad.lck; }

# 1. A workstation holds the data root's own work files; two jobs, each process 1 of its own
#    namespace, run at once beside it: each saved program holds its own cut only.
live holder
exec 3> holder.in
echo journal >&3
await holder.txt '^journal' || fail "the holder did not start: $(cat holder.txt)"
live one first
exec 4> one.in
printf 'cutopen test.cut 1\npress CutGoBtn\nrclick 0 0\nwireop 20 0 30 0\njournal\n' >&4
await one.txt '^journal' || fail "the first job did not run: $(cat one.txt)"
job 50 60 '' SECOND
first "$zrcmd" job.zrc "$work/two.DG4" > two.txt 2>&1 || fail "the second job exits $?: $(cat two.txt)"
printf 'press CutExitBtn\nfile %s\n' "$work/nc/FIRST.NC" >&4
exec 4>&-
wait $! || fail "the first job exits $?: $(cat one.txt)"
grep -q 'X30.0Y0.0' "$work/nc/FIRST.NC" && ! grep -q 'X60.0' "$work/nc/FIRST.NC" ||
  fail "the first job's program: $(cuts "$work/nc/FIRST.NC")"
grep -q 'X60.0Y0.0' "$work/nc/SECOND.NC" && ! grep -q 'X30.0' "$work/nc/SECOND.NC" ||
  fail "the second job's program: $(cuts "$work/nc/SECOND.NC")"
rm -f "$work"/nc/FIRST*.NC "$work"/nc/SECOND*.NC

# 2. Two programs printing at once beside each other each print their own drawing.
mkdir -p pp "$ZRCAD_HOME/PLOTTER"
cp "$fixtures/plotter/HPGL.PLT" "$ZRCAD_HOME/PLOTTER/"
printf '#!/bin/sh\nsleep 1\ncp "$1" "$(mktemp "%s/pp/printed.XXXXXX")"\n' "$work" > pp/DEDIZAZ.EXE
chmod +x pp/DEDIZAZ.EXE
printf '[PLOTTER]\r\nPlotterFile=HPGL.PLT\r\n[FOLDER]\r\nDeDizazFolder=%s/pp\r\n' "$work" > zp.ini
ZRCAD_CONFIG=$work/zp.ini live printer1
exec 4> printer1.in
printf 'add line 0 0 10 0\npress DEDIZAZ\n' >&4
await printer1.txt '^start:' || fail "the first print did not start: $(cat printer1.txt)"
printf 'add line 0 0 170 120\npress DEDIZAZ\n' > print2.zrc
ZRCAD_CONFIG=$work/zp.ini "$zrcmd" print2.zrc "$work/p2.DG4" > printer2.txt 2>&1 || fail "the second print exits $?"
exec 4>&-
wait $! || fail "the first print exits $?: $(cat printer1.txt)"
for _ in $(seq 100); do [ "$(ls pp | grep -c '^printed')" -ge 2 ] && break; sleep 0.1; done
printed=(pp/printed.*)
[ "${#printed[@]}" -eq 2 ] && ! cmp -s "${printed[0]}" "${printed[1]}" ||
  fail "the two prints are not two drawings: ${printed[*]}; $(grep '^start:' printer1.txt printer2.txt)"
exec 3>&-
wait || true

# 3. A pair save killed between its renames in one namespace (its process 2) is repaired by the
#    next start in another, where a process 2 runs.
job 20 30
"$zrcmd" job.zrc "$work/j.DG4" > t.txt 2>&1 || fail "the first pair exits $?"
job 50 60 'answer ok\nanswer ok\n'
second ZR_FAULT_KILL_RENAME=PART2.NC:1 -- job.zrc "$work/j.DG4" > t.txt 2>&1
status=$?
[ "$status" -eq 137 ] || fail "the save was not killed at the rename (exit $status): $(cat t.txt)"
grep -q 'X60.0Y0.0' "$work/nc/PART.NC" && grep -q 'X30.0Y0.0' "$work/nc/PART2.NC" ||
  fail "the kill did not fall between the renames: $(cuts "$work/nc/PART.NC") / $(cuts "$work/nc/PART2.NC")"
: > empty.zrc
first sh -c 'sleep 20 & "$0" empty.zrc "$1"; status=$?; kill $!; exit $status' "$zrcmd" "$work/e.DG4" > t.txt 2>&1 ||
  fail "the next start exits $?: $(cat t.txt)"
pair && grep -q 'X60.0Y0.0' "$work/nc/PART2.NC" ||
  fail "after the next start: $(cuts "$work/nc/PART.NC") / $(cuts "$work/nc/PART2.NC")"
[ -z "$(leftovers)" ] || fail "left in the folder: $(leftovers)"

# 4. A save into the folder from another namespace while a pair save sits between its renames
#    (slowed) waits for it and removes nothing of it: the pair ends as the commit's.
job 70 80 'answer ok\nanswer ok\n'
second ZR_FAULT_SLOW_RENAME=PART2.NC:2000 -- job.zrc "$work/j.DG4" > slow.txt 2>&1 &
slow=$!
await "$work/nc/PART.NC" 'X80.0Y0.0' || fail "the slowed save did not begin"
first "$zrcmd" empty.zrc "$work/nc/saved.DG4" > t.txt 2>&1 || fail "the save beside it exits $?: $(cat t.txt)"
wait $slow || fail "the slowed save exits $?: $(cat slow.txt)"
pair && grep -q 'X80.0Y0.0' "$work/nc/PART2.NC" ||
  fail "beside a save: $(cuts "$work/nc/PART.NC") / $(cuts "$work/nc/PART2.NC")"
rm -f "$work/nc/saved.DG4"
[ -z "$(leftovers)" ] || fail "left in the folder: $(leftovers)"

# 5. Two pair saves of the same programs: one with its second rename slowed and one started in
#    that pause, then plain races; both report success and the pair is always one job's.
job 20 30 'answer ok\nanswer ok\n'
cp job.zrc slowjob.zrc
second ZR_FAULT_SLOW_RENAME=PART2.NC:1500 -- slowjob.zrc "$work/a.DG4" > a.txt 2>&1 &
slow=$!
await "$work/nc/PART.NC" 'X30.0Y0.0' || fail "the slowed pair save did not begin"
job 50 60 'answer ok\nanswer ok\n'
first "$zrcmd" job.zrc "$work/b.DG4" > b.txt 2>&1 || fail "the save in the pause exits $?: $(cat b.txt)"
wait $slow || fail "the slowed pair save exits $?: $(cat a.txt)"
pair || fail "crossed saves: $(cuts "$work/nc/PART.NC") / $(cuts "$work/nc/PART2.NC")"
for round in $(seq "$rounds"); do
  first "$zrcmd" slowjob.zrc "$work/a.DG4" > a.txt 2>&1 &
  a=$!
  first "$zrcmd" job.zrc "$work/b.DG4" > b.txt 2>&1 || fail "round $round: a save exits $?: $(cat b.txt)"
  wait $a || fail "round $round: a save exits $?: $(cat a.txt)"
  pair || fail "round $round: $(cuts "$work/nc/PART.NC") / $(cuts "$work/nc/PART2.NC")"
done
[ -z "$(leftovers)" ] || fail "left in the folder: $(leftovers)"

[ "$failures" -eq 0 ] && echo "shared NC folder: all checks passed"
exit "$failures"
