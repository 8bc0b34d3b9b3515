#!/usr/bin/env bash
# Programs of two machines on one data root whose locks each machine keeps alone, or that keeps
# none (faked through LD_PRELOAD, with each machine's own host name and boot id): each program
# takes a number of its own and its wire program holds its own cuts; a claim of the other machine
# is never taken over, however free its lock looks, until that machine itself takes it back after
# a start of its own. shared_root_machines.sh ZRCMD FAULT_INJECTION_LIBRARY
set -uo pipefail
zrcmd=${1:?usage: shared_root_machines.sh ZRCMD FAULT_INJECTION_LIBRARY}
faults=${2:?usage: shared_root_machines.sh ZRCMD FAULT_INJECTION_LIBRARY}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/cmdtest_env.sh"
source "$here/pair_save_env.sh"
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0
export ZRCAD_CONFIG=$work/none.ini
await() { for _ in $(seq 300); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done; return 1; }
# machine NAME BOOT LOCKS COMMAND...: a program of that machine.
machine() { local host=$1 boot=$2 locks=$3; shift 3; env LD_PRELOAD="$faults" ZR_FAULT_HOST="$host" ZR_FAULT_BOOT="$boot" ZR_FAULT_LOCKS="$locks" "$@"; }
opening='cutopen test.cut 1\npress CutGoBtn\nrclick 0 0\n'
claim() { sed -n 's/^host=//p' "$ZRCAD_HOME/WORK/$1" 2>/dev/null; }

for locks in local absent; do
  rm -rf "$ZRCAD_HOME/WORK" nc/*.NC
  # Machine A's program in the middle of a job cutting to X30, machine B's cutting to X60.
  mkfifo a.in b.in
  machine lathe-a 1111 "$locks" "$zrcmd" /dev/stdin "$work/nc/a.DG4" < a.in > a.txt 2>&1 &
  apid=$!
  exec 3> a.in
  printf "${opening}wireop 20 0 30 0\njournal\n" >&3
  await a.txt '^journal' || fail "$locks: A's job did not run: $(cat a.txt)"
  machine mill-b 2222 "$locks" "$zrcmd" /dev/stdin "$work/nc/b.DG4" < b.in > b.txt 2>&1 &
  bpid=$!
  exec 4> b.in
  printf "${opening}wireop 50 0 60 0\njournal\n" >&4
  await b.txt '^journal' || fail "$locks: B's job did not run: $(cat b.txt)"
  [ "$(claim ZRCAD.LCK)" = lathe-a ] && [ "$(claim ZRCAD.1.LCK)" = mill-b ] && [ -f "$ZRCAD_HOME/WORK/NCDATA.1.OUT" ] ||
    fail "$locks: the machines' claims: $(ls "$ZRCAD_HOME/WORK"); $(cat "$ZRCAD_HOME/WORK"/ZRCAD*.LCK)"
  # A third program on A takes a number of its own and runs a whole job meanwhile.
  job 70 80 '' THIRD
  machine lathe-a 1111 "$locks" "$zrcmd" job.zrc "$work/third.DG4" > third.txt 2>&1 || fail "$locks: A's second job exits $?: $(cat third.txt)"
  [ "$(cuts nc/THIRD.NC)" = "X70.0Y0.0 X80.0Y0.0 " ] || fail "$locks: A's second program: $(cuts nc/THIRD.NC)"
  printf 'press CutExitBtn\nfile %s\n' "$work/nc/B.NC" >&4
  exec 4>&-
  wait "$bpid" || fail "$locks: B's job exits $?: $(cat b.txt)"
  printf 'press CutExitBtn\nfile %s\n' "$work/nc/A.NC" >&3
  exec 3>&-
  wait "$apid" || fail "$locks: A's job exits $?: $(cat a.txt)"
  rm -f a.in b.in
  [ "$(cuts nc/A.NC)" = "X20.0Y0.0 X30.0Y0.0 " ] || fail "$locks: A's program: $(cuts nc/A.NC)"
  [ "$(cuts nc/B.NC)" = "X50.0Y0.0 X60.0Y0.0 " ] || fail "$locks: B's program: $(cuts nc/B.NC)"
  # Each program let go of its claim at its end.
  [ -z "$(ls "$ZRCAD_HOME/WORK" | grep 'LCK$')" ] || fail "$locks: claims left: $(ls "$ZRCAD_HOME/WORK")"
done

# A's program is killed in the middle of a job (its claim stays, its lock goes with it): B's
# programs never take its number, however free its lock looks there; A takes it back after it
# started again (a new boot id).
rm -rf "$ZRCAD_HOME/WORK"
mkfifo k.in
(exec env LD_PRELOAD="$faults" ZR_FAULT_HOST=lathe-a ZR_FAULT_BOOT=1111 ZR_FAULT_LOCKS=local "$zrcmd" /dev/stdin "$work/nc/k.DG4" < k.in > k.txt 2>&1) &
kpid=$!
exec 3> k.in
printf "${opening}wireop 20 0 30 0\njournal\n" >&3
await k.txt '^journal' || fail "the killed job did not run: $(cat k.txt)"
kill -9 "$kpid"
wait "$kpid" 2>/dev/null
exec 3>&-
job 50 60 "" BB
machine mill-b 2222 local "$zrcmd" job.zrc "$work/b2.DG4" > b2.txt 2>&1 || fail "B's job after A was killed exits $?: $(cat b2.txt)"
[ "$(claim ZRCAD.LCK)" = lathe-a ] || fail "A's claim was taken over by B: $(ls "$ZRCAD_HOME/WORK")"
[ "$(cuts nc/BB.NC)" = "X50.0Y0.0 X60.0Y0.0 " ] || fail "B's program after A was killed: $(cuts nc/BB.NC)"
[ -f "$ZRCAD_HOME/WORK/NCDATA.OUT" ] || fail "A's work file went while A's claim stays"
job 20 40 "" AA
machine lathe-a 3333 local "$zrcmd" job.zrc "$work/a2.DG4" > a2.txt 2>&1 || fail "A's job after its start exits $?: $(cat a2.txt)"
[ "$(cuts nc/AA.NC)" = "X20.0Y0.0 X40.0Y0.0 " ] || fail "A's program after its start: $(cuts nc/AA.NC)"
[ -z "$(ls "$ZRCAD_HOME/WORK" | grep 'LCK$')" ] || fail "A took back no claim: $(ls "$ZRCAD_HOME/WORK")"

[ "$failures" -eq 0 ] && echo "two machines on one root, locks local to each or absent: all checks passed"
exit "$((failures > 0))"
