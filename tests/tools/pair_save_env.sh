# The wire-pair tests' common start, sourced after cmdtest_env.sh: a post that writes a cut-off
# program beside the main program (condition 1 "wire1", block G "M30", decimal output with three
# digits), the folder nc for the programs, and
#   job X1 X2 [ANSWERS] [NAME]  writes job.zrc: a job cutting (X1,0)-(X2,0), saved as nc/NAME.NC
#                               (PART by default) and its cut-off program nc/NAME2.NC;
#   cuts FILE                   the cuts of a program, in order.
put() { printf '%s' "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
byte() { printf "\\$(printf '%03o' "$3")" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
mkdir -p "$ZRCAD_HOME/POST" "$work/nc"
post=$ZRCAD_HOME/POST/TEST.CUT
head -c 25132 /dev/zero > "$post"
put "$post" 0 "ZRCUT POST V4.0"
put "$post" 16 wire1
put "$post" 20166 M30
byte "$post" 25045 1
byte "$post" 25125 1
byte "$post" 25127 3

job() {
  printf 'cutopen test.cut 1\npress CutGoBtn\nrclick 0 0\nwireop %s 0 %s 0\npress CutExitBtn\n%bfile %s\n' \
    "$1" "$2" "${3:-}" "$work/nc/${4:-PART}.NC" > job.zrc
}
cuts() { grep -o 'X[0-9.]*Y0.0' "$1" | tr '\n' ' '; }
