# The seam and joint suites' common start (arc_seams.py), sourced after milltest_env.sh: the posts
# of FIXTURES/cam-review-3 in $ZRCAD_HOME/POST with their R-word, I/J, digit and integer variants,
# the wire's tool table $J/wire.tbl, and seam_cut.
cp "$fixtures/post/W.CUT" "$fixtures/post/M.MIL" "$ZRCAD_HOME/POST/"
cp "$fixtures/cam-review-3/POST/"* "$ZRCAD_HOME/POST/"
/usr/bin/python3 - "$ZRCAD_HOME/POST" <<'POSTS'
import sys
post = sys.argv[1] + '/'
# R words, decimal point and digits at their offsets in the milling and the wire post file
fields = {'MIL': (1714, 1708, 1715), 'CUT': (25126, 25045, 25127)}
# (MJ: I/J words, made from the R-word post with its R words off)
for name in ('MR2.MIL', 'MR4.MIL', 'MRI.MIL', 'MJ2.MIL', 'MJ4.MIL', 'WR2.CUT', 'WR4.CUT', 'WRI.CUT'):
    b = bytearray(open(post + name[0] + 'R.' + name[-3:], 'rb').read())
    kind = name[2]
    for offset, value in zip(fields[name[-3:]], (0 if name[1] == 'J' else 1, 0 if kind == 'I' else 1,
                                                 {'2': 2, '4': 4}.get(kind, 3))):
        b[offset] = value
    open(post + name, 'wb').write(b)
POSTS
printf 'T1 P1 D0.011811 ;\n' > "$J/wire.tbl" # the wire: radius 0.15

# seam_cut NAME SCRIPT OFFSET DIGIT FORM [TABLE]: the script's program through rs274 (integer words
# read as 0.001 mm), its tool-centre path measured against the drawn outline (arc_seams.py check).
seam_cut() {
  local name=$1 script=$2 offset=$3 digit=$4 form=$5 table=${6:-$J/tool.tbl} d=$work/$1
  mkdir -p "$d"
  (cd "$d" && "$zrcmd" "$script" "$name.DG4" > t.txt 2> err.txt) || { fail "$name: zrcmd exits ($(cat "$d/err.txt"))"; return; }
  ! grep -qE '^(warning|beep)' "$d/t.txt" || fail "$name: $(grep -E '^(warning|beep)' "$d/t.txt")"
  [ -f "$d/$name.NC" ] || { fail "$name: no program"; return; }
  if [ "$form" = integer ]; then
    /usr/bin/python3 "$here/arc_seams.py" decimal "$d/$name.NC" "$d/mm.NC"
  else
    cp "$d/$name.NC" "$d/mm.NC"
  fi
  (cd "$d" && rs274 -t "$table" -g mm.NC canon.txt > rs274.txt 2>&1) || { fail "$name: rs274 refuses: $(tail -n 2 "$d/rs274.txt")"; return; }
  /usr/bin/python3 "$here/arc_seams.py" check "$d/canon.txt" "$script" "$offset" "$digit" > "$d/check.txt" ||
    fail "$name: $(head -n 3 "$d/check.txt")"
}

# joint_cuts SEED [POST]: the compensated joints of arc_seams.py (with every post in turn, or with
# POST), each cut and measured in $work/SEED[-POST]/NAME.
joint_cuts() {
  local seed=$1 post=${2:-} outer=$work
  work=$outer/$seed${post:+-$post}
  mkdir -p "$work"
  /usr/bin/python3 "$here/arc_seams.py" joints "$seed" "$work" $post ||
    { fail "joints $seed${post:+ $post}: no cases made"; work=$outer; return; }
  while read -r name offset digit form tool; do
    seam_cut "$name" "$work/$name.zrc" "$offset" "$digit" "$form"
  done < "$work/cases.txt"
  work=$outer
}
