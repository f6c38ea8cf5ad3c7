#!/bin/sh
# The real program started where no display answers: with no display
# variables, a dead X display (local socket and TCP), a dead Wayland socket,
# both, and a live X server that turns it away. Each must end with status 1,
# one line on standard error that names what could not be opened, nothing on
# standard output and no core dump. Then the cases that must still open the
# window: a dead Wayland socket beside a live X display (the window comes up
# on X11), and the offscreen platform with no display at all.
# Usage: no-display.sh <velmora binary>
set -eu

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

[ $# -eq 1 ] || fail "usage: $0 <velmora binary>"
game=$(realpath "$1")
[ -x "$game" ] || fail "no program at $game"
for tool in Xvfb xauth xdotool; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing; scripts/install-deps.sh test installs it"
done

work=$(mktemp -d)
xvfb_pids=""
game_pid=""
cleanup() {
    for pid in $game_pid $xvfb_pids; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/run"

# An X display number that nothing uses: no socket, abstract or in the file
# system, no lock file and no TCP listener on its port.
free_display() {
    local n port
    for n in $(seq "$1" 99); do
        port=$(printf '%04X' $((6000 + n)))
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ] &&
            ! grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix &&
            ! awk -v p=":$port" '$2 ~ p"$" && $4 == "0A"' /proc/net/tcp /proc/net/tcp6 | grep -q .; then
            echo "$n"
            return 0
        fi
    done
    fail "no free X display number from $1 to 99"
}

# A Wayland socket whose compositor has gone: the file is there, nobody
# listens. A bound socket that was never listened on refuses like one.
/usr/bin/python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$work/run/wayland-dead" \
    2>/dev/null || fail "could not make a stale Wayland socket"

# Starts Xvfb on display number $1 with the extra options given; waits until
# its socket is there.
start_xvfb() {
    local n=$1 i=0
    shift
    Xvfb ":$n" -nolisten tcp "$@" >"$work/xvfb$n.log" 2>&1 &
    xvfb_pids="$xvfb_pids $!"
    while [ ! -S "/tmp/.X11-unix/X$n" ]; do
        i=$((i + 1))
        [ "$i" -le 100 ] || fail "Xvfb :$n did not start: $(cat "$work/xvfb$n.log")"
        sleep 0.05
    done
}

# Runs the game in a clean environment with the given variables, in a
# fresh folder where a core dump would land, and allows it one.
run_game() {
    rm -rf "$work/cwd"
    mkdir "$work/cwd"
    status=0
    (cd "$work/cwd" && ulimit -c unlimited 2>/dev/null; exec env -i PATH=/usr/bin:/bin HOME="$work" "$@" \
        timeout 20 "$game" >"$work/out" 2>"$work/err") || status=$?
}

# expect_one_line NAME WORDS VAR=VALUE...: status 1, stdout empty, stderr
# exactly one line starting "velmora: " and holding WORDS, no core file.
expect_one_line() {
    local name=$1 words=$2 lines
    shift 2
    run_game "$@"
    [ "$status" -ne 124 ] || fail "$name: the game did not end within 20 s"
    [ "$status" -lt 128 ] || fail "$name: the game died of signal $((status - 128)); it wrote: $(cat "$work/err")"
    [ "$status" -eq 1 ] || fail "$name: status $status, not 1; it wrote: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$name: it wrote to standard output: $(cat "$work/out")"
    lines=$(wc -l <"$work/err")
    [ "$lines" -eq 1 ] || fail "$name: $lines lines on standard error, not one:
$(cat "$work/err")"
    grep -q '^velmora: ' "$work/err" || fail "$name: the line is not the program's: $(cat "$work/err")"
    grep -qF -- "$words" "$work/err" || fail "$name: the line does not name $words: $(cat "$work/err")"
    ! ls "$work/cwd" | grep -q . || fail "$name: files left behind (a core dump?): $(ls "$work/cwd")"
    echo "ok: $name: $(cat "$work/err")"
}

dead=$(free_display 40)
run="XDG_RUNTIME_DIR=$work/run"

# ---- no display answers: one line and status 1 ----

expect_one_line "no display variables" "DISPLAY and WAYLAND_DISPLAY are not set"
expect_one_line "dead X display" "X display :$dead" DISPLAY=":$dead"
expect_one_line "dead X display over TCP" "X display 127.0.0.1:$dead" DISPLAY="127.0.0.1:$dead"
expect_one_line "dead X display given to xcb by name" "X display :$dead" DISPLAY=":$dead" QT_QPA_PLATFORM=xcb
expect_one_line "dead Wayland socket" "Wayland display wayland-dead" "$run" WAYLAND_DISPLAY=wayland-dead
expect_one_line "Wayland socket that does not exist" "Wayland display $work/run/none" WAYLAND_DISPLAY="$work/run/none"
expect_one_line "Wayland session with no compositor" "Wayland display wayland-0" "$run" XDG_SESSION_TYPE=wayland
expect_one_line "dead Wayland socket and dead X display" "Wayland display wayland-dead or the X display :$dead" \
    "$run" WAYLAND_DISPLAY=wayland-dead DISPLAY=":$dead"
expect_one_line "a platform the toolkit does not have" 'platform "nosuchplatform"' QT_QPA_PLATFORM=nosuchplatform

# A live X server that turns the program away (it has a cookie, the program
# has none): the probe sees a listener, so this is the toolkit's own abort,
# caught. The X library prints the server's reason itself first, so only the
# last line is the program's.
refusing=$(free_display "$((dead + 1))")
: >"$work/auth"
xauth -q -f "$work/auth" add ":$refusing" . "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
start_xvfb "$refusing" -auth "$work/auth"
run_game DISPLAY=":$refusing" XAUTHORITY="$work/no-cookie"
[ "$status" -eq 1 ] || fail "refusing X server: status $status, not 1; it wrote: $(cat "$work/err")"
tail -n 1 "$work/err" | grep -qx "velmora: cannot open the window on the X display :$refusing" \
    || fail "refusing X server: the last line is not the program's: $(cat "$work/err")"
! grep -q 'platform plugin' "$work/err" || fail "refusing X server: the toolkit's plugin message got through: $(cat "$work/err")"
! ls "$work/cwd" | grep -q . || fail "refusing X server: files left behind: $(ls "$work/cwd")"
echo "ok: refusing X server: $(tail -n 1 "$work/err")"

# ---- a display answers: the window opens ----

# Waits until the game's window is mapped on display $1, then ends the game.
expect_window() {
    local name=$1 display=$2 wid
    wid=$(DISPLAY=":$display" timeout 20 xdotool search --sync --onlyvisible --name '^Velmora$' 2>/dev/null | head -n 1) || true
    kill -0 "$game_pid" 2>/dev/null || fail "$name: the game ended: $(cat "$work/err")"
    [ -n "$wid" ] || fail "$name: no window named Velmora on :$display"
    kill "$game_pid"
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
    echo "ok: $name: the window opened on X11"
}

live=$(free_display "$((refusing + 1))")
start_xvfb "$live"
env -i PATH=/usr/bin:/bin HOME="$work" "$run" WAYLAND_DISPLAY=wayland-dead DISPLAY=":$live" \
    "$game" >"$work/out" 2>"$work/err" &
game_pid=$!
expect_window "dead Wayland socket beside a live X display" "$live"

# The offscreen platform needs no display; the tests run the window on it.
env -i PATH=/usr/bin:/bin HOME="$work" "$run" QT_QPA_PLATFORM=offscreen "$game" >"$work/out" 2>"$work/err" &
game_pid=$!
sleep 1
kill -0 "$game_pid" 2>/dev/null || fail "offscreen: the game ended: $(cat "$work/err")"
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=""
echo "ok: offscreen platform: the game runs with no display"
