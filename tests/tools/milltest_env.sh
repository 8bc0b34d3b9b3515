# The milling command-line tests' common start, sourced after ZRCMD is taken: a work folder (also
# rs274's home), the fail counter, the peers they need, the MILTEST.MIL post in $ZRCAD_HOME/POST
# and the tool table $J/tool.tbl for rs274.
work=$(mktemp -d)
# rs274 keeps its tool table in $HOME/.tool.mmap: each run gets its own, or tests running at the
# same time read one another's tools.
rs274() { HOME="$work" command rs274 "$@"; }
trap 'rm -rf "$work"' EXIT
unset ZRCAD_CONFIG
export TMPDIR=$work
# The checks import canon_cuts.py from this folder: no bytecode cache beside it.
export PYTHONDONTWRITEBYTECODE=1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
command -v rs274 >/dev/null || { echo "FAIL: rs274 (Debian linuxcnc-uspace) is not installed"; exit 1; }
/usr/bin/python3 -c 'import shapely' || { echo "FAIL: python3-shapely is not installed"; exit 1; }

# MILTEST.MIL: start code "%" "G21", end code "M30" "%", tool start code "M06" "TOOL", tool end code
# "M05"; InitZ 100, ApHight 5, finish allowance 0.5; decimal point, 3 digits, lead-out arcs; tool 1
# EMR-6 (S 2000, F 300, XY 3, Z 2), tool 2 EMF-10 (S 1500, F 200, XY 5, Z 4), ZOver 50.
export ZRCAD_HOME=$work/home
mkdir -p "$ZRCAD_HOME/POST"
/usr/bin/python3 "$here/miltest_post.py" "$ZRCAD_HOME/POST/MILTEST.MIL"
J=$work/j
mkdir -p "$J"
printf 'T1 P1 D0.236220 ;\nT2 P2 D0.393701 ;\n' > "$J/tool.tbl"   # diameters in inches: 6 and 10 mm
