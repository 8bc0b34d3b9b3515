#!/usr/bin/env bash
# Installs what is needed, builds in Release and starts the workstation.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build" Release -DZRCAD_BUILD_TESTS=OFF -DZRCAD_BUILD_BENCH=OFF
exec "$root/build/app/zrcad" "$@"
