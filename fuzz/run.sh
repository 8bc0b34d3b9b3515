#!/usr/bin/env bash
# Runs every fuzz target for a bounded time on a seed corpus made from the test fixtures:
#   bash fuzz/run.sh BUILD_DIR        (a build configured with CC=clang CXX=clang++ -DZRCAD_FUZZ=ON)
# FUZZ_SECONDS sets the total time of the targets (default 60), shared among them; FUZZ_JOBS targets
# run at once (default: one a core). Exits non-zero when a target crashes or a sanitizer reports;
# the input that did it is kept in BUILD_DIR/fuzz/artifacts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: fuzz/run.sh BUILD_DIR}
build=$(cd "$build" && pwd)
total=${FUZZ_SECONDS:-60}

# The fuzz targets of the build (zr_fuzz_target in fuzz/CMakeLists.txt), one a line: program,
# the fixture folder that seeds it (all its files, JSON ones too, but the Python scripts that made
# fixtures), the longest input it is given.
list="$build/fuzz/targets.txt"
if [ ! -f "$list" ]; then
  echo "fuzz: $list is missing (configure with -DZRCAD_FUZZ=ON)" >&2
  exit 1
fi
targets=() seeds=() maxlen=()
while IFS=$'\t' read -r exe seed len; do
  [ -n "$exe" ] || continue
  targets+=("$exe") seeds+=("$seed") maxlen+=("$len")
done <"$list"
(( ${#targets[@]} > 0 )) || { echo "fuzz: no fuzz target in $list" >&2; exit 1; }

per=$(( total / ${#targets[@]} ))
(( per > 0 )) || per=1
artifacts="$build/fuzz/artifacts"
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# One target a core at a time, each for its share of the time; the results in the list's order.
fuzz_one() {
  local i=$1 exe=${targets[$1]} t corpus status
  t=$(basename "$exe")
  corpus="$work/$t"
  mkdir -p "$corpus"
  find "$root/${seeds[$i]}" -maxdepth 1 -type f ! -name '*.py' -exec cp {} "$corpus/" \;
  echo "== fuzz $t for ${per}s on $(ls "$corpus" | wc -l) seeds" >"$work/$t.head"
  "$exe" -max_total_time="$per" -max_len="${maxlen[$i]}" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts/$t-" -print_final_stats=1 "$corpus" >"$work/$t.log" 2>&1 && status=0 || status=$?
  echo "$status" >"$work/$t.status"
}
for exe in "${targets[@]}"; do
  if [ ! -x "$exe" ]; then
    echo "fuzz: $exe is missing (build the target zr_fuzz)" >&2
    exit 1
  fi
done
parallel=${FUZZ_JOBS:-$(nproc)}
for i in "${!targets[@]}"; do
  while (( $(jobs -rp | wc -l) >= parallel )); do wait -n || true; done
  fuzz_one "$i" &
done
wait

status=0
for i in "${!targets[@]}"; do
  t=$(basename "${targets[$i]}")
  if [ "$(cat "$work/$t.status")" = 0 ]; then
    cat "$work/$t.head"
    grep -E '^(Done|stat::number_of_executed_units)' "$work/$t.log" || true
  else
    cat "$work/$t.head"
    tail -n 60 "$work/$t.log" >&2
    echo "fuzz: $t failed; inputs kept in $artifacts" >&2
    status=1
  fi
done
exit $status
