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

# replay NAME SCRIPT [TABLE]: replays the script in its own folder $work/NAME (it writes NAME.NC)
# and runs the program through rs274 with the tool table (default $J/tool.tbl) into canon.txt;
# fails, and returns 1, where either cannot.
replay() {
  local name=$1 script=$2 table=${3:-$J/tool.tbl}
  mkdir -p "$work/$name"
  (cd "$work/$name" && "$zrcmd" "$script" "$name.DG4" > t.txt 2> err.txt) || fail "$name: zrcmd exits $? ($(cat "$work/$name/err.txt"))"
  [ -f "$work/$name/$name.NC" ] || { fail "$name: no program"; return 1; }
  (cd "$work/$name" && rs274 -t "$table" -g "$name.NC" canon.txt > rs274.txt 2>&1) ||
    { fail "$name: rs274 refuses: $(tail -n 3 "$work/$name/rs274.txt")"; return 1; }
}
