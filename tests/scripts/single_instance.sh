#!/usr/bin/env bash
# A second start hands its drawing to the running instance: the second process ends with 0 and the
# first shows the drawing in a new window titled with its path. Every wait is for a condition, with
# a limit generous enough for a loaded machine.
# The first instance is the program built to print its drawing windows' captions on its standard
# output, one line "captions<TAB>caption..." at each change; the later starts are the program itself.
# Usage: single_instance.sh CAPTIONS_PROGRAM ZRCAD_PROGRAM DRAWING_FIXTURE   (run under xvfb-run)
set -euo pipefail
first_program=$1
program=$2
fixture=$3

source "$(dirname "$0")/instance_env.sh"
export ZRCAD_HOME="$tmp/home"
mkdir -p "$tmp/drawings/with space"
drawing="$tmp/drawings/with space/PART.DG4"
cp "$fixture" "$drawing"

# Runs a later start of the program (its arguments given) with its output added to $tmp/later.out,
# waits until it has ended and leaves its exit status in $rc.
later_start() {
    "$program" "$@" >>"$tmp/later.out" 2>&1 &
    local pid=$!
    if ! wait_for '! kill -0 '"$pid"' 2>/dev/null' 300; then
        kill "$pid" 2>/dev/null || true
        fail "a later start did not end within 30 s"
    fi
    set +e
    wait "$pid"
    rc=$?
    set -e
}

"$first_program" >"$tmp/first.out" 2>&1 &
first=$!
pids+=("$first")
wait_for 'grep -q "^captions" "$tmp/first.out"' 300 || fail "the first instance did not start"
[ -z "$(captions "$tmp/first.out")" ] || fail "the first instance opened a window without being asked"

later_start "$drawing"
[ "$rc" -eq 0 ] || fail "the second start ended with $rc"
kill -0 "$first" 2>/dev/null || fail "the first instance ended"

wait_for 'captions "$tmp/first.out" | grep -qxF "$drawing"' 300 || fail "no window titled $drawing (captions: $(captions "$tmp/first.out"))"
[ "$(captions "$tmp/first.out" | wc -l)" -eq 1 ] || fail "expected one drawing window: $(captions "$tmp/first.out")"

# A second start without a file only brings the first to the front.
later_start
[ "$rc" -eq 0 ] || fail "the start without a file ended with $rc"
[ "$(captions "$tmp/first.out" | wc -l)" -eq 1 ] || fail "a start without a file opened a window"

# Neither later start printed anything.
[ ! -s "$tmp/later.out" ] || fail "a later start printed: $(cat "$tmp/later.out")"
exit 0
