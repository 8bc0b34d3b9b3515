# Sourced by the start-up scripts: a scratch folder ($tmp) with a data folder and a private runtime
# folder, the instances started ($pids, killed at the end), and the helpers below.
tmp=$(mktemp -d)
pids=()
cleanup() {
    exec 3>&- 2>/dev/null || true
    for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap cleanup EXIT

mkdir -p "$tmp/home" "$tmp/data" "$tmp/runtime" "$tmp/drawings"
chmod 700 "$tmp/runtime"
export ZRCAD_CONFIG="$tmp/home/zrcad.ini"
export XDG_DATA_HOME="$tmp/data"
export XDG_RUNTIME_DIR="$tmp/runtime"

fail() {
    echo "$(basename "$0" .sh): $*" >&2
    exit 1
}

# wait_for COMMAND TENTHS: waits up to TENTHS tenths of a second for the command to succeed (every
# wait is for a condition, with a limit generous enough for a loaded machine).
wait_for() {
    local tries=$2
    while [ "$tries" -gt 0 ]; do
        if eval "$1"; then return 0; fi
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}

# The captions the instance writing to file $1 printed last, one a line.
captions() { grep '^captions' "$1" | tail -n 1 | tr '\t' '\n' | tail -n +2; }
