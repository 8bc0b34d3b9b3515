#!/usr/bin/env bash
# One instance per data root, however the root is reached and however starts race: a root named
# with a trailing slash or through a symbolic link, a start with another runtime folder, one
# without a runtime folder, and one that reaches the root through a bind mount (in a mount
# namespace of its own, where the system allows one) all reach the running instance; after the
# running instance is killed (its socket left behind), two starts at once, each slowed while it
# removes the old socket, give one running instance, which a later start reaches. Every wait is
# for a condition, with a limit generous enough for a loaded machine.
# The instances are the program built to print its drawing windows' captions on its standard output.
# Usage: single_instance_root.sh CAPTIONS_PROGRAM ZRCAD_PROGRAM DRAWING_FIXTURE FAULT_INJECTION_LIBRARY
#        (run under xvfb-run)
set -euo pipefail
captions_program=$1
program=$2
fixture=$3
faults=$4

source "$(dirname "$0")/instance_env.sh"
ln -s "$tmp/home" "$tmp/link"
for name in ONE TWO THREE FOUR FIVE SIX; do cp "$fixture" "$tmp/drawings/$name.DG4"; done

# Starts an instance of the captions program with data root $1 and output file $2 (further
# arguments for the program); its process id in $started.
start() {
    local root=$1 out=$2
    shift 2
    ZRCAD_HOME=$root "$captions_program" "$@" >"$out" 2>&1 &
    started=$!
    pids+=("$started")
}

# A later start with data root $1 handing over drawing $2 (further arguments: the command that
# runs the program, with its environment, in place of the program alone): it must end with 0.
later_start() {
    local root=$1 drawing=$2
    shift 2
    [ $# -gt 0 ] || set -- "$program"
    ZRCAD_HOME=$root "$@" "$drawing" >>"$tmp/later.out" 2>&1 &
    local pid=$!
    wait_for '! kill -0 '"$pid"' 2>/dev/null' 300 || { kill "$pid"; fail "a start with root $1 did not end within 30 s"; }
    local rc=0
    wait "$pid" || rc=$?
    [ "$rc" -eq 0 ] || fail "a start with root $1 ended with $rc"
}

start "$tmp/home" "$tmp/first.out"
first=$started
wait_for 'grep -q "^captions" "$tmp/first.out"' 300 || fail "the first instance did not start"

# The same root written with a trailing slash and through a link: both reach the first instance.
later_start "$tmp/home/" "$tmp/drawings/ONE.DG4"
later_start "$tmp/link" "$tmp/drawings/TWO.DG4"
wait_for '[ "$(captions "$tmp/first.out" | wc -l)" -eq 2 ]' 300 ||
    fail "the first instance did not open both drawings: $(captions "$tmp/first.out")"

# Another runtime folder, and none at all (the socket then lies in the cache folder): both reach it.
mkdir -p "$tmp/runtime2" "$tmp/user"
chmod 700 "$tmp/runtime2"
later_start "$tmp/home" "$tmp/drawings/FOUR.DG4" env XDG_RUNTIME_DIR="$tmp/runtime2" "$program"
later_start "$tmp/home" "$tmp/drawings/FIVE.DG4" env -u XDG_RUNTIME_DIR -u XDG_CACHE_HOME HOME="$tmp/user" "$program"
opened=4
# The root bound onto another folder, seen only in a mount namespace of the start's own.
mkdir -p "$tmp/bound"
bind='mount --bind "$1" "$2" && shift 2 && exec env ZRCAD_HOME="$0" "$@"'
if unshare --mount sh -c 'mount --bind "$0" "$1"' "$tmp/home" "$tmp/bound" 2>"$tmp/unshare.err"; then
    later_start "$tmp/bound" "$tmp/drawings/SIX.DG4" unshare --mount sh -c "$bind" "$tmp/bound" "$tmp/home" "$tmp/bound" "$program"
    opened=5
else
    echo "single_instance_root: the bind-mounted root is not tried: this system allows no mount namespace here ($(cat "$tmp/unshare.err"))"
fi
wait_for '[ "$(captions "$tmp/first.out" | wc -l)" -eq '"$opened"' ]' 300 ||
    fail "the first instance did not open the drawings of the other runtime folders and the bound root: $(captions "$tmp/first.out")"
[ "$(find "$tmp/runtime2" "$tmp/user" -name 'zrcad-*.sock' | wc -l)" -eq 0 ] || fail "a later start listened"

# Killed: its socket stays behind. Two starts race to take it over, each slowed for 1.5 s while it
# removes the old socket (the moment where both used to listen).
kill -9 "$first"
wait "$first" 2>/dev/null || true
[ -n "$(find "$tmp/runtime" -name 'zrcad-*.sock')" ] || fail "the killed instance left no socket"
export LD_PRELOAD=$faults ZR_FAULT_SLOW_UNLINK=.sock:1500
start "$tmp/home" "$tmp/a.out"
a=$started
start "$tmp/link/" "$tmp/b.out"
b=$started
unset LD_PRELOAD ZR_FAULT_SLOW_UNLINK

# One of them runs; the other handed over to it and ended with 0.
alive() { local n=0; for pid in "$a" "$b"; do kill -0 "$pid" 2>/dev/null && n=$((n + 1)); done; echo "$n"; }
wait_for '[ "$(alive)" -le 1 ]' 300 || fail "both racing starts run"
for pid in "$a" "$b"; do
    if ! kill -0 "$pid" 2>/dev/null; then
        rc=0
        wait "$pid" || rc=$?
        [ "$rc" -eq 0 ] || fail "the racing start that ended did so with $rc"
    else
        survivor=$pid
    fi
done
[ -n "${survivor:-}" ] || fail "neither racing start runs"
# Still one a few seconds later, and that one answers a later start.
sleep 3
[ "$(alive)" -eq 1 ] || fail "the racing start that runs ended"
out=$tmp/a.out
[ "$survivor" = "$b" ] && out=$tmp/b.out
later_start "$tmp/home" "$tmp/drawings/THREE.DG4"
wait_for 'captions "$out" | grep -qxF "$tmp/drawings/THREE.DG4"' 300 ||
    fail "the running instance did not open the handed drawing: $(captions "$out")"
exit 0
