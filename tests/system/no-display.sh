#!/bin/sh
# The real program started where no display will do: none set, dead, frozen
# or silent X and Wayland servers, a full TCP accept queue, an X server that
# refuses the program, a platform with no screen, names it cannot read or
# that hold control characters. Each must end within 10 s with status 1 and
# exactly one line on standard error that names the display and says why,
# in words only the program's probe writes (so that a pass cannot come from
# the toolkit's own failure), with names shown escaped. Then the places
# where the window must open: IPv6, TCP only, an abstract socket only,
# beside a dead or silent Wayland socket, with no session bus address or
# runtime folder, with standard error closed, with a user bus found in the
# runtime folder; beside a session bus that never answers (with one line
# saying so); with runtime folders and homes the toolkit would not accept.
# Every run has a fresh HOME and TMPDIR, which must stay empty, runs under
# strace, which must show no file created anywhere, and must leave no core
# file and no process behind.
# Usage: no-display.sh <velmora binary>
set -eu

. "$(dirname "$0")/common.sh"

begin_runs "$@"

# ---- servers ----

# Cookies: the X servers below that check them take this one.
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
# The reason named rightly, and the names shown as given but escaped: a
# newline would make two lines, an escape sequence would reach the terminal.
expect_line "a display name the X library cannot read" "the X display :abc is not a display name the X library can read" \
    DISPLAY=":abc"
expect_line "a display name with no colon" "the X display garbage is not a display name the X library can read" \
    DISPLAY="garbage"
expect_line "a screen the X server does not have" "the X display :$live.9 names a screen the server does not have" \
    DISPLAY=":$live.9"
newline=$(printf ':%s\nx' "$dead")
expect_line "a newline in DISPLAY" "the X display :$dead\\nx is not" DISPLAY="$newline"
escape=$(printf ':%s\033[2J\033]0;pwned\007' "$dead")
expect_line "escape sequences in DISPLAY" "the X display :$dead\\x1b[2J\\x1b]0;pwned\\x07 is not" DISPLAY="$escape"
# UTF-8 is shown as it is; a C1 control (CSI, U+009B) and a byte that is
# not UTF-8 are escaped.
bytes=$(printf ':%s\303\251\302\233\377' "$dead")
expect_line "UTF-8, a C1 control and a stray byte in DISPLAY" "the X display :$dead$(printf '\303\251')\\xc2\\x9b\\xff is not" \
    DISPLAY="$bytes"
expect_line "a newline in WAYLAND_DISPLAY" "nothing answers on the Wayland display wayland\\nx" \
    "$run" WAYLAND_DISPLAY="$(printf 'wayland\nx')"
# A socket path must fit in 108 bytes with its terminating NUL: one of 108
# bytes cannot be reached, one of 107 is an ordinary missing socket.
pad=$(head -c $((108 - ${#work} - 5)) /dev/zero | tr '\0' w)
long="$work/run/$pad"
[ ${#long} -eq 108 ] || fail "the long Wayland path is ${#long} bytes, not 108"
expect_line "a Wayland socket path of 108 bytes" "the Wayland display $long cannot be reached: its socket path is 108 bytes" \
    WAYLAND_DISPLAY="$long"
expect_line "a Wayland socket path of 107 bytes" "nothing answers on the Wayland display ${long%?}" \
    WAYLAND_DISPLAY="${long%?}"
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
expect_window "a Wayland socket path of 108 bytes beside a live X display" ":$live" WAYLAND_DISPLAY="$long" DISPLAY=":$live"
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

# A session bus that accepts connections and never answers: the window
# opens all the same, without screen-reader support, and one line says so.
# A listener that never replies, and a frozen bus daemon, given by address
# or found in the runtime folder; a healthy bus given by address is used.
start_silent listen "$work/silent-bus"
expect_window "a session bus that never answers" ":$live" --line "the session bus unix:path=$work/silent-bus accepts connections but does not answer within 1 s" \
    DISPLAY=":$live" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/silent-bus"
if command -v dbus-daemon >/dev/null 2>&1; then
    mkdir -m 700 "$work/frozen-bus"
    dbus-daemon --session --nofork --address="unix:path=$work/frozen-bus/bus" >/dev/null 2>&1 &
    helper_pids="$helper_pids $!"
    frozen_bus=$!
    wait_until 100 test -S "$work/frozen-bus/bus" || fail "the session bus to freeze did not start"
    kill -STOP "$frozen_bus"
    frozen_pids="$frozen_pids $frozen_bus"
    expect_window "a frozen session bus, by address" ":$live" --line "the session bus unix:path=$work/frozen-bus/bus accepts connections but does not answer" \
        DISPLAY=":$live" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/frozen-bus/bus"
    expect_window "a frozen session bus in the runtime folder" ":$live" --line "the session bus unix:path=$work/frozen-bus/bus accepts connections but does not answer" \
        DISPLAY=":$live" XDG_RUNTIME_DIR="$work/frozen-bus"
    expect_window "a user bus by address" ":$live" DISPLAY=":$live" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus-run/bus"
    grep -F "connect(" "$work/trace" | grep -qF "\"$work/bus-run/bus\"" ||
        fail "a user bus by address: the game did not connect to it"
fi

# A runtime folder that is set but unusable is taken as unset, and so is a
# home that cannot stand in for it: the toolkit would make a folder (that
# very path, or $TMPDIR/runtime-$USER) and warn. The run's own checks find
# any folder made and any line written.
mkdir -m 700 "$work/rt-other"
other_user=""
if [ "$(id -u)" -eq 0 ]; then
    chown 65534:65534 "$work/rt-other"
    other_user="owned by another user:$work/rt-other"
else
    echo "note: not run as root, so the case of a runtime folder owned by another user is left out"
fi
mkdir -m 755 "$work/rt-755"
mkdir -m 500 "$work/rt-500"
: >"$work/rt-file"
for case in ${other_user:+"$other_user"} "mode 0755:$work/rt-755" "mode 0500:$work/rt-500" \
    "a regular file:$work/rt-file" "a relative path:rt-relative" "a path that does not exist:$work/rt-none"; do
    expect_window "XDG_RUNTIME_DIR ${case%%:*}" ":$live" DISPLAY=":$live" XDG_RUNTIME_DIR="${case#*:}"
done
[ ! -e "$work/rt-none" ] || fail "XDG_RUNTIME_DIR a path that does not exist: it was made"
# With no runtime folder at all, the account's home stands in for a HOME
# that is unset, missing or "/", where it is private; and a HOME that is a
# link leads to its folder.
ln -s "$work/home" "$work/home-link"
expect_window "no runtime folder, HOME a link to a 0700 folder" ":$live" DISPLAY=":$live" HOME="$work/home-link"
account_home=$(getent passwd "$(id -u)" | cut -d: -f6)
if [ "$(stat -Lc '%u %a' "$account_home" 2>/dev/null)" = "$(id -u) 700" ]; then
    expect_window "no runtime folder, HOME unset" ":$live" DISPLAY=":$live" env -u HOME
    expect_window "no runtime folder, HOME missing" ":$live" DISPLAY=":$live" HOME="$work/no-home"
    expect_window "no runtime folder, HOME is /" ":$live" DISPLAY=":$live" HOME=/
else
    echo "note: this account's home, $account_home, is not a private folder, so the cases of HOME unset, missing or / are left out"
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
