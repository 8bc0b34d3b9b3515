# Sourced by the start-up scripts. wait_for COMMAND TENTHS: waits up to TENTHS tenths of a second
# for the command to succeed (every wait is for a condition, with a limit generous enough for a
# loaded machine).
wait_for() {
    local tries=$2
    while [ "$tries" -gt 0 ]; do
        if eval "$1"; then return 0; fi
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}
