#!/bin/sh
# The real program started with limits that leave the toolkit too little:
# too few file descriptors (ulimit -n), too little address space (ulimit -v)
# and no thread to spare (ulimit -u, as a user with no other process, since
# root is not held to it). Each must give one line on standard error and
# status 1, never a core dump or a hang; with just enough threads the window
# opens. Every run is checked as in no-display.sh: a fresh HOME and TMPDIR,
# strace for files made, no core file, nothing left running.
# Usage: limits.sh <velmora binary>
set -eu

. "$(dirname "$0")/common.sh"

begin_runs "$@"
command -v setpriv >/dev/null 2>&1 || fail "setpriv is missing; scripts/install-deps.sh test installs it"

start_xvfb_free -nolisten tcp
live=${free_display#:}

# The game run with one limit set (soft and hard, as "ulimit -n 5" sets
# them), as another user when --user UID comes first; a core dump would land
# in the working folder. Bash, for ulimit -u, which dash lacks.
cat >"$work/limit" <<'EOF'
#!/bin/bash
if [ "$1" = --user ]; then
    uid=$2
    shift 2
    exec setpriv --reuid="$uid" --regid="$uid" --clear-groups "$0" "$@"
fi
ulimit -c unlimited 2>/dev/null || true
ulimit "$1" "$2" || exit 99
shift 2
exec "$@"
EOF
chmod 755 "$work/limit"

# The address sanitizer reserves terabytes of address space for itself and
# cannot start under any ulimit -v at all, so those cases are for plain
# builds only.
sanitized=""
if ldd "$game" 2>/dev/null | grep -q libasan; then
    sanitized=1
fi

for n in 5 6 7; do
    wrap="$work/limit -n $n"
    expect_line "ulimit -n $n" "file descriptors are free (ulimit -n is $n), the game needs" DISPLAY=":$live"
done

if [ -z "$sanitized" ]; then
    for v in 80000 95000; do
        wrap="$work/limit -v $v"
        expect_line "ulimit -v $v" "the address space is limited to $v KiB (ulimit -v)" DISPLAY=":$live"
    done
else
    echo "note: an address-sanitized build cannot start under ulimit -v, so those cases are left out"
fi

# Threads count against ulimit -u for all of a user's processes, so the
# runs are made as a user that has none: no account, no process. Only root
# can become one.
if [ "$(id -u)" -ne 0 ]; then
    echo "note: not run as root, so the ulimit -u cases are left out"
    exit 0
fi
uid=""
for candidate in $(seq 64000 64999); do
    if ! getent passwd "$candidate" >/dev/null && [ -z "$(ps -o pid= -u "$candidate")" ]; then
        uid=$candidate
        break
    fi
done
[ -n "$uid" ] || fail "no free user id between 64000 and 64999"
chmod 711 "$work"
run_owner=$uid
for u in 1 2; do
    wrap="$work/limit --user $uid -u $u"
    expect_line "ulimit -u $u" "a thread cannot be started" DISPLAY=":$live"
done
# The toolkit's two threads beside the main one are all it needs.
wrap="$work/limit --user $uid -u 3"
expect_window "ulimit -u 3" ":$live" DISPLAY=":$live"
