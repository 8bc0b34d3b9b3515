# The command-line tests' common start, sourced after the arguments are taken: a work folder that
# is also the current and the temporary folder, removed on exit; $ZRCAD_HOME in it and no
# configuration file; the fail counter; and rs274, which keeps its tool table in $HOME/.tool.mmap,
# with a home of the run's own, or tests running at the same time read one another's tools
# (need_rs274 stops a test that uses it when it is not installed).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset ZRCAD_CONFIG
export TMPDIR=$work
export ZRCAD_HOME=$work/home
mkdir -p "$ZRCAD_HOME"
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
rs274() { HOME="$work" command rs274 "$@"; }
need_rs274() { command -v rs274 >/dev/null || { echo "FAIL: rs274 (Debian linuxcnc-uspace) is not installed"; exit 1; }; }
