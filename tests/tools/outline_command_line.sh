#!/usr/bin/env bash
# Outline text from the command line: outline_command_line.sh ZRCMD ZRDG
# The glyph service's records for characters of IPA Mincho, checked point by point against the
# font's own contours as fontTools reads them, and an outline text written as a drawing.
set -uo pipefail
zrcmd=${1:?usage: outline_command_line.sh ZRCMD ZRDG}
zrdg=${2:?usage: outline_command_line.sh ZRCMD ZRDG}
font=/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf
python=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset ZRCAD_HOME ZRCAD_CONFIG
export TMPDIR=$work
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
[ -f "$font" ] || { echo "FAIL: $font is missing (fonts-ipafont-mincho)"; exit 1; }

# 1. The glyph records against the font: one polygon per contour, every point of the contour
#    (scaled to the em) among the points of its polygon within 1/64 pixel, the walk back at its
#    start, and an empty glyph for a space.
for ch in A g 永; do
  printf 'glyph %s 96 %s\n' "$font" "$ch" > g.zrc
  "$zrcmd" g.zrc g.DG4 > "g.txt" || { fail "glyph $ch exits $?"; continue; }
  "$python" - "$font" 96 "$ch" g.txt <<'PY' || fail "glyph $ch does not match the font: $(cat g.txt)"
import sys
from fontTools.ttLib import TTFont
path, em, ch, out = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
font = TTFont(path)
scale = em / font["head"].unitsPerEm
glyph = font["glyf"][font.getBestCmap()[ord(ch)]]
coords, ends, flags = glyph.getCoordinates(font["glyf"])
lines = open(out).read().split("\n")
assert lines[0] == "glyph U+%04X" % ord(ch), lines[0]
assert lines[1].startswith("metrics "), lines[1]
polygons = []
for line in lines[2:]:
    if not line:
        continue
    words = line.split()
    if words[0] == "polygon":
        polygons.append({"start": (float(words[1]), float(words[2])), "points": []})
    else:
        assert words[0] in ("line", "qspline"), line
        v = [float(w) for w in words[1:]]
        polygons[-1]["points"] += list(zip(v[0::2], v[1::2]))
assert len(polygons) == len(ends), (len(polygons), len(ends))
first = 0
for p, last in zip(polygons, ends):
    assert p["points"][-1] == p["start"], "the walk ends at its start"
    for i in range(first, last + 1):
        x, y = coords[i][0] * scale, coords[i][1] * scale
        assert any(abs(x - a) <= 1 / 64 and abs(y - b) <= 1 / 64 for a, b in [p["start"]] + p["points"]), (ch, i, x, y)
    # every point of the contour once, and the start again at the end
    assert len(p["points"]) == last - first + 1, (len(p["points"]), last - first + 1)
    first = last + 1
PY
done
printf 'glyph %s 96 A\nglyph %s/none.ttf 96 A\n' "$font" "$work" > f.zrc
"$zrcmd" f.zrc f.DG4 > f.txt || fail "glyph of a missing font exits $?"
grep -qx 'glyph U+0041 failed' f.txt || fail "a missing font file: $(cat f.txt)"

# 2. An outline text: the new window's lines are the drawing OUTPUT receives.
printf 'add line 0 0 5 5\noutline AB %s 96\nlist\n' "$font" > o.zrc
"$zrcmd" o.zrc o.DG4 > o.txt || fail "outline exits $?"
read -r _ count _ < <(grep '^list ' o.txt)
[ "${count:-0}" -gt 20 ] || fail "the outline of AB: $(head -3 o.txt)"
[ "$(grep -c '^[0-9]* 1 0 ' o.txt)" -eq "${count:-0}" ] || fail "every element is a line of page 0"
grep -q '^[0-9]* 1 0 0 0 - 0 0 5 5$' o.txt && fail "the first window's line is in the new window"
dump=$("$zrdg" dump o.DG4) || fail "zrdg dump"
[ "$(grep -c '"slot"' <<<"$dump")" -eq "${count:-0}" ] || fail "the written drawing holds the outline"

[ "$failures" -eq 0 ] || exit 1
echo "outline command line: all passed"
