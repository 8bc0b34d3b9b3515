# The Python suites' common start, sourced after the arguments are taken: rs274 and shapely, which
# read and measure every program, present; a work folder that is also the temporary folder, removed
# on exit; no configuration file.
command -v rs274 >/dev/null || { echo "FAIL: rs274 (Debian linuxcnc-uspace) is not installed"; exit 1; }
/usr/bin/python3 -c 'import shapely' || { echo "FAIL: python3-shapely is not installed"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset ZRCAD_CONFIG
export TMPDIR=$work PYTHONDONTWRITEBYTECODE=1
