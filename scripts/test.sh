#!/usr/bin/env bash
# Installs what is needed, builds and runs every test; exits non-zero on any failure.
#  1. Release build, every test (window tests on Qt's offscreen platform or under Xvfb).
#  2. The headless libraries' tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
#  3. The file-reader and script-compiler fuzz targets, briefly, on the test fixtures (clang's libFuzzer).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
bash "$root/scripts/setup.sh"

echo "== build and test (Release)"
bash "$root/scripts/build.sh" "$root/build-test" Release -DZRCAD_BUILD_BENCH=ON
(cd "$root/build-test" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 -j "$jobs")

echo "== headless tests under sanitizers"
bash "$root/scripts/build.sh" "$root/build-asan" Debug -DZRCAD_SANITIZE=ON -DZRCAD_BUILD_BENCH=OFF -DZRCAD_WITH_WINDOWS=OFF
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j "$jobs" -L headless)

if [ -f "$root/fuzz/CMakeLists.txt" ]; then
  echo "== fuzz targets"
  CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZRCAD_FUZZ=ON \
    -DZRCAD_BUILD_TESTS=OFF -DZRCAD_BUILD_BENCH=OFF -DZRCAD_WITH_WINDOWS=OFF >/dev/null
  cmake --build "$root/build-fuzz" --parallel "$jobs" --target zr_fuzz
  bash "$root/fuzz/run.sh" "$root/build-fuzz"
fi
echo "== all tests passed"
