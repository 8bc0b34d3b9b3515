#!/usr/bin/env bash
# Names that hold what a control reads as a comment's start or end, the end of a block or of the
# tape, saved from the command line: zrcmd_nc_comment_names.sh ZRCMD
# One wire-cut job and one milling job are saved under a plain name and under names such as
# part(1).nc, a)G00X-999Y-999(b.nc, x)M30(.nc and semi;colon.nc, two of them also with posts (and a
# condition) whose names hold the same characters. Every program runs through LinuxCNC's rs274 without a
# word, makes the motions of the plain name, differs from its program in the header comment only,
# and that comment is one comment: one '(' at its start, one ')' at its end.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_nc_comment_names.sh ZRCMD}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/milltest_env.sh"

# The wire post of zrcmd_wireops.sh (condition 1 "wire", block A "<SPEC>" "G21" "F100" "T1M6",
# block G "M30", G41/G42, G92, decimal point), and the same with condition 1 named "w)M30(;".
python3 "$here/wiretest_post.py" "$ZRCAD_HOME/POST/TEST.CUT"
python3 "$here/wiretest_post.py" "$ZRCAD_HOME/POST/P(1);%.CUT" 'w)M30(;'
cp "$ZRCAD_HOME/POST/MILTEST.MIL" "$ZRCAD_HOME/POST/M)G00X9(.MIL"
printf 'T1 P1 D0.1 ;\n' > "$J/wire.tbl" # radius 1.27 mm

# job MACHINE POST NAME: the job of that machine with that post, saved as $work/out/NAME (the
# name as the file system spells it); a 40 x 20 rectangle, its bottom line picked, approach point
# (20, 5), machining origin (10, 10).
mkdir -p "$work/out"
job() {
  local machine=$1 post=$2 name=$3 script=$work/job.zrc
  {
    printf '%s\n' 'view 20 10 2' 'add line 0 0 40 0' 'add line 40 0 40 20' 'add line 40 20 0 20' 'add line 0 20 0 0'
    if [ "$machine" = wire ]; then
      printf '%s\n' "cutopen $post 1" 'press CutGoBtn' 'rclick 10 10' 'pick 0 20 0' 'rclick 20 5' 'press CutExitBtn'
    else
      printf '%s\n' "millopen $post 1 20" 'press MillGoBtn' 'rclick 10 10' 'press ContBtn' 'type 1' 'millinfo ok' \
        'type 5' 'pick 0 20 0' 'rclick 20 5' 'press MillExitBtn'
    fi
    printf 'file %s\n' "$work/out/$name"
  } > "$script"
  rm -f "$work/out/$name"
  "$zrcmd" "$script" "$work/job.DG4" > "$work/job.txt" 2>&1 || fail "$machine $post $name: zrcmd exits $?"
  ! grep -qE '^(warning|beep)' "$work/job.txt" || fail "$machine $post $name: $(grep -E '^(warning|beep)' "$work/job.txt")"
  [ -f "$work/out/$name" ] || fail "$machine $post $name: no program"
}
# canon MACHINE FILE: runs the program through rs274 into $work/canon.txt; fails where rs274
# refuses it or reports anything. moves: the canonical motions of the last run, counters dropped.
canon() {
  local table=$J/tool.tbl
  [ "$1" = wire ] && table=$J/wire.tbl
  rs274 -t "$table" -g "$2" "$work/canon.txt" > "$work/rs274.txt" 2>&1 ||
    { fail "rs274 refuses $2: $(tail -n 2 "$work/rs274.txt")"; return; }
  ! grep -qv '^ *[0-9]* N' "$work/canon.txt" || fail "rs274 reports on $2: $(grep -v '^ *[0-9]* N' "$work/canon.txt" | head -2)"
}
moves() { sed -n 's/^ *[0-9]* N[^ ]* *\(STRAIGHT_\|ARC_FEED\)/\1/p' "$work/canon.txt"; }
# one_comment FILE: every line holds no more than one comment, opened first and closed last.
one_comment() {
  LC_ALL=C awk '{ sub(/\r$/, ""); o = gsub(/\(/, "("); c = gsub(/\)/, ")") }
    o > 1 || c > 1 || o != c || (o == 1 && !/^[^(]*\([^()]*\)$/) { print FILENAME ": " $0; bad = 1 }
    END { exit bad }' "$1" || fail "a line with more than one comment"
}
# same_but_header PLAIN FILE: the programs differ in their header comment lines only.
same_but_header() {
  cmp -s <(grep -av '^(FILE=\|^(POST=' "$1") <(grep -av '^(FILE=\|^(POST=' "$2") ||
    fail "$2 differs from $1 beyond the header: $(diff <(grep -av '^(FILE=\|^(POST=' "$1") <(grep -av '^(FILE=\|^(POST=' "$2") | head -4)"
}

names=('part(1).nc' 'a)G00X-999Y-999(b.nc' 'x)M30(.nc' 'semi;colon.nc' '50%(.nc' '部品(2).nc')
shown=('PART[1].NC' 'A]G00X-999Y-999[B.NC' 'X]M30[.NC' 'SEMI_COLON.NC' '50_[.NC' '部品[2].NC')
for machine in wire mill; do
  if [ "$machine" = wire ]; then plainpost=TEST.CUT oddpost='P(1);%.CUT'; else plainpost=MILTEST.MIL oddpost='M)G00X9(.MIL'; fi
  job $machine $plainpost plain.nc
  plain=$work/out/$machine-plain.nc
  mv "$work/out/plain.nc" "$plain"
  # A plain name stays as it was.
  if [ "$machine" = wire ]; then
    grep -aqxF $'(FILE=PLAIN.NC)\r' "$plain" && grep -aqxF $'(POST=TEST.CUT WIRE)\r' "$plain" ||
      fail "wire: the plain header: $(head -3 "$plain" | cat -A)"
  else
    grep -aqxF $'(POST=MILTEST.MIL FILE=PLAIN.NC)\r' "$plain" || fail "mill: the plain header: $(head -3 "$plain" | cat -A)"
  fi
  canon $machine "$plain"
  want=$(moves)
  [ -n "$want" ] || fail "$machine: the plain program makes no motion"
  for i in "${!names[@]}"; do
    name=${names[$i]}
    posts=("$plainpost")
    [ "$i" -lt 2 ] && posts+=("$oddpost") # the odd posts with the first two names
    for post in "${posts[@]}"; do
      job $machine "$post" "$name"
      f=$work/out/$name
      [ -f "$f" ] || continue
      canon $machine "$f"
      [ "$(moves)" = "$want" ] || fail "$machine $post ${name@Q}: the motions differ from the plain name's"
      one_comment "$f"
      same_but_header "$plain" "$f"
      # The name as the comment shows it (Shift-JIS, as every text of the program).
      want_name=$(printf '%s' "${shown[$i]}" | iconv -f UTF-8 -t CP932)
      LC_ALL=C grep -aqF "FILE=$want_name" "$f" || fail "$machine ${name@Q}: the comment shows $(grep -a 'FILE=' "$f" | iconv -f CP932 -t UTF-8)"
    done
  done
  # The odd posts' names and the condition's, as their comment shows them (the second name was
  # saved with the odd post last).
  f=$work/out/${names[1]}
  if [ "$machine" = wire ]; then
    grep -aqxF $'(POST=P[1]__.CUT W]M30[_)\r' "$f" || fail "wire: the post line: $(grep -a '^(POST' "$f" | cat -A)"
  else
    grep -aqF '(POST=M]G00X9[.MIL FILE=' "$f" || fail "mill: the post line: $(grep -a '^(POST' "$f" | cat -A)"
  fi
done

[ "$failures" -eq 0 ] || exit 1
echo "all NC comment name checks passed"
