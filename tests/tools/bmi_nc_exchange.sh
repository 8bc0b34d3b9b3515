#!/usr/bin/env bash
# BMI and NC exchange from the command line: bmi_nc_exchange.sh ZRCMD
# 1. NC programs imported as geometry, move for move against LinuxCNC's interpreter rs274: one
#    with comments in the middle of its blocks and numbers with a "+" sign, one with blanks inside
#    its words, in lower case and with "%" inside comments.
# 2. The BMI card file: the cards written, the ellipse and the rest read back, the elements its
#    digits cannot write apart counted at the export; the keyword file.
# 3. The element capacity: an NC program, a card file and a keyword file that fill the table
#    exactly show nothing; one element more shows the data-limit box once and ends the read.
set -uo pipefail
zrcmd=${1:?usage: bmi_nc_exchange.sh ZRCMD}
py=/usr/bin/python3
fixtures=$(cd "$(dirname "$0")/../fixtures/nc" && pwd)
work=$(mktemp -d)
# rs274 keeps its tool table in $HOME/.tool.mmap: each run gets its own, or tests running at the
# same time read one another's tools.
rs274() { HOME="$work" command rs274 "$@"; }
trap 'rm -rf "$work"' EXIT
unset ZRCAD_CONFIG
export ZRCAD_HOME=$work/home T=$work/t
mkdir -p "$ZRCAD_HOME" "$T"
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# 1. NC import.
printf '%%\r\n(NC IMPORT CHECK)\r\nG21 G90 G00 X10. Y10.\r\nX20.\r\nG01 X30. Y10. F100\r\nG91 X5. Y0\r\nX5. Y0\r\nG90 G02 X60. Y10. R10.\r\nG03 X40. Y10. I-10. J0\r\nG03 X60. Y10. I10. J0\r\nG02 X60. Y10. I-5. J0\r\nG01 X60. Y30. (X99. COMMENT)\r\nM30\r\n%%\r\n' > "$T/t.nc"
printf 'import nc %s\ncaption\nlist\n' "$T/t.nc" > nc.zrc
"$zrcmd" nc.zrc nc.DG4 > nc.txt || fail "nc import exits $?"
cat > nc.ref <<REF
caption: $ZRCAD_HOME/DRAW/t.DG4
list 10 0
0 1 0 2 0 - 0 0 10 10
1 1 0 2 0 - 10 10 20 10
2 1 0 0 0 - 20 10 30 10
3 1 0 0 0 - 30 10 35 10
4 1 0 0 0 - 35 10 40 10
5 3 0 0 0 - 50 10 10 0 3.141592653589793
6 3 0 0 0 - 50 10 10 0 3.141592653589793
7 3 0 0 0 - 50 10 10 -3.141592653589793 0
8 2 0 0 0 - 55 10 5 0 6.283185307179586
9 1 0 0 0 - 60 10 60 30
REF
diff nc.ref nc.txt || fail "nc import"
# follows_rs274 NC LIST: the import's elements (zrcmd's list) are rs274's moves of the program, one
# for one.
follows_rs274() {
  rs274 -g "$1" > canon.txt 2>&1 || { fail "rs274 refuses $1: $(head -3 canon.txt)"; return; }
  "$py" - canon.txt "$2" <<'PY' || fail "the import of $1 does not follow rs274's moves"
import math, re, sys
moves = []
for line in open(sys.argv[1]):
    m = re.search(r'(STRAIGHT_TRAVERSE|STRAIGHT_FEED|ARC_FEED)\(([^)]*)\)', line)
    if m:
        moves.append((m.group(1), [float(v) for v in m.group(2).split(',')]))
items = [l.split() for l in open(sys.argv[2]) if re.match(r'^\d+ ', l)]
assert len(moves) == len(items), (len(moves), len(items))
for (name, v), e in zip(moves, items):
    kind, linetype, nums = int(e[1]), int(e[3]), [float(x) for x in e[6:]]
    if name.startswith('STRAIGHT'):
        assert kind == 1 and linetype == (2 if name == 'STRAIGHT_TRAVERSE' else 0), (name, e)
        assert math.isclose(nums[2], v[0], abs_tol=1e-9) and math.isclose(nums[3], v[1], abs_tol=1e-9), (name, v, e)
    else:
        ex, ey, cx, cy, turn = v[:5]
        assert kind in (2, 3) and math.isclose(nums[0], cx) and math.isclose(nums[1], cy), (v, e)
        assert math.isclose(nums[2], math.hypot(ex - cx, ey - cy)), (v, e)
        if kind == 3:  # the move ends where the arc does: clockwise at its start angle
            a = nums[3] if turn < 0 else nums[4]
            assert math.isclose(cx + nums[2] * math.cos(a), ex, abs_tol=1e-9), (v, e)
            assert math.isclose(cy + nums[2] * math.sin(a), ey, abs_tol=1e-9), (v, e)
PY
}
if command -v rs274 > /dev/null; then
  follows_rs274 "$T/t.nc" nc.txt
  # Comments in the middle of a block and numbers with a "+" sign (the fixture of the fuzz target).
  printf 'import nc %s\nlist\n' "$fixtures/COMMENTS.NC" > c.zrc
  "$zrcmd" c.zrc c.DG4 > c.txt || fail "COMMENTS.NC import exits $?"
  grep -q '^list 6 ' c.txt || fail "COMMENTS.NC: $(cat c.txt)"
  follows_rs274 "$fixtures/COMMENTS.NC" c.txt
  # Blanks inside words, lower case, "%" inside comments (the fixture of the fuzz target).
  printf 'import nc %s\nlist\n' "$fixtures/WORDS.NC" > words.zrc
  "$zrcmd" words.zrc words.DG4 > words.txt || fail "WORDS.NC import exits $?"
  grep -q '^list 6 ' words.txt || fail "WORDS.NC: $(cat words.txt)"
  follows_rs274 "$fixtures/WORDS.NC" words.txt
  # A seeded suite: programs of random straight moves and arcs (by centre and by R, absolute and
  # incremental), written with blanks inside their words, in mixed case and with comments that
  # hold "%".
  for seed in 1 2 3 4; do
    "$py" - "$T/mix$seed.nc" "$seed" <<'PY'
import random, sys
rnd = random.Random(int(sys.argv[2]))
def word(letter, value):
    text = f"{value:.4f}".rstrip("0")
    if rnd.random() < 0.3:  # a blank inside the number
        k = rnd.randrange(1, len(text))
        text = text[:k] + " " + text[k:]
    w = letter + (" " if rnd.random() < 0.3 else "") + text
    return w.lower() if rnd.random() < 0.4 else w
triples = [(3, 4, 5), (5, 12, 13), (8, 15, 17), (6, 8, 10)]
lines, x, y, absolute = ["%", "(RANDOM 100% CHECK)", "G21 G90 G17 F100"], 0.0, 0.0, True
for _ in range(40):
    kind = rnd.randrange(4)
    if rnd.random() < 0.2:
        absolute = not absolute
        lines.append("G90" if absolute else "G91")
    if kind < 2:
        nx, ny = x + rnd.randint(-40, 40), y + rnd.randint(-40, 40)
        dx, dy = (nx, ny) if absolute else (nx - x, ny - y)
        line = " ".join(["G0" + str(kind), word("X", dx), word("Y", dy)])
    else:
        a, b, r = rnd.choice(triples)
        cx, cy = x + rnd.choice([-1, 1]) * a, y + rnd.choice([-1, 1]) * b  # the centre r from the position
        ex, ey = cx + rnd.choice([-1, 1]) * rnd.choice([a, b]), 0
        ey = cy + rnd.choice([-1, 1]) * (b if abs(ex - cx) == a else a)
        if (ex, ey) == (x, y):
            ex, ey = 2 * cx - x, 2 * cy - y
        g = rnd.choice(["G02", "G03"])
        if rnd.random() < 0.5:
            line = " ".join([g, word("X", ex if absolute else ex - x), word("Y", ey if absolute else ey - y),
                             word("I", cx - x), word("J", cy - y)])
        else:  # R: the short arc (R > 0) or the long one
            chord = ((ex - x) ** 2 + (ey - y) ** 2) ** 0.5
            if abs(chord - 2 * r) < 0.01:
                continue
            line = " ".join([g, word("X", ex if absolute else ex - x), word("Y", ey if absolute else ey - y),
                             word("R", r * rnd.choice([1, -1]))])
        nx, ny = ex, ey
    if rnd.random() < 0.3:
        line += " (AT 50% " + str(rnd.randrange(100)) + ")"
    lines.append(line)
    x, y = nx, ny
lines += ["M30", "%"]
open(sys.argv[1], "w").write("\r\n".join(lines) + "\r\n")
PY
    printf 'import nc %s\nlist\n' "$T/mix$seed.nc" > mix.zrc
    "$zrcmd" mix.zrc mix.DG4 > "mix$seed.txt" || fail "mix$seed.nc import exits $?"
    follows_rs274 "$T/mix$seed.nc" "mix$seed.txt"
  done
else
  fail "rs274 (Debian linuxcnc-uspace) is not installed"
fi

# 2. BMI cards and the ellipse round trip.
cat > b.zrc <<SCRIPT
add line 0 0 25.4 10
set CurrentLineType 1
add line 0 10 25.4 20
set CurrentLineType 0
add arc 0 0 30 0 1.5707963267948966
add ellipse 0 0 0 10 5 0.5 2
export bmi $T/b.BMI
answer no
export bmi $T/b.BMI
import bmi $T/b.BMI
list
SCRIPT
"$zrcmd" b.zrc b.DG4 > b.txt || fail "bmi script exits $?"
blanks16=$(printf '%16s' '')
{
  printf '%s\r\n' "FLSTCAD TRAIN CADBMI          DAT  .254000E+02   2   2 BMI V1.21" \
    "MTXT$(printf '%58s' '')91173   " \
    "BEGV   0PV     0   1 .000000E+00 .000000E+00 .100000E+01 .000000E+00 .100000E+01" \
    "     .000000E+00 .000000E+00 .000000E+00 .100000E+01 .000000E+00 .000000E+00" \
    "     .000000E+00 .000000E+01 .000000E+00 .100000E+00 .000000E+00 .000000E+01" \
    "LINE   0   0   0 .000000E+00 .000000E+00 .254000E+02 .100000E+02$blanks16" \
    "LINE   3   0   0 .000000E+00 .100000E+02 .254000E+02 .200000E+02$blanks16" \
    "CIRC   0   0   0   2 .000000E+00 .000000E+00 .300000E+02 .000000E+00 .900000E+02" \
    "ELPS   0   0   0 .200000E+02 .100000E+02 .000000E+00       0" \
    "     .000000E+00 .000000E+00 .877583E+01 .239713E+01-.416147E+01 .454649E+01" \
    "ENDV   0PV  " "CLOR  14" \
    "      18   0 100   0  27   0 100 100  36 100   0   0  54 100 100   0" \
    "      37 100   0  33  26   0 100  67  60 100  67  67  52 100  67   0" \
    "      25   0  67 100   9   0   0 100  40  67   0  67  63 100 100 100" \
    "      36 100   0   0   0   0   0   0" \
    "FLENCAD TRAIN CADBMI          DAT"
} > b.ref
cmp -s b.ref "$T/b.BMI" || { fail "b.BMI cards"; diff <(cat -A b.ref) <(cat -A "$T/b.BMI"); }
head -4 b.txt > b.head
cat > b.headref <<REF
ask: 上書きしますか！ -> no
list 4 0
0 1 0 0 0 - 0 0 25.4 10
1 1 0 1 0 - 0 10 25.4 20
REF
diff b.headref b.head || fail "bmi transcript"
grep -qx '2 3 0 0 0 - 0 0 30 0 1.5707963267948966' b.txt || fail "bmi arc: $(sed -n 5p b.txt)"
"$py" - b.txt <<'PY' || fail "bmi ellipse: $(grep '^3 5' b.txt)"
import sys
e = [l.split() for l in open(sys.argv[1]) if l.startswith('3 5 ')][0]
v = [float(x) for x in e[6:]]
assert v[:5] == [0, 0, 0, 10, 5], v
assert abs(v[5] - 0.5000002) < 1e-6 and abs(v[6] - 1.9999999) < 1e-6, v
PY

# The card's six digits: two 23 mm lines at x about 1.13e7 are written with both ends as one
# number; the export says so, and the read brings back the ordinary line only.
cat > digits.zrc <<SCRIPT
add line 11300001 5 11300024 5
add line 0 0 10 0
add line 11300001 -5 11300024 -5
export bmi $T/digits.BMI
import bmi $T/digits.BMI
list
SCRIPT
"$zrcmd" digits.zrc digits.DG4 > digits.txt || fail "digits script exits $?"
cat > digits.ref <<'REF'
warning: ＢＭＩの桁数では書き分けられない要素が2個あります。
list 1 0
0 1 0 0 0 - 0 0 10 0
REF
diff digits.ref digits.txt || fail "the lines the card's digits cannot write apart"

# The keyword file: what it holds and what comes back.
cat > w.zrc <<SCRIPT
set CurrentLineType 1
add line 0 0 25.4 -0.5
set CurrentLineType 5
add line 0 1 10 1
set CurrentLineType 0
add circle 5 5 2
add point 1 1
export bmw $T/w.BMW
import bmw $T/w.BMW
list
import bmw $T/b.BMI
list
SCRIPT
"$zrcmd" w.zrc w.DG4 > w.txt || fail "bmw script exits $?"
cat > w.ref <<'REF'
list 3 0
0 1 0 1 0 - 0 0 25.4 -0.5
1 1 0 0 0 - 0 1 10 1
2 2 0 0 0 - 5 5 2 0 6.283185307179586
box: 単精度フォーマットです\n読込みを中止します。
list 0 0
REF
diff w.ref w.txt || fail "bmw transcript"
grep -q $'^ EDXY +2.540000000000000E+001,-5.000000000000000E-001\r$' "$T/w.BMW" || fail "w.BMW values"
[ "$(grep -c $'^ LTYP [03]\r$' "$T/w.BMW")" -eq 4 ] || fail "w.BMW line types"

# 3. Capacity: a table that holds the file shows nothing; one element less, the box once.
"$py" - "$T/long.nc" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    f.write("G90 G01 F100\n" + "".join(f"X{i % 2 * 10}. Y{i}.\n" for i in range(1, 2001)))
PY
capacity() { # FILE KIND CAPACITY ELEMENTS BOXES
  printf 'import %s %s\nlist\n' "$2" "$1" > cap.zrc
  "$zrcmd" --capacity "$3" cap.zrc cap.DG4 > cap.txt || fail "$1 at capacity $3 exits $?"
  grep -q "^list $4 " cap.txt || fail "$1 at capacity $3: $(head -1 cap.txt)"
  [ "$(grep -c 'データ量が設定値を超えました' cap.txt)" -eq "$5" ] || fail "$1 at capacity $3: $(grep -c 'データ量' cap.txt) boxes"
}
capacity "$fixtures/WORDS.NC" nc 6 6 0
capacity "$fixtures/WORDS.NC" nc 4 4 1
capacity "$T/long.nc" nc 10 10 1
capacity "$T/b.BMI" bmi 4 4 0
capacity "$T/b.BMI" bmi 2 2 1
capacity "$T/w.BMW" bmw 3 3 0
capacity "$T/w.BMW" bmw 1 1 1

[ "$failures" -eq 0 ] && echo "bmi_nc_exchange: all passed"
exit $((failures > 0))
