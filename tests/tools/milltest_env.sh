# The milling command-line tests' common start, sourced after ZRCMD is taken: the common start
# (cmdtest_env.sh), the peers they need, the MILTEST.MIL post in $ZRCAD_HOME/POST and the tool
# table $J/tool.tbl for rs274.
source "$here/cmdtest_env.sh"
# The checks import canon_cuts.py from this folder: no bytecode cache beside it.
export PYTHONDONTWRITEBYTECODE=1
need_rs274
/usr/bin/python3 -c 'import shapely' || { echo "FAIL: python3-shapely is not installed"; exit 1; }

# MILTEST.MIL: start code "%" "G21", end code "M30" "%", tool start code "M06" "TOOL", tool end code
# "M05"; InitZ 100, ApHight 5, finish allowance 0.5; decimal point, 3 digits, lead-out arcs; tool 1
# EMR-6 (S 2000, F 300, XY 3, Z 2), tool 2 EMF-10 (S 1500, F 200, XY 5, Z 4), ZOver 50.
mkdir -p "$ZRCAD_HOME/POST"
/usr/bin/python3 "$here/miltest_post.py" "$ZRCAD_HOME/POST/MILTEST.MIL"
J=$work/j
mkdir -p "$J"
printf 'T1 P1 D0.236220 ;\nT2 P2 D0.393701 ;\n' > "$J/tool.tbl"   # diameters in inches: 6 and 10 mm
