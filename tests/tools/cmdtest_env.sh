# The command-line tests' common start, sourced after the arguments are taken: a work folder that
# is also the current folder, removed on exit; $ZRCAD_HOME in it and no configuration file; the
# fail counter.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset ZRCAD_CONFIG
export ZRCAD_HOME=$work/home
mkdir -p "$ZRCAD_HOME"
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
