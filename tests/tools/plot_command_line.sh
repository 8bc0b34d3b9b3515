#!/usr/bin/env bash
# Plotting from the command line: plot_command_line.sh ZRCMD
# 1. The HP-GL plot file of a small drawing, byte for byte, and hp2xx reading it without a
#    complaint.
# 2. The plot sent to the serial port: a pseudo-terminal stands in for the plotter; the bytes it
#    receives are the plot file with every CR LF made LF. A port that cannot be opened warns.
set -uo pipefail
zrcmd=${1:?usage: plot_command_line.sh ZRCMD}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/cmdtest_env.sh"
export ZRCAD_CONFIG=$work/zrcad.ini
mkdir -p "$ZRCAD_HOME/PLOTTER"
printf '[PLOTTER]\r\nPlotterFile=TEST.PLT\r\nFontType=1\r\n' > "$ZRCAD_CONFIG"
printf '#COMMAND=HP-GL\n#GDU=0.025\n#LLT0=LT;\n#LLT1=LT2,2;\n#CLT0=LT;\n#CLT1=LT2,2;\n#INIT\nIN;\n#A4\nPA;\n#EXIT\nPU0,0;\n' \
  > "$ZRCAD_HOME/PLOTTER/TEST.PLT"

cat > drawing.zrc <<'SCRIPT'
page-record 4 0 0 0 1 1
set CurrentPen 1
add line 10 10 100 10
add line 100 10 100 60
set CurrentPen 2
set CurrentLineType 1
add circle 150 100 20
set CurrentLineType 0
add circle 10 100 10
add line -10 50 100 50
set CurrentPen 1
add arc 60 120 30 -0.17453292519943295 0.17453292519943295
set CurrentPen 3
add note 20 150 0 3.2 AB
add line 5 50 5 100
SCRIPT

# 1. The HP-GL file.
{ cat drawing.zrc; echo 'plot-file out.GL hpgl'; } > c.zrc
[ "$("$zrcmd" c.zrc out.DG4)" = "plot-file ok" ] || fail "plot-file did not report ok"
printf '%s\r\n' 'IN;' 'PA;' 'ES0.00;' 'SP1;' 'LT;' 'PU400,400;PD4000,400;' 'PD4000,2400;' 'LT;' \
  'PU3582,4592;PD;AA2400,4800,20.00;' 'SP2;' 'LT2,2;' 'PU6800,4000;PD;AA6000,4000,360;PU' 'LT;' \
  'PU800,4000;PD;AA400,4000,120.00;' 'PU200,3654;PD;AA400,4000,120.00;' 'LT;' 'PU4000,2000;PD200,2000;' \
  'SP3;' "PU800,6000;SI0.320,0.320;DI1.000,0.000;SL0;LBAB$(printf '\003');" 'PU200,2000;PD200,4000;' 'SP0;' \
  'PU0,0;' > expected.GL
cmp -s out.GL expected.GL || { fail "out.GL differs"; diff <(cat -A out.GL) <(cat -A expected.GL); }
if command -v hp2xx > /dev/null; then
  report=$(timeout 60 hp2xx -m png -f out.png out.GL 2>&1) || fail "hp2xx failed: $report"
  grep -q "HPGL command(s) ignored: 0" <<< "$report" || fail "hp2xx ignored commands: $report"
  grep -q "Unexpected event(s):  0" <<< "$report" || fail "hp2xx met unexpected events: $report"
else
  fail "hp2xx is not installed (scripts/setup.sh)"
fi

# 2. The serial plotter on a pseudo-terminal.
python3 "$here/plot_serial.py" "$zrcmd" drawing.zrc "$ZRCAD_HOME/WORK/PLOT.OUT" || fail "the serial plot"

# 3. The plot against the print of the same page: stroke-font texts in both, a title frame, a
#    symbol, an ellipse, a curve and a dimension.
python3 - "$ZRCAD_HOME" <<'PY'
import os, struct, sys
home = sys.argv[1]
os.makedirs(os.path.join(home, "TITLE"), exist_ok=True)
os.makedirs(os.path.join(home, "SYMBOL"), exist_ok=True)
frame = b"ZRTITLE V4\0"
for x1, y1, x2, y2 in ((10, 10, 287, 10), (287, 10, 287, 200), (287, 200, 10, 200), (10, 200, 10, 10)):
    frame += struct.pack("<I4d", 1, x1, y1, x2, y2)
frame += struct.pack("<I4fi", 32, 200, 15, 0, 5, 0) + bytes([6]) + b"TITLE\0"
open(os.path.join(home, "TITLE", "F.WK4"), "wb").write(frame)
symbol = b"ZRSYMBOL V1\0"
symbol += struct.pack("<BB5d", 1, 0, 0, 0, 10, 0, 0) + struct.pack("<BB5d", 2, 0, 5, 5, 3, 0, 6.283185307179586)
open(os.path.join(home, "SYMBOL", "S1.ZRS"), "wb").write(symbol)
body = struct.pack("<8f", 150, 180, 130, 160, 190, 160, 0, 1) + struct.pack("<2i", 0, 0) + struct.pack("<3i", 1, -1, -1)
body += bytes(64 - len(body))
open("dim.hex", "w").write(body.hex())
PY
printf '[PLOTTER]\r\nPlotterFile=TEST.PLT\r\nFontType=0\r\n[PRINTER]\r\nTrueType=0\r\n[FOLDER]\r\nTitleFolder=%s\r\n' \
  "$ZRCAD_HOME/TITLE" > "$ZRCAD_CONFIG"
cat > q.zrc <<SCRIPT
page-record 4 0 0 0 1 1 F.WK4
add note 40 100 0 5 AB
add line 20 60 120 80
add circle 200 120 25
add ellipse 60 140 0.3 30 12 0 6.283185307179586
add curve 20 20 60 35 100 20 140 35
add symbol S1.ZRS 230 60 0.5 2
add raw 16 $(cat dim.hex)
plot-file q.GL hpgl
print-pdf q.pdf
SCRIPT
"$zrcmd" q.zrc q.DG4 > q.out || fail "the plot-against-print script: $(cat q.out)"
grep -q "plot-file ok" q.out || fail "plot-file q.GL: $(cat q.out)"
if command -v hp2xx > /dev/null; then
  report=$(timeout 60 hp2xx -m png -f q.png q.GL 2>&1) || fail "hp2xx failed on q.GL"
  grep -q "HPGL command(s) ignored: 0" <<< "$report" || fail "hp2xx ignored commands of q.GL"
fi
pdftoppm -r 254 -gray -singlefile q.pdf q && python3 "$here/plot_compare.py" q.GL q.pgm || fail "plot against print"

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
