# Sourced by the system tests: their failure and their bounded waits.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Runs COMMAND [ARG...] every 50 ms until it succeeds, sleeping at most
# TRIES times; status 1 if it never does.
wait_until() {
    local tries=$1 waited=0
    shift
    until "$@"; do
        waited=$((waited + 1))
        [ "$waited" -le "$tries" ] || return 1
        sleep 0.05
    done
}

# Whether process PID has ended.
gone() {
    ! kill -0 "$1" 2>/dev/null
}
