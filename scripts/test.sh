#!/usr/bin/env bash
# Installs what is needed, builds and runs every test; exits non-zero on any failure.
#  1. One clang tree whose libraries are built once for AddressSanitizer, UndefinedBehaviorSanitizer
#     and libFuzzer's coverage (ZRCAD_FUZZ, headless only): the headless tests run there under the
#     sanitizers, and the file-reader and script-compiler fuzz targets run briefly on the test
#     fixtures.
#  2. Release build (the compiler of the system), every test (window tests on Qt's offscreen
#     platform or under Xvfb).
# At its end (or where it fails) it prints the wall and CPU time of each stage.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
# Many tests wait on timers, threads and child processes: three per core keep the cores busy. Under
# the sanitizers the headless tests mostly compute: two per core, so that on a busy machine none of
# them waits long behind the others.
test_jobs=$((3 * jobs))
sanitizer_test_jobs=$((2 * jobs))

# ---- Stage times: wall from the clock, CPU (user + system) of the children from `times`.
stage_log=()
stage_name=""
seconds_of() { # 1m2.345s -> 62.345
  local m=${1%%m*} s=${1#*m}
  s=${s%s}
  awk -v m="$m" -v s="$s" 'BEGIN { printf "%.1f", m * 60 + s }'
}
times_file=$(mktemp)
cpu_user=0 cpu_sys=0
children_cpu() { # user and system seconds of the finished children of this shell, in cpu_user, cpu_sys
  times >"$times_file" # in this shell: a subshell would count its own children only
  local u s
  read -r u s < <(sed -n 2p "$times_file")
  cpu_user=$(seconds_of "$u")
  cpu_sys=$(seconds_of "$s")
}
stage_start() {
  stage_name=$1
  echo "== $stage_name"
  stage_wall0=$EPOCHREALTIME
  children_cpu
  stage_user0=$cpu_user stage_sys0=$cpu_sys
}
stage_end() {
  local status=${1:-done}
  children_cpu
  stage_log+=("$(awk -v n="$stage_name" -v w0="$stage_wall0" -v w1="$EPOCHREALTIME" -v u0="$stage_user0" \
    -v u1="$cpu_user" -v s0="$stage_sys0" -v s1="$cpu_sys" -v st="$status" \
    'BEGIN { printf "%-34s %8.0f %8.0f %8.0f %8.0f  %s", n, w1 - w0, u1 - u0, s1 - s0, u1 - u0 + s1 - s0, st }')")
  stage_name=""
}
print_stages() {
  local status=$?
  [ -n "$stage_name" ] && stage_end failed
  echo "== stage times (seconds; CPU of the stage's processes)"
  printf '%-34s %8s %8s %8s %8s\n' stage wall user system cpu
  printf '%s\n' "${stage_log[@]}"
  children_cpu
  awk -v w="$SECONDS" -v u="$cpu_user" -v s="$cpu_sys" \
    'BEGIN { printf "%-34s %8d %8.0f %8.0f %8.0f\n", "total", w, u, s, u + s }'
  rm -f "$times_file"
  exit $status
}
trap print_stages EXIT
stage() { # stage NAME command...
  stage_start "$1"
  shift
  "$@"
  stage_end
}

release_build() {
  bash "$root/scripts/build.sh" "$root/build-test" Release -DZRCAD_BUILD_BENCH=ON
}
release_tests() {
  (cd "$root/build-test" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 -j "$test_jobs")
}
# The sanitizer and fuzz tree: clang, optimised a little (-O1 from ZRCAD_FUZZ), line tables only
# for the sanitizers' stack traces.
sanitizer_build() {
  CC=clang CXX=clang++ bash "$root/scripts/build.sh" "$root/build-fuzz" Debug -DZRCAD_FUZZ=ON \
    -DZRCAD_BUILD_BENCH=OFF -DZRCAD_WITH_WINDOWS=OFF \
    -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only
}
sanitizer_tests() {
  (cd "$root/build-fuzz" && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j "$sanitizer_test_jobs" -L headless)
}

stage "setup" bash "$root/scripts/setup.sh"
# The smaller headless tree first, so that a fault the sanitizers find shows before the full build.
stage "build (sanitizers and fuzzing)" sanitizer_build
stage "headless tests under sanitizers" sanitizer_tests
stage "fuzz targets" bash "$root/fuzz/run.sh" "$root/build-fuzz"
stage "build (Release)" release_build
stage "tests (Release)" release_tests
echo "== all tests passed"
