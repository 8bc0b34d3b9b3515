#!/usr/bin/env bash
# Nothing changed is lost however the workstation ends, and the next start names what it kept:
#  1. SIGTERM (a kill, the system's shutdown) and 2. SIGHUP (the session's end) to a workstation
#     with changed drawings: it ends in order, each changed drawing's backup written and kept;
#  3. kill -9 after an automatic backup: the next start's drawing of the same name writes its own
#     backup beside the killed one, which keeps the killed drawing;
#  4. 終了 called off at the second question: no drawing closes, both keep their changes;
#  5. SIGTERM while 終了 asks: both changes kept.
# Each start names the backups an earlier run left newer than their drawings. Each case has a
# data folder of its own. Every wait is for a condition, with a limit generous enough for a loaded
# machine. The instances are the program built to print its drawing windows' captions and to take
# a user's orders on its standard input.
# Usage: kept_drawings.sh CAPTIONS_PROGRAM ZRDG_PROGRAM DRAWING_FIXTURE   (run under xvfb-run)
set -euo pipefail
program=$1
zrdg=$2
fixture=$3

source "$(dirname "$0")/instance_env.sh"
# The automatic backup at every 65th event.
printf '[CONFIG]\nAutoSave=64\n' >"$ZRCAD_CONFIG"
cp "$fixture" "$tmp/drawings/A.DG4"

run=0
# start [DRAWING]: an instance taking orders on fd 3 ($current its process, $out its output).
start() {
    run=$((run + 1))
    out=$tmp/run$run.out
    exec 3>&-
    rm -f "$tmp/orders"
    mkfifo "$tmp/orders"
    "$program" "$@" <"$tmp/orders" >"$out" 2>&1 &
    current=$!
    pids+=("$current")
    exec 3>"$tmp/orders"
    wait_for 'grep -q "^captions" "$out"' 300 || fail "run $run did not start: $(cat "$out")"
}
say() { echo "$*" >&3; }
# Waits for a line of the output that matches $1 (grep pattern); $2 says what failed.
expect() { wait_for "grep -q -- \"$1\" \"$out\"" 300 || fail "$2: $(tail -n 4 "$out")"; }
# Adds a line ending at x=$1 to the active drawing.
add() {
    say "add $1"
    expect "^added $1\$" "the line $1 was not added"
}
# A new drawing window: $1 windows open afterwards.
new() {
    say new
    wait_for '[ "$(captions "$out" | wc -l)" -eq '"$1"' ]' 300 || fail "no new drawing: $(tail -n 2 "$out")"
}
# The message box open now names each of the words given (asked again until it does). The box
# breaks a long path where it fits, and joins a word too wide for a line (U+2060): its text is read
# without those breaks and joiners, the pattern (no spaces in it) without spaces.
box_names() {
    local pattern=$1
    wait_for 'say box; grep "^box" "$out" | tail -n 1 | sed "s/^box//; s/\xe2\x81\xa0//g; s/[[:space:]]//g" |
        grep -q -- "$pattern"' 300 ||
        fail "the box does not name $pattern: $(grep '^box' "$out" | tail -n 1)"
}
# Sends signal $1 and waits for the instance to end with status $2.
end_with() {
    local status=0
    kill -"$1" "$current"
    wait "$current" || status=$?
    [ "$status" -eq "$2" ] || fail "ended by SIG$1 with status $status, not $2: $(tail -n 3 "$out")"
}
# The drawing file $1 holds a line ending at x=$2 (the number's bytes in an element's body).
holds() {
    [ -f "$1" ] || return 1
    # The whole dump is read (grep -q would end the dump early, a failure under pipefail).
    "$zrdg" dump "$1" | grep -- "$(perl -e 'print unpack("H*", pack("d<", shift))' "$2")" >/dev/null
}

# 1. and 2.: a signal to a workstation with an opened drawing and a new one, both changed.
for signal in TERM HUP; do
    export ZRCAD_HOME="$tmp/home-$signal"
    backups=$ZRCAD_HOME/DRAW/BACKUP
    start "$tmp/drawings/A.DG4"
    add 222.5
    new 2
    add 111.5
    end_with "$signal" $((128 + $(kill -l "$signal")))
    holds "$backups/A.DG4" 222.5 || fail "SIG$signal: the change of A was lost"
    holds "$backups/UNTITLE2.DG4" 111.5 || fail "SIG$signal: the new drawing was lost"
    cmp -s "$fixture" "$tmp/drawings/A.DG4" || fail "SIG$signal: A itself was written without a save"
    start
    box_names "$backups/A.DG4"
    box_names "$backups/UNTITLE2.DG4"
    say answer ok
    end_with TERM 143
done

# 3. kill -9 after an automatic backup; the next start's UNTITLE1 writes beside it.
export ZRCAD_HOME="$tmp/home-KILL"
backups=$ZRCAD_HOME/DRAW/BACKUP
start
new 1
add 333.5
say events 65
expect "^events 65" "no events"
wait_for 'holds "$backups/UNTITLE1.DG4" 333.5' 300 || fail "no automatic backup of the first run"
end_with KILL 137
start
box_names "$backups/UNTITLE1.DG4"
say answer ok
new 1
add 444.5
say events 65
expect "^events 65" "no events"
wait_for 'holds "$backups/UNTITLE1~2.DG4" 444.5' 300 || fail "no automatic backup of the second run"
holds "$backups/UNTITLE1.DG4" 333.5 || fail "the killed run's backup was written over"
holds "$backups/UNTITLE1.DG4" 444.5 && fail "the killed run's backup holds the second run's drawing"
end_with TERM 143

# 4. 終了 with two changed drawings: OK to the first question, キャンセル to the second.
export ZRCAD_HOME="$tmp/home-EXIT"
backups=$ZRCAD_HOME/DRAW/BACKUP
start
new 1
add 555.5
new 2
add 666.5
before=$(wc -l <"$out")
say close
box_names "UNTITLE1.DG4.*破棄しますか"
say answer ok
box_names "UNTITLE2.DG4.*破棄しますか"
say answer cancel
wait_for 'say box; grep "^box" "$out" | tail -n 1 | grep -qx "box[[:space:]]*"' 300 ||
    fail "a question is still open: $(grep '^box' "$out" | tail -n 1)"
[ "$(captions "$out" | wc -l)" -eq 2 ] || fail "a drawing closed although the exit was called off"
tail -n +$((before + 1)) "$out" | { grep '^captions' || true; } | awk -F'\t' 'NF != 3 { bad = 1 } END { exit bad }' ||
    fail "a drawing closed on the way: $(tail -n +$((before + 1)) "$out" | grep '^captions')"
# Both still hold their changes: the way out keeps them.
end_with TERM 143
holds "$backups/UNTITLE1.DG4" 555.5 || fail "the first drawing's change was lost"
holds "$backups/UNTITLE2.DG4" 666.5 || fail "the second drawing's change was lost"

# 5. SIGTERM while 終了 asks its question: the question is called off and both changes are kept.
export ZRCAD_HOME="$tmp/home-ASKING"
backups=$ZRCAD_HOME/DRAW/BACKUP
start
new 1
add 777.5
new 2
add 888.5
say close
box_names "UNTITLE1.DG4.*破棄しますか"
end_with TERM 143
holds "$backups/UNTITLE1.DG4" 777.5 || fail "asked: the first drawing's change was lost"
holds "$backups/UNTITLE2.DG4" 888.5 || fail "asked: the second drawing's change was lost"
exit 0
