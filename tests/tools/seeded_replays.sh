# The common run of the seeded command-line suites that a Python script makes and judges
# (pocket_uncut.py, coreless_pieces.py, wire_circle_slivers.py), sourced after cmdtest_env.sh with
# $zrcmd and the folder $J set:
#   run_seeded SCRIPT SEED COUNT TABLE   SCRIPT make SEED COUNT $J; every case's script replayed
#                                        through zrcmd in its folder and its program through rs274
#                                        with the tool table TABLE (each with a home of its own),
#                                        two at a time; then SCRIPT check $J on those that ran.
#                                        Each case that cannot run, and a check that fails, fails.
run_seeded_case() { # NAME TABLE: prints NAME when the program and its canonical moves came
  local name=$1 table=$2 d=$J/$1
  (cd "$d" && "$zrcmd" "$J/$name.zrc" "$name.DG4" > t.txt 2> err.txt) || { echo "FAIL: $name: zrcmd exits $?"; return; }
  if grep -qE '^(warning|beep)' "$d/t.txt"; then echo "FAIL: $name: $(grep -E '^(warning|beep)' "$d/t.txt" | head -1)"; return; fi
  [ -f "$d/$name.NC" ] || { echo "FAIL: $name: no program"; return; }
  (cd "$d" && HOME="$d" command rs274 -t "$table" -g "$name.NC" canon.txt > rs274.txt 2>&1) ||
    { echo "FAIL: $name: rs274 refuses: $(tail -n 1 "$d/rs274.txt")"; return; }
  echo "$name"
}

run_seeded() {
  local script=$1 seed=$2 count=$3 table=$4
  /usr/bin/python3 "$script" make "$seed" "$count" "$J" || { fail "$script make"; return; }
  export -f run_seeded_case
  export zrcmd J
  (cd "$J" && ls -- *.zrc) | sed 's/\.zrc$//' | xargs -P 2 -I{} bash -c 'run_seeded_case "$1" "$2"' _ {} "$table" > "$work/ran.txt"
  grep '^FAIL' "$work/ran.txt" && failures=$((failures + $(grep -c '^FAIL' "$work/ran.txt")))
  # shellcheck disable=SC2046
  PYTHONPATH="$(dirname "$script")" /usr/bin/python3 "$script" check "$J" $(grep -v '^FAIL' "$work/ran.txt") ||
    fail "$(basename "$script") check"
}
