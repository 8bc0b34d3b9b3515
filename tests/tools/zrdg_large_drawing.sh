#!/usr/bin/env bash
# zrdg with a drawing above the default capacity: zrdg_large_drawing.sh ZRDG
# A file of 40,000 points and 40,000 lines with 15,000 texts (notes) is dumped whole, and copied
# whole: the copy of the copy is byte for byte the copy. A file of 40,000 points cut inside the last
# one dumps with the damaged-file warning and all 40,000.
set -uo pipefail
zrdg=${1:?usage: zrdg_large_drawing.sh ZRDG}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

python3 - <<'PY'
import struct
out = bytearray(b"ZRDRAW V4\0")
out += struct.pack("<15d", *([0.0, 0.0, 1.0] * 5))
out += bytes(1024)
for i in range(40000):
    out += struct.pack("<I2d", 0, i * 0.5, 1.0)                 # point, page 0
    out += struct.pack("<I4d", 1, i * 0.5, 2.0, i * 0.5, 3.0)   # line
for i in range(15000):
    text = b"N%d" % i
    out += struct.pack("<I4f", 32, i * 0.5, 5.0, 0.0, 2.5) + struct.pack("<i", 0)  # note and its text
    out += bytes([len(text) + 1]) + text + b"\0"
open("big.DG4", "wb").write(out)

# 40,000 points, the file cut inside the body of the last one: the program opens it with the
# damaged-file warning and all 40,000.
cut = bytearray(b"ZRDRAW V4\0") + struct.pack("<15d", *([0.0, 0.0, 1.0] * 5)) + bytes(1024)
for i in range(40000):
    cut += struct.pack("<I2d", 0, i * 0.5, 1.0)
open("cut.DG4", "wb").write(cut[:-5])
PY

"$zrdg" dump big.DG4 > big.json 2> dump.err || fail "dump exits non-zero: $(cat dump.err)"
[ -s dump.err ] && fail "dump warns: $(cat dump.err)"
python3 - <<'PY' || fail "dump does not hold the whole drawing"
import json
d = json.load(open("big.json"))
assert len(d["entities"]) == 95000, len(d["entities"])
assert len(d["strings"]) == 15000, len(d["strings"])
assert d["strings"][-1] == b"N14999".hex(), d["strings"][-1]  # texts are dumped as hex bytes
PY

"$zrdg" copy big.DG4 copy1.DG4 2> copy.err || fail "copy exits non-zero: $(cat copy.err)"
[ -s copy.err ] && fail "copy warns: $(cat copy.err)"
"$zrdg" copy copy1.DG4 copy2.DG4 || fail "copy of the copy exits non-zero"
cmp -s copy1.DG4 copy2.DG4 || fail "the copy of the copy differs"
"$zrdg" dump copy1.DG4 > copy1.json || fail "dump of the copy"
python3 -c 'import json,sys; a=json.load(open("big.json")); b=json.load(open("copy1.json")); sys.exit(a["entities"] != b["entities"] or a["strings"] != b["strings"])' ||
    fail "the copy's elements differ from the file's"

# A drawing the file cuts short is dumped as the program reads it: every element, the last one too.
"$zrdg" dump cut.DG4 > cut.json 2> cut.err || fail "dump of the cut drawing exits non-zero: $(cat cut.err)"
grep -q "warning: " cut.err || fail "the cut drawing dumps without the damaged-file warning"
python3 -c 'import json,sys; sys.exit(len(json.load(open("cut.json"))["entities"]) != 40000)' ||
    fail "the dump of the cut drawing does not hold 40,000 elements"

[ "$failures" -eq 0 ] || exit 1
echo "zrdg large drawing: all passed"
