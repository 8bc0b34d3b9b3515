#!/usr/bin/env bash
# Root's program and another user's on one data root in a folder of a group both share (setgid,
# umask 002): a claim the user's program cannot open is another's, so each program takes a number
# of its own, a second root program a third, and their wire programs stay apart; no claim file a
# program could not lock is removed. shared_group_root.sh ZRCMD (runs as root; exits 77 otherwise)
set -uo pipefail
zrcmd=${1:?usage: shared_group_root.sh ZRCMD}
here=$(cd "$(dirname "$0")" && pwd)
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv > /dev/null || ! getent passwd nobody > /dev/null || ! getent group nogroup > /dev/null; then
  echo "SKIP: needs root, setpriv and the user nobody"
  exit 77
fi
source "$here/cmdtest_env.sh"
source "$here/pair_save_env.sh"
umask 002
export ZRCAD_CONFIG=$work/none.ini
chmod 755 "$work"
chgrp -R nogroup "$ZRCAD_HOME" "$work/nc"
find "$ZRCAD_HOME" "$work/nc" -type d -exec chmod 2775 {} +
chmod 664 "$ZRCAD_HOME/POST/TEST.CUT"
user() { setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$work" "$@"; }
await() { for _ in $(seq 300); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done; return 1; }
# live NAME [RUNNER...]: zrcmd reading its script from the fifo NAME.in, in the background.
live() {
  local name=$1
  shift
  mkfifo "$name.in"
  chmod 666 "$name.in"
  "$@" "$zrcmd" /dev/stdin "$work/nc/$name.DG4" < "$name.in" > "$name.txt" 2>&1 &
}
opening='cutopen test.cut 1\npress CutGoBtn\nrclick 0 0\n'

# Root's workstation holds the folder's own names, in the middle of a job cutting to X30.
live root
rootpid=$!
exec 3> root.in
printf "${opening}wireop 20 0 30 0\njournal\n" >&3
await root.txt '^journal' || fail "root's job did not run: $(cat root.txt)"
[ "$(stat -c %U "$ZRCAD_HOME/WORK/ZRCAD.LCK")" = root ] || fail "root's claim file: $(ls -l "$ZRCAD_HOME/WORK")"

# The user's program, in the middle of a job cutting to X60: it cannot open root's claim file.
live theirs user
theirpid=$!
exec 4> theirs.in
printf "${opening}wireop 50 0 60 0\njournal\n" >&4
await theirs.txt '^journal' || fail "the user's job did not run: $(cat theirs.txt)"
[ "$(stat -c %U "$ZRCAD_HOME/WORK/ZRCAD.1.LCK" 2>/dev/null)" = nobody ] &&
  [ "$(stat -c %U "$ZRCAD_HOME/WORK/NCDATA.1.OUT" 2>/dev/null)" = nobody ] ||
  fail "the user's program holds no number 1: $(ls -l "$ZRCAD_HOME/WORK")"

# A second root program runs a whole job cutting to X80 meanwhile: it takes neither number.
job 70 80 '' SECOND
"$zrcmd" job.zrc "$work/second.DG4" > second.txt 2>&1 || fail "the second root job exits $?: $(cat second.txt)"
[ "$(cuts nc/SECOND.NC)" = "X70.0Y0.0 X80.0Y0.0 " ] || fail "the second root program: $(cuts nc/SECOND.NC)"

printf 'press CutExitBtn\nfile %s\n' "$work/nc/THEIRS.NC" >&4
exec 4>&-
wait "$theirpid" || fail "the user's job exits $?: $(cat theirs.txt)"
printf 'press CutExitBtn\nfile %s\n' "$work/nc/ROOT.NC" >&3
exec 3>&-
wait "$rootpid" || fail "root's job exits $?: $(cat root.txt)"
[ "$(cuts nc/THEIRS.NC)" = "X50.0Y0.0 X60.0Y0.0 " ] || fail "the user's program: $(cuts nc/THEIRS.NC)"
[ "$(cuts nc/ROOT.NC)" = "X20.0Y0.0 X30.0Y0.0 " ] || fail "root's program: $(cuts nc/ROOT.NC)"
# Each ended program took its own numbered files away, and nothing else.
[ -z "$(ls "$ZRCAD_HOME/WORK" | grep '\.[0-9]\.')" ] || fail "files left: $(ls -l "$ZRCAD_HOME/WORK")"

# A claim file of root's the user may not open, left by a program that ended, stays: the user's
# program goes on to the next number and never removes it.
: > "$ZRCAD_HOME/WORK/ZRCAD.1.LCK"
chmod 644 "$ZRCAD_HOME/WORK/ZRCAD.1.LCK"
job 90 100 '' THIRD
user "$zrcmd" job.zrc "$work/nc/third.DG4" > third.txt 2>&1 || fail "the user's one-shot job exits $?: $(cat third.txt)"
[ -f "$ZRCAD_HOME/WORK/ZRCAD.1.LCK" ] || fail "root's claim file was removed by the user's program"
[ "$(cuts nc/THIRD.NC)" = "X90.0Y0.0 X100.0Y0.0 " ] || fail "the user's one-shot program: $(cuts nc/THIRD.NC)"

# The temporary store is shared by every program of the root, whatever the umask of the program
# that made it: root stores a line, the user stores another over it and root recalls the user's.
store() { printf 'add line %s 10 %s 10\nstart 0x0702\npick 0 %s 10\npress TrapSaveBtn\nrclick 0 10\n' "$1" "$2" "$1"; }
(umask 022 && store 10 20 > store1.zrc && "$zrcmd" store1.zrc "$work/nc/s1.DG4" > s1.txt 2>&1) || fail "root's store: $(cat s1.txt)"
store 30 45 > store2.zrc
(umask 022 && user "$zrcmd" store2.zrc "$work/nc/s2.DG4" > s2.txt 2>&1) || fail "the user's store exits $?: $(cat s2.txt)"
grep -q 'warning' s2.txt && fail "the user's store over root's: $(cat s2.txt) $(ls -l "$ZRCAD_HOME/WORK/WORP.ZR4")"
python3 - "$ZRCAD_HOME/WORK/WORP.ZR4" <<'PY' || fail "the store holds no line of 15 mm: $(od -An -tx1 "$ZRCAD_HOME/WORK/WORP.ZR4" | head -3)"
import struct, sys
d = open(sys.argv[1], 'rb').read()
x1, y1, x2, y2 = struct.unpack('<4d', d[4:36])
assert len(d) == 36 and abs(x2 - x1) == 15.0, (len(d), x1, x2)
PY

# Where the user's program can have no claim at all (a WORK folder it may not write, root's claim
# held by nobody), it says so and runs with none.
chmod 2755 "$ZRCAD_HOME/WORK"
printf 'add line 0 0 5 5\n' > line.zrc
user "$zrcmd" line.zrc "$work/nc/none.DG4" > none.txt 2>&1
status=$?
[ "$status" -eq 1 ] && grep -q 'cannot create the work files' none.txt || fail "a start without a claim: $status $(cat none.txt)"
[ -z "$(ls "$ZRCAD_HOME/WORK" | grep -v '^ZRCAD\.\(1\.\)\?LCK$\|^UNDO\.DAT$\|^REDO\.DAT$\|^CTPT\.DAT$\|^NCDATA2\?\.OUT$\|^WORP\.ZR4$\|^\.zrcad\.lck$')" ] ||
  fail "a start without a claim made: $(ls -A "$ZRCAD_HOME/WORK")"

[ "$failures" -eq 0 ] && echo "root and a user on one group root: all checks passed"
exit "$((failures > 0))"
