#!/usr/bin/env bash
# Runs every fuzz target for a bounded time on a seed corpus made from the test fixtures:
#   bash fuzz/run.sh BUILD_DIR        (a build configured with CC=clang CXX=clang++ -DZRCAD_FUZZ=ON)
# FUZZ_SECONDS sets the total time (default 60), shared among the targets. Exits non-zero when a
# target crashes or a sanitizer reports; the input that did it is kept in BUILD_DIR/fuzz/artifacts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: fuzz/run.sh BUILD_DIR}
build=$(cd "$build" && pwd)
total=${FUZZ_SECONDS:-60}

# target name, the fixture folder that seeds it and the longest input it is given
targets=(drawing_file_fuzz cut_post_file_fuzz script_compiler_fuzz nc_work_files_fuzz symbol_file_fuzz dxf_reader_fuzz)
seeds=(tests/fixtures/drawing tests/fixtures/post tests/fixtures/script tests/fixtures/wirejob tests/fixtures/symbol tests/fixtures/dxf)
maxlen=(8192 26000 8192 8192 4096 20000)

per=$(( total / ${#targets[@]} ))
(( per > 0 )) || per=1
artifacts="$build/fuzz/artifacts"
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  exe="$build/fuzz/$t"
  if [ ! -x "$exe" ]; then
    echo "fuzz: $exe is missing (build with -DZRCAD_FUZZ=ON)" >&2
    exit 1
  fi
  corpus="$work/$t"
  mkdir -p "$corpus"
  find "$root/${seeds[$i]}" -maxdepth 1 -type f ! -name '*.json' -exec cp {} "$corpus/" \;
  echo "== fuzz $t for ${per}s on $(ls "$corpus" | wc -l) seeds"
  if ! "$exe" -max_total_time="$per" -max_len="${maxlen[$i]}" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$artifacts/$t-" -print_final_stats=1 "$corpus" >"$work/$t.log" 2>&1; then
    tail -n 60 "$work/$t.log" >&2
    echo "fuzz: $t failed; inputs kept in $artifacts" >&2
    status=1
  else
    grep -E '^(Done|stat::number_of_executed_units)' "$work/$t.log" || true
  fi
done
exit $status
