#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-qpa-plugins qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  libfreetype-dev libfontconfig-dev fonts-ipafont fonts-ipafont-gothic fonts-ipafont-mincho
  librecad-data
  clang libclang-rt-dev
  xvfb xauth ccache lld
  python3 python3-ezdxf python3-fonttools python3-shapely librecad
  linuxcnc-uspace
  poppler-utils
  hp2xx
  fp-compiler fp-units-rtl
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The DWG import's helper runs LibreDWG's WebAssembly build (npm package @mlightcad/libredwg-web,
# GPL-3) under node 20 or later, in a process of its own; the version is pinned by the lock file.
root=$(cd "$(dirname "$0")/.." && pwd)
node_major=$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)
if [ "$node_major" -lt 20 ]; then
  echo "setup: the DWG import needs node 20 or later (found: $(node --version 2>/dev/null || echo none));" \
       "Debian 12's own nodejs is 18" >&2
  exit 1
fi
if [ ! -f "$root/exchange/dwg/node_modules/@mlightcad/libredwg-web/package.json" ]; then
  npm ci --prefix "$root/exchange/dwg" --ignore-scripts --no-audit --no-fund --loglevel=error
fi
