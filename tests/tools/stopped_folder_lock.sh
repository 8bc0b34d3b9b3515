#!/usr/bin/env bash
# A save into a folder whose lock a stopped program holds (stopped by SIGSTOP between the renames of
# its pair save) waits a bounded time, then is refused with a message that the folder is in use by
# another program: zrcmd ends with that error and leaves nothing of its own. A save behind a holder
# that is merely slow (two seconds) succeeds. stopped_folder_lock.sh ZRCMD FAULT_INJECTION_LIBRARY
set -uo pipefail
zrcmd=${1:?usage: stopped_folder_lock.sh ZRCMD FAULT_INJECTION_LIBRARY}
faults=${2:?usage: stopped_folder_lock.sh ZRCMD FAULT_INJECTION_LIBRARY}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/cmdtest_env.sh"
source "$here/pair_save_env.sh"
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0
await() { for _ in $(seq 300); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done; return 1; }
# slowed MS: the pair job (X70-X80) with its second rename slowed by MS, in the background.
slowed() {
  job 70 80 'answer ok\nanswer ok\n'
  env LD_PRELOAD="$faults" ZR_FAULT_SLOW_RENAME="PART2.NC:$1" "$zrcmd" job.zrc "$work/j.DG4" > slow.txt 2>&1 &
  holder=$!
  await "$work/nc/PART.NC" 'X80.0Y0.0' || fail "the slowed save did not begin: $(cat slow.txt)"
}
printf 'add line 0 0 10 10\n' > line.zrc
job 20 30
"$zrcmd" job.zrc "$work/j.DG4" > t.txt 2>&1 || fail "the first pair exits $?: $(cat t.txt)"

# 1. The holder stops between its renames, the folder's lock held.
slowed 60000
kill -STOP "$holder"
before=$(ls -A nc | sort)
start=$SECONDS
timeout 40 "$zrcmd" line.zrc "$work/nc/saved.DG4" > stopped.txt 2>&1
status=$?
took=$((SECONDS - start))
[ "$status" -eq 1 ] || fail "the save beside a stopped holder exits $status: $(cat stopped.txt)"
[ "$took" -ge 9 ] && [ "$took" -le 20 ] || fail "the save beside a stopped holder took $took s"
grep -q 'フォルダーは他のプログラムが使用中です。' stopped.txt || fail "no message of the folder in use: $(cat stopped.txt)"
grep -q "^zrcmd: .*cannot write $work/nc/saved.DG4" stopped.txt || fail "zrcmd's error: $(cat stopped.txt)"
[ "$(ls -A nc | sort)" = "$before" ] || fail "the refused save left: $(diff <(echo "$before") <(ls -A nc | sort))"
kill -KILL "$holder"
wait "$holder" 2> /dev/null

# 2. The holder is slow (two seconds): the save waits for it and succeeds; the pair is whole.
slowed 2000
"$zrcmd" line.zrc "$work/nc/saved.DG4" > slow_save.txt 2>&1 || fail "the save behind a slow holder exits $?: $(cat slow_save.txt)"
[ -s nc/saved.DG4 ] || fail "the save behind a slow holder wrote nothing"
wait "$holder" || fail "the slow holder exits $?: $(cat slow.txt)"
[ "$(cuts nc/PART.NC)" = "$(cuts nc/PART2.NC)" ] && grep -q 'X80.0Y0.0' nc/PART2.NC ||
  fail "the slow pair: $(cuts nc/PART.NC) / $(cuts nc/PART2.NC)"

[ "$failures" -eq 0 ] && echo "a folder lock held by a stopped program: all checks passed"
exit "$((failures > 0))"
