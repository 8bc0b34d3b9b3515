#!/usr/bin/env bash
# A drawing handed over while the running instance is asking whether it may end is never lost:
# the later start waits (the running instance takes nothing while its question is open). When the
# user calls the end off, the drawing is handed over after all; when the user lets it end, the
# later start becomes the running instance with its drawing, and a start after it reaches it.
# Every wait is for a condition, with a limit generous enough for a loaded machine.
# The instances are the program built to print its drawing windows' captions and to take a user's
# orders on its standard input; the plain later start is the program itself.
# Usage: single_instance_ending.sh CAPTIONS_PROGRAM ZRCAD_PROGRAM DRAWING_FIXTURE   (run under xvfb-run)
set -euo pipefail
captions_program=$1
program=$2
fixture=$3

source "$(dirname "$0")/instance_env.sh"
export ZRCAD_HOME="$tmp/home"
for name in A B C D; do cp "$fixture" "$tmp/drawings/$name.DG4"; done

alive() { kill -0 "$1" 2>/dev/null; }
# An order to the first instance.
say() { echo "$*" >&3; }
# Closes the first instance and waits until it asks whether the edited drawing may be dropped
# (looked for in what it prints from now on).
close_and_wait_for_question() {
    local before
    before=$(wc -l <"$tmp/first.out")
    say close
    wait_for 'say box; tail -n +$((before + 1)) "$tmp/first.out" | grep -q "^box.*破棄しますか"' 300 ||
        fail "the first instance asked nothing: $(tail -n 3 "$tmp/first.out")"
}
# A start with drawing $1 (its output in $tmp/<drawing>.out, its process id in $started) while the
# first instance asks: a few seconds on it still waits, and nothing has opened the drawing.
start_while_asked() {
    local out
    out=$tmp/$(echo "$1" | tr 'A-Z' 'a-z').out
    "$captions_program" "$tmp/drawings/$1.DG4" >"$out" 2>&1 &
    started=$!
    pids+=("$started")
    sleep 3
    alive "$started" || fail "the start with $1 ended while the first instance was asking ($1 lost)"
    captions "$tmp/first.out" | grep -qxF "$tmp/drawings/$1.DG4" && fail "$1 was opened while the question was open"
    grep -q '^captions' "$out" && fail "the start with $1 ran a second workstation"
    return 0
}

# The first instance, taking orders through a FIFO that this script holds open.
mkfifo "$tmp/orders"
"$captions_program" <"$tmp/orders" >"$tmp/first.out" 2>&1 &
first=$!
pids+=("$first")
exec 3>"$tmp/orders"
wait_for 'grep -q "^captions" "$tmp/first.out"' 300 || fail "the first instance did not start"

timeout 30 "$program" "$tmp/drawings/A.DG4" || fail "the start with A failed"
wait_for 'captions "$tmp/first.out" | grep -qxF "$tmp/drawings/A.DG4"' 300 || fail "A was not opened"
say edit
wait_for 'grep -q "^edited" "$tmp/first.out"' 300 || fail "the first instance took no order"

# 1. The end called off: B, handed over while the question is open, waits and then opens.
close_and_wait_for_question
start_while_asked B
b=$started
say answer cancel
wait_for 'captions "$tmp/first.out" | grep -qxF "$tmp/drawings/B.DG4"' 300 ||
    fail "B was not opened once the end was called off: $(captions "$tmp/first.out")"
wait_for '! alive "$b"' 300 || fail "the start with B did not end"
rc=0
wait "$b" || rc=$?
[ "$rc" -eq 0 ] || fail "the start with B ended with $rc"
alive "$first" || fail "the first instance ended"

# 2. The end goes ahead: C, handed over while the question is open, runs the workstation itself
#    once the first instance has ended, and a later start hands D to it.
close_and_wait_for_question
start_while_asked C
c=$started
say answer ok
wait_for '! alive "$first"' 300 || fail "the first instance did not end"
rc=0
wait "$first" || rc=$?
[ "$rc" -eq 0 ] || fail "the first instance ended with $rc"
wait_for 'captions "$tmp/c.out" | grep -qxF "$tmp/drawings/C.DG4"' 300 ||
    fail "the start with C did not open C: $(cat "$tmp/c.out")"
timeout 30 "$program" "$tmp/drawings/D.DG4" || fail "the start with D failed"
wait_for 'captions "$tmp/c.out" | grep -qxF "$tmp/drawings/D.DG4"' 300 ||
    fail "the running instance did not open D: $(captions "$tmp/c.out")"
alive "$c" || fail "the instance with C ended"
exit 0
