#!/usr/bin/env bash
# Printing from the command line: print_command_line.sh ZRCMD
# 1. A page printed to PDF (stroke-font texts) against the screen picture of the same page at the
#    same scale (poppler's pdftoppm renders the PDF at 10 pixels per millimetre), and the dash
#    lengths of a dashed line.
# 2. The paper of each paper kind and orientation, and a kind outside the table.
set -uo pipefail
zrcmd=${1:?usage: print_command_line.sh ZRCMD}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZRCAD_HOME=$work/home ZRCAD_CONFIG=$work/zrcad.ini
mkdir -p "$ZRCAD_HOME"
printf '[PRINTER]\r\nTrueType=0\r\n' > "$ZRCAD_CONFIG"
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
command -v pdftoppm > /dev/null && command -v pdfinfo > /dev/null || { echo "FAIL: poppler-utils is not installed (scripts/setup.sh)"; exit 1; }

# Within one point of W × 72 / 254 by H × 72 / 254.
page_is() {
  local size
  size=$(pdfinfo "$1" | sed -n 's/^Page size: *\([0-9.]*\) x \([0-9.]*\) pts.*/\1 \2/p')
  awk -v s="$size" -v w="$2" -v h="$3" 'BEGIN { split(s, a, " "); dw = a[1] - w * 72 / 254; dh = a[2] - h * 72 / 254;
    exit !(dw <= 1 && dw >= -1 && dh <= 1 && dh >= -1) }' || fail "$1: page $size for $2 x $3"
}

# 1. Print against screen.
cat > p.zrc <<'SCRIPT'
page-record 4 0 0 0 1 1
set ShowMarks 0
add line 20 50 200 50
add line 100 20 100 150
add circle 150 100 20
add arc 60 120 30 0 1.5707963267948966
add note 30 160 0 5 ABC
add raw 16 0000704200000c420000a0410000a0410000c8420000a041000000000000803f0000000000005440ffffffffffffffffffffffff000000000000000000000000
set CurrentLineType 1
add line 20 80 200 80
set CurrentLineType 0
view 148.5 105 2.8
redraw
screen s.ppm
print-pdf p.pdf
SCRIPT
out=$("$zrcmd" --client 2970x2100 p.zrc out.DG4) || fail "print script exits $?"
[ "$out" = "printed 2970 2100" ] || fail "transcript: $out"
page_is p.pdf 2970 2100
pdfinfo p.pdf | grep -q '^Page rot: *0$' || fail "page rotation"
pdftoppm -r 254 -gray -singlefile p.pdf p || fail "pdftoppm"
python3 "$here/print_compare.py" p.pgm s.ppm || fail "print against screen"

# 2. Paper sizes.
sizes=("11890 8410" "8410 5940" "5890 4150" "4200 2970" "2970 2100")
for kind in 0 1 2 3 4; do
  for portrait in 0 1; do
    printf 'page-record %s %s 0 0 1 1\nprint-pdf k.pdf\n' "$kind" "$portrait" > k.zrc
    read -r w h <<< "${sizes[$kind]}"
    [ "$portrait" = 1 ] && { t=$w; w=$h; h=$t; }
    out=$("$zrcmd" k.zrc k.DG4) || fail "paper $kind $portrait exits $?"
    [ "$out" = "printed $w $h" ] || fail "paper $kind $portrait: $out"
    page_is k.pdf "$w" "$h"
  done
done
printf 'page-record 1 1 0 0 1 1\nprint-pdf k.pdf\npage-record 7 0 0 0 1 1\nprint-pdf k.pdf\n' > k.zrc
out=$("$zrcmd" k.zrc k.DG4) || fail "kept paper exits $?"
[ "$out" = "$(printf 'printed 5940 8410\nprinted 5940 8410')" ] || fail "kept paper: $out"
page_is k.pdf 5940 8410

[ "$failures" -eq 0 ] && echo "print_command_line: all passed"
exit $((failures > 0))
