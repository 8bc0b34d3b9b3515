#!/usr/bin/env bash
# The tools under a file-size limit (ulimit -f): file_size_limit.sh ZRCMD ZRDG
# A write past the limit fails as any other failed write does: zrcmd reports the journal it cannot
# write and the drawing it cannot save and exits 1, zrdg copy reports the copy and exits 1; neither
# is killed by the signal (exit 153), leaves a temporary file or writes part of its output.
set -uo pipefail
zrcmd=${1:?usage: file_size_limit.sh ZRCMD ZRDG}
zrdg=${2:?usage: file_size_limit.sh ZRCMD ZRDG}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/cmdtest_env.sh"

# 20,000 points and 20,000 lines: about 1.2 MB, beyond the limit of 512 KB.
python3 - <<'PY'
import struct
out = bytearray(b"ZRDRAW V4\0")
out += struct.pack("<15d", *([0.0, 0.0, 1.0] * 5))
out += bytes(1024)
for i in range(20000):
    out += struct.pack("<I2d", 0, i * 0.5, 1.0)
    out += struct.pack("<I4d", 1, i * 0.5, 2.0, i * 0.5, 3.0)
open("big.DG4", "wb").write(out)
PY

# The range delete over every element cannot be journalled (40,000 records, 3.2 MB), and the drawing
# cannot be written.
printf 'view 5000 2 0.01\nstart 0x0608\nrclick -1 -1\nrclick 10001 10\nkey y\n' > s.zrc
(ulimit -f 512; exec "$zrcmd" --in big.DG4 s.zrc out.DG4) > t.txt 2> t.err
status=$?
[ "$status" -eq 1 ] || fail "zrcmd exits $status"
grep -q '^warning: 作業ファイル（UNDO.DAT / REDO.DAT）に書き込めません。' t.txt || fail "no journal warning: $(cat t.txt)"
grep -q '^zrcmd: 0: ' t.err || fail "no error line: $(cat t.err)"
[ -e out.DG4 ] && fail "zrcmd wrote part of its output"

(ulimit -f 512; exec "$zrdg" copy big.DG4 copy.DG4) > /dev/null 2> c.err
status=$?
[ "$status" -eq 1 ] || fail "zrdg copy exits $status"
grep -q '^zrdg: ' c.err || fail "no zrdg error line: $(cat c.err)"
[ -e copy.DG4 ] && fail "zrdg wrote part of the copy"

left=$(find "$work" -name '.zr*.tmp' | head -n 3)
[ -z "$left" ] || fail "temporary files left: $left"

[ "$failures" -eq 0 ] || exit 1
echo "file size limit: all passed"
