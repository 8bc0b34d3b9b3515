#!/usr/bin/env bash
# A drawing handed to a running instance that never answers is not lost: with the running instance
# stopped (SIGSTOP, a second process truly there), a later start waits for its answer, then runs
# the workstation with its drawing itself and keeps running. Once the stopped instance goes on, it
# drops the message it was sent (the drawing opens once only) and still takes what a later start
# hands it. Every wait is for a condition, with a limit generous enough for a loaded machine.
# The instances are the program built to print its drawing windows' captions.
# Usage: single_instance_stopped.sh CAPTIONS_PROGRAM ZRCAD_PROGRAM DRAWING_FIXTURE   (run under xvfb-run)
set -euo pipefail
captions_program=$1
program=$2
fixture=$3

source "$(dirname "$0")/instance_env.sh"
export ZRCAD_HOME="$tmp/home"
for name in A B; do cp "$fixture" "$tmp/drawings/$name.DG4"; done
alive() { kill -0 "$1" 2>/dev/null; }

"$captions_program" >"$tmp/first.out" 2>&1 &
first=$!
pids+=("$first")
wait_for 'grep -q "^captions" "$tmp/first.out"' 300 || fail "the first instance did not start"

# The running instance stopped: the start with A gets no answer, and after its wait it runs the
# workstation with A itself (well before 40 s), still running.
kill -STOP "$first"
"$captions_program" "$tmp/drawings/A.DG4" >"$tmp/a.out" 2>&1 &
a=$!
pids+=("$a")
wait_for 'captions "$tmp/a.out" | grep -qxF "$tmp/drawings/A.DG4"' 400 || {
    kill -CONT "$first"
    alive "$a" || fail "the start with A ended without opening A (A lost): $(cat "$tmp/a.out")"
    fail "the start with A did not open A: $(cat "$tmp/a.out")"
}
alive "$a" || fail "the start with A ended"

# The first instance goes on: it drops the message of the start that stopped waiting.
kill -CONT "$first"
timeout 30 "$program" "$tmp/drawings/B.DG4" || fail "the start with B failed"
wait_for 'captions "$tmp/first.out" | grep -qxF "$tmp/drawings/B.DG4"' 300 ||
    fail "the first instance did not open B: $(captions "$tmp/first.out")"
captions "$tmp/first.out" | grep -qxF "$tmp/drawings/A.DG4" && fail "A was opened twice: by the start and by the first instance"
[ "$(captions "$tmp/a.out" | wc -l)" -eq 1 ] || fail "the start with A took B too: $(captions "$tmp/a.out")"
alive "$first" || fail "the first instance ended"
alive "$a" || fail "the start with A ended"
exit 0
