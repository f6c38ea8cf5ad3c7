#!/bin/sh
# The real program started where no display will do: none set, dead, frozen
# or silent X and Wayland servers, a full TCP accept queue, an X server that
# refuses the program, a platform with no screen. Each must end within 10 s
# with status 1 and exactly one line on standard error that names the
# display and says why, in words only the program's probe writes (so that a
# pass cannot come from the toolkit's own failure). Then the places where the
# window must open: IPv6, TCP only, an abstract socket only, beside a dead or
# silent Wayland socket, with no session bus address or runtime folder, with
# standard error closed, and with a user bus found in the runtime folder.
# Every run has a fresh HOME and TMPDIR, which must stay empty, runs under
# strace, which must show no file created anywhere, and must leave no core
# file and no process behind.
# Usage: no-display.sh <velmora binary>
set -eu

. "$(dirname "$0")/common.sh"

[ $# -eq 1 ] || fail "usage: $0 <velmora binary>"
game=$(realpath "$1")
[ -x "$game" ] || fail "no program at $game"
for tool in Xvfb xauth xdotool strace /usr/bin/python3; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing; scripts/install-deps.sh test installs it"
done

work=$(mktemp -d)
helper_pids=""
frozen_pids=""
cleanup() {
    for pid in $frozen_pids; do
        kill -CONT "$pid" 2>/dev/null || true
    done
    for pid in $helper_pids; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/run"
taken=39

# An X display number that nothing uses, above the last one taken here: no
# socket, abstract or in the file system, no lock file and no TCP listener.
next_display() {
    local n port
    for n in $(seq $((taken + 1)) 199); do
        port=$(printf '%04X' $((6000 + n)))
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ] &&
            ! grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix &&
            ! awk -v p=":$port" '$2 ~ p"$" && $4 == "0A"' /proc/net/tcp /proc/net/tcp6 | grep -q .; then
            taken=$n
            return 0
        fi
    done
    fail "no free X display number up to 199"
}

# Starts Xvfb on display $1 with the options given after the name by which
# it can be reached ($2); waits until it answers there.
start_xvfb() {
    local n=$1 name=$2
    shift 2
    Xvfb ":$n" "$@" >"$work/xvfb$n.log" 2>&1 &
    helper_pids="$helper_pids $!"
    xvfb_pid=$!
    wait_until 200 env DISPLAY="$name" XAUTHORITY="$work/auth" xdotool getdisplaygeometry >/dev/null 2>&1 ||
        fail "Xvfb :$n did not start: $(cat "$work/xvfb$n.log")"
}

# A server that never says a word: "listen ADDRESS" accepts connections on a
# Unix socket (a leading @ for the abstract namespace) and holds them;
# "full PORT" listens on 127.0.0.1:PORT with a queue it fills itself and
# never accepts, so that further connection attempts go unanswered.
start_silent() {
    rm -f "$work/silent-ready"
    /usr/bin/python3 -c '
import socket, sys, time
kind, where, ready = sys.argv[1:]
held = []
if kind == "listen":
    s = socket.socket(socket.AF_UNIX)
    s.bind("\0" + where[1:] if where.startswith("@") else where)
    s.listen(8)
else:
    s = socket.socket()
    s.bind(("127.0.0.1", int(where)))
    s.listen(0)
    for _ in range(8):
        c = socket.socket()
        c.setblocking(False)
        c.connect_ex(("127.0.0.1", int(where)))
        held.append(c)
    time.sleep(0.5)
open(ready, "w").close()
while True:
    if kind == "listen":
        held.append(s.accept()[0])
    else:
        time.sleep(60)
' "$1" "$2" "$work/silent-ready" &
    helper_pids="$helper_pids $!"
    wait_until 100 test -e "$work/silent-ready" || fail "the silent server on $2 did not start"
}

# ---- one run of the game ----

# Each run: a fresh HOME (mode 700, as a new user's is) and TMPDIR, a fresh
# folder to run in where a core dump would land, a mark in the environment
# by which anything the game starts is found afterwards, and strace for
# every file call. Sets status and elapsed (seconds).
runs=0
start_run() {
    runs=$((runs + 1))
    mark="velmora-test-$$-$runs"
    rm -rf "$work/home" "$work/tmp" "$work/cwd" "$work/trace"
    mkdir -m 700 "$work/home"
    mkdir "$work/tmp" "$work/cwd"
    began=$(date +%s%N)
}
# strace waits for every process it follows, so a daemon the game started
# would hold it: the outer timeout ends strace, and the mark finds the rest.
launch() {
    exec env -i PATH=/usr/bin:/bin HOME="$work/home" TMPDIR="$work/tmp" VELMORA_TEST_MARK="$mark" "$@" \
        timeout 25 strace -f -qq -o "$work/trace" -e trace=%file,bind,connect timeout -s KILL 20 "$game"
}

# The processes that carry the run's mark.
marked() {
    grep -lsF "VELMORA_TEST_MARK=$mark" /proc/[0-9]*/environ | cut -d/ -f3 || true
}

# What the run left: a file made anywhere (a successful creating call in the
# trace; /dev/null is only opened), anything in HOME or TMPDIR, a core file,
# or a process carrying the run's mark (which is then ended).
expect_clean() {
    local name=$1 made left pids
    made=$(awk '
        / = [0-9]+$/ || / = 0x[0-9a-f]+$/ {
            line = $0
            sub(/^[0-9]+ +/, "", line)
            call = line
            sub(/\(.*/, "", call)
            creating = call ~ /^(creat|mkdir|mkdirat|rename|renameat|renameat2|link|linkat|symlink|symlinkat|mknod|mknodat)$/
            if (call ~ /^(open|openat|openat2)$/ && line ~ /O_(CREAT|TRUNC)/ && line !~ /"\/dev\/null"/)
                creating = 1
            if (call == "bind" && line ~ /sun_path="[^@]/)
                creating = 1
            if (creating)
                print line
        }' "$work/trace" 2>/dev/null || true)
    [ -z "$made" ] || fail "$name: the game made files:
$made"
    left=$(find "$work/home" "$work/tmp" "$work/cwd" -mindepth 1 2>/dev/null)
    [ -z "$left" ] || fail "$name: files left behind (a core dump, a runtime folder?):
$left"
    pids=$(marked)
    if [ -n "$pids" ]; then
        ps -o pid=,args= -p "$(echo $pids | tr ' ' ,)" >"$work/ps" 2>&1 || true
        kill $pids 2>/dev/null || true
        fail "$name: processes left behind: $(cat "$work/ps")"
    fi
}

# expect_line NAME WORDS VAR=VALUE...: within 10 s, status 1, standard output
# empty, standard error exactly one line starting "velmora: " and holding
# WORDS, and nothing left behind.
expect_line() {
    local name=$1 words=$2 lines
    shift 2
    start_run
    status=0
    (cd "$work/cwd" && ulimit -c unlimited 2>/dev/null; launch "$@" >"$work/out" 2>"$work/err") ||
        status=$?
    elapsed=$((($(date +%s%N) - began) / 1000000))
    [ "$status" -ne 137 ] || fail "$name: the game did not end within 20 s; it wrote: $(cat "$work/err")"
    [ "$status" -ne 124 ] || fail "$name: something the game started was still running after 25 s: $(ps -o pid=,args= -p "$(marked | tr '\n' ,)0")"
    [ "$status" -lt 128 ] || fail "$name: the game died of signal $((status - 128)); it wrote: $(cat "$work/err")"
    [ "$status" -eq 1 ] || fail "$name: status $status, not 1; it wrote: $(cat "$work/err")"
    [ "$elapsed" -le 10000 ] || fail "$name: the line came after $elapsed ms, not within 10 s"
    [ ! -s "$work/out" ] || fail "$name: it wrote to standard output: $(cat "$work/out")"
    lines=$(wc -l <"$work/err")
    [ "$lines" -eq 1 ] || fail "$name: $lines lines on standard error, not one:
$(cat "$work/err")"
    grep -q '^velmora: ' "$work/err" || fail "$name: the line is not the program's: $(cat "$work/err")"
    grep -qF -- "$words" "$work/err" || fail "$name: the line does not say \"$words\": $(cat "$work/err")"
    expect_clean "$name"
    echo "ok: $name ($elapsed ms): $(cat "$work/err")"
}

# expect_window NAME XNAME [--stderr-closed] VAR=VALUE...: the game's window
# is mapped on the X server that XNAME reaches within 10 s, with nothing on
# standard error; the game is then ended and must have left nothing behind.
expect_window() {
    local name=$1 xname=$2 closed="" wid pid
    shift 2
    if [ "$1" = --stderr-closed ]; then
        closed=1
        shift
    fi
    start_run
    : >"$work/err"
    if [ -n "$closed" ]; then
        (cd "$work/cwd" && launch "$@" >"$work/out" 2>&-) &
    else
        (cd "$work/cwd" && launch "$@" >"$work/out" 2>"$work/err") &
    fi
    traced=$!
    wid=$(DISPLAY=$xname XAUTHORITY="$work/auth" timeout 10 xdotool search --sync --onlyvisible --name '^Velmora$' 2>/dev/null | head -n 1) || true
    elapsed=$((($(date +%s%N) - began) / 1000000))
    [ -n "$wid" ] || { kill $(marked) 2>/dev/null; fail "$name: no window named Velmora on $xname within 10 s: $(cat "$work/err")"; }
    pid=$(DISPLAY=$xname XAUTHORITY="$work/auth" xdotool getwindowpid "$wid")
    kill "$pid"
    wait_until 100 gone "$traced" || true
    [ ! -s "$work/err" ] || fail "$name: the window opened, but with lines on standard error:
$(cat "$work/err")"
    expect_clean "$name"
    echo "ok: $name: the window opened on X11 ($elapsed ms)"
}

# ---- servers ----

# Cookies: the X servers below that check them take this one.
: >"$work/auth"
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
wrong_cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
add_cookie() {
    xauth -q -f "$work/auth" add ":$1" . "$cookie"
}

# A Wayland socket whose compositor has gone: the file is there, nobody
# listens. A bound socket that was never listened on refuses like one.
/usr/bin/python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$work/run/wayland-dead" \
    2>/dev/null || fail "could not make a stale Wayland socket"
start_silent listen "$work/run/wayland-silent"
run="XDG_RUNTIME_DIR=$work/run"

next_display
dead=$taken

next_display
live=$taken
start_xvfb "$live" ":$live" -nolisten tcp

next_display
frozen=$taken
start_xvfb "$frozen" ":$frozen" -nolisten tcp
kill -STOP "$xvfb_pid"
frozen_pids=$xvfb_pid

next_display
silent=$taken
start_silent listen "@/tmp/.X11-unix/X$silent"

next_display
full=$taken
start_silent full $((6000 + full))

next_display
refusing=$taken
add_cookie "$refusing"
start_xvfb "$refusing" ":$refusing" -nolisten tcp -auth "$work/auth"
: >"$work/wrong-auth"
xauth -q -f "$work/wrong-auth" add ":$refusing" . "$wrong_cookie"

next_display
tcp=$taken
add_cookie "$tcp"
start_xvfb "$tcp" "127.0.0.1:$tcp" -listen tcp -nolisten unix -nolisten local -auth "$work/auth"

next_display
abstract=$taken
start_xvfb "$abstract" ":$abstract" -nolisten tcp -nolisten unix

# ---- no display will do: one line and status 1 ----

expect_line "no display variables" "no display is set (DISPLAY and WAYLAND_DISPLAY are not set)"
expect_line "dead X display" "nothing answers on the X display :$dead" DISPLAY=":$dead"
expect_line "dead X display over TCP" "nothing answers on the X display 127.0.0.1:$dead" DISPLAY="127.0.0.1:$dead"
expect_line "dead X display given to xcb by name" "nothing answers on the X display :$dead" DISPLAY=":$dead" QT_QPA_PLATFORM=xcb
expect_line "frozen X server" "the X display :$frozen accepts connections but does not answer" DISPLAY=":$frozen"
expect_line "silent listener on the X socket" "the X display :$silent accepts connections but does not answer" \
    DISPLAY=":$silent"
expect_line "full accept queue on the X port" "the X display 127.0.0.1:$full accepts connections but does not answer" \
    DISPLAY="127.0.0.1:$full"
expect_line "X server refusing: no XAUTHORITY file" "the X display :$refusing refused the connection: Authorization required" \
    DISPLAY=":$refusing" XAUTHORITY="$work/none"
expect_line "X server refusing: XAUTHORITY is /dev/null" "the X display :$refusing refused the connection: Authorization required" \
    DISPLAY=":$refusing" XAUTHORITY=/dev/null
expect_line "X server refusing: XAUTHORITY unreadable" "the X display :$refusing refused the connection: Authorization required" \
    DISPLAY=":$refusing" XAUTHORITY="$work/run"
expect_line "X server refusing: a wrong cookie" "the X display :$refusing refused the connection: Invalid MIT-MAGIC-COOKIE-1 key" \
    DISPLAY=":$refusing" XAUTHORITY="$work/wrong-auth"
expect_line "dead Wayland socket" "nothing answers on the Wayland display wayland-dead" "$run" WAYLAND_DISPLAY=wayland-dead
expect_line "silent Wayland socket" "the Wayland display wayland-silent accepts connections but does not answer" \
    "$run" WAYLAND_DISPLAY=wayland-silent
expect_line "Wayland socket that does not exist" "nothing answers on the Wayland display $work/run/none" \
    WAYLAND_DISPLAY="$work/run/none"
expect_line "Wayland display with no runtime folder" "the Wayland display wayland-1 cannot be found (XDG_RUNTIME_DIR is not set)" \
    WAYLAND_DISPLAY=wayland-1
expect_line "Wayland session with no compositor" "nothing answers on the Wayland display wayland-0; DISPLAY is not set" \
    "$run" XDG_SESSION_TYPE=wayland
expect_line "Wayland only, dead, no DISPLAY" "nothing answers on the Wayland display wayland-dead" \
    "$run" QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-dead
expect_line "dead Wayland socket and dead X display" \
    "nothing answers on the Wayland display wayland-dead; nothing answers on the X display :$dead" \
    "$run" WAYLAND_DISPLAY=wayland-dead DISPLAY=":$dead"
expect_line "silent Wayland socket and frozen X server" \
    "the Wayland display wayland-silent accepts connections but does not answer within 3 s; the X display :$frozen accepts" \
    "$run" WAYLAND_DISPLAY=wayland-silent DISPLAY=":$frozen"
# The toolkit's own failures, caught: its words are not the probe's.
expect_line "a platform the toolkit does not have" 'cannot open the window on the toolkit'"'"'s platform "nosuchplatform"' \
    QT_QPA_PLATFORM=nosuchplatform
expect_line "a framebuffer that is not there" 'cannot open the window on the toolkit'"'"'s platform "linuxfb"' \
    QT_QPA_PLATFORM=linuxfb:fb="$work/none"

# Its one line into a pipe whose reader has gone: still status 1, no signal.
start_run
(
    cd "$work/cwd" && sleep 0.3
    status=0
    (launch DISPLAY=":$dead") 2>&1 || status=$?
    echo "$status" >"$work/status"
) | true
status=$(cat "$work/status")
[ "$status" -eq 1 ] || fail "standard error into a closed pipe: status $status, not 1"
expect_clean "standard error into a closed pipe"
echo "ok: standard error into a closed pipe: status 1"

# ---- a display answers: the window opens ----

expect_window "IPv6 only, [::1]:N" "127.0.0.1:$tcp" DISPLAY="[::1]:$tcp" XAUTHORITY="$work/auth"
expect_window "IPv6 only, inet6/[::1]:N" "127.0.0.1:$tcp" DISPLAY="inet6/[::1]:$tcp" XAUTHORITY="$work/auth"
expect_window "IPv6 only, tcp/[::1]:N" "127.0.0.1:$tcp" DISPLAY="tcp/[::1]:$tcp" XAUTHORITY="$work/auth"
expect_window "TCP only, 127.0.0.1:N" "127.0.0.1:$tcp" DISPLAY="127.0.0.1:$tcp" XAUTHORITY="$work/auth"
expect_window "TCP only, :N" "127.0.0.1:$tcp" DISPLAY=":$tcp" XAUTHORITY="$work/auth"
expect_window "abstract socket only" ":$abstract" DISPLAY=":$abstract"
expect_window "a cookie the server takes" ":$refusing" DISPLAY=":$refusing" XAUTHORITY="$work/auth"
expect_window "dead Wayland socket beside a live X display" ":$live" "$run" WAYLAND_DISPLAY=wayland-dead DISPLAY=":$live"
expect_window "silent Wayland socket beside a live X display" ":$live" "$run" WAYLAND_DISPLAY=wayland-silent DISPLAY=":$live"
# ssh, su and cron: no session bus address and no runtime folder. The D-Bus
# library would start a bus (dbus-launch, where installed) and the toolkit
# would make $TMPDIR/runtime-$USER.
command -v dbus-launch >/dev/null 2>&1 || echo "note: dbus-launch is not installed here, so no bus could be started anyway"
expect_window "no session bus address, no runtime folder" ":$live" DISPLAY=":$live"
expect_window "standard error closed, no runtime folder" ":$live" --stderr-closed DISPLAY=":$live"
# But a user's bus in the runtime folder, with no address set, is still used
# (screen readers reach the game through it).
if command -v dbus-daemon >/dev/null 2>&1; then
    mkdir -m 700 "$work/bus-run"
    dbus-daemon --session --nofork --address="unix:path=$work/bus-run/bus" >/dev/null 2>&1 &
    helper_pids="$helper_pids $!"
    wait_until 100 test -S "$work/bus-run/bus" || fail "the session bus for the test did not start"
    expect_window "a user bus in the runtime folder, no address" ":$live" XDG_RUNTIME_DIR="$work/bus-run" DISPLAY=":$live"
    grep -qF "connect(" "$work/trace" && grep -F "connect(" "$work/trace" | grep -qF "\"$work/bus-run/bus\"" ||
        fail "a user bus in the runtime folder: the game did not connect to it"
    echo "ok: a user bus in the runtime folder, no address: the game connected to it"
else
    echo "note: dbus-daemon is not installed here, so the user bus case is left out"
fi

# The offscreen platform needs no display; the tests run the window on it.
start_run
(cd "$work/cwd" && launch "$run" QT_QPA_PLATFORM=offscreen >"$work/out" 2>"$work/err") &
sleep 1
pid=$(for p in $(marked); do [ "$(readlink "/proc/$p/exe")" = "$game" ] && echo "$p"; done | head -n 1)
[ -n "$pid" ] || fail "offscreen: the game ended: $(cat "$work/err")"
kill "$pid"
wait "$!" 2>/dev/null || true
expect_clean "offscreen"
echo "ok: offscreen platform: the game runs with no display"
