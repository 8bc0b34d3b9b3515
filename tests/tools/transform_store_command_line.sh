#!/usr/bin/env bash
# Rotation, mirror and the temporary store from the command line:
#   transform_store_command_line.sh ZRCMD ZRDG
# A trapped line is stored relative to a base point in $ZRCAD_HOME/WORK/WORP.ZR4 (one 36-byte
# record holding its relative end points) and recalled by a second run into a new drawing at
# another point; a rotated and a mirrored copy reach the saved drawing.
set -uo pipefail
zrcmd=${1:?usage: transform_store_command_line.sh ZRCMD ZRDG}
zrdg=${2:?usage: transform_store_command_line.sh ZRCMD ZRDG}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/cmdtest_env.sh"

cat > store.zrc <<'SCRIPT'
add line 10 10 20 10
add line 50 50 60 60
start 0x0702
pick 0 15 10
press TrapSaveBtn
rclick 10 10
SCRIPT
"$zrcmd" store.zrc store.DG4 > t1.txt || fail "store script exits $?"
grep -q '^warning:' t1.txt && fail "store script warns: $(cat t1.txt)"
python3 - <<'PY' || fail "stored record"
import os, struct
d = open(os.environ['ZRCAD_HOME'] + '/WORK/WORP.ZR4', 'rb').read()
assert (len(d), d[0], struct.unpack('<4d', d[4:36])) == (36, 1, (0.0, 0.0, 10.0, 0.0)), (len(d), d[:4])
PY

cat > recall.zrc <<'SCRIPT'
press TrapLoadBtn
rclick 100 50
list
SCRIPT
"$zrcmd" recall.zrc recall.DG4 > t2.txt || fail "recall script exits $?"
grep -qE '^0 1 0 0 0 - 100 50 110 50$' t2.txt || fail "recalled line: $(cat t2.txt)"

cat > turn.zrc <<'SCRIPT'
set CopyMode 1
add line 1 0 10 0
add line 0 -5 0 5
start 0x0702
pick 0 5 0
start 0x0707
rclick 0 0
type 90
type 1
start 0x0708
pick 1 0 1
SCRIPT
"$zrcmd" turn.zrc turn.DG4 > t3.txt || fail "turn script exits $?"
"$zrdg" dump turn.DG4 > turn.json || fail "dump of turn.DG4"
python3 - turn.json <<'PY' || fail "rotated and mirrored copies"
import json, struct, sys
ents = json.load(open(sys.argv[1]))["entities"]
lines = [struct.unpack("<4d", bytes.fromhex(e["body"])[:32]) for e in ents]
assert len(lines) == 4, lines
def near(a, b): return all(abs(x - y) < 1e-9 for x, y in zip(a, b))
assert near(lines[2], (0, 1, 0, 10)), lines[2]   # turned by 90 degrees about the origin
assert near(lines[3], (0, 1, 0, 10)), lines[3]   # its mirror about the y axis lies on it
PY
exit $((failures > 0))
