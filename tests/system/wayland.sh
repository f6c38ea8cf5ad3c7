#!/bin/sh
# The real program on a Wayland desktop: weston's headless back end with its
# desktop shell, and DISPLAY naming an X socket that only counts who connects
# (as a desktop's on-demand XWayland would start on a connection): the
# toolkit must pick its Wayland plugin by itself, and nothing may touch X. The protocol log (WAYLAND_DEBUG=1) must show a
# toplevel titled "Velmora" with the desktop id and a fixed 801 x 582 client
# area; the closer module then sends it xdg_toplevel.close, as a click on the
# close button does, and the program must end with status 0. The same again
# with the wayland-egl plugin named.
# Usage: wayland.sh <velmora binary> <closer module> <app id>
set -eu

. "$(dirname "$0")/common.sh"

[ $# -eq 3 ] || fail "usage: $0 <velmora binary> <closer module> <app id>"
game=$(realpath "$1")
closer=$(realpath "$2")
app_id=$3
command -v weston >/dev/null 2>&1 || fail "weston is missing; scripts/install-deps.sh test installs it"

work=$(mktemp -d)
weston_pid=""
x_pid=""
cleanup() {
    for pid in $weston_pid $x_pid; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/run"

env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work/run" \
    weston --backend=headless-backend.so --socket=wayland-test --idle-time=0 \
    --no-config --modules="$closer" --log="$work/weston.log" >"$work/weston.out" 2>&1 &
weston_pid=$!
weston_listens() {
    [ -S "$work/run/wayland-test" ] && return 0
    gone "$weston_pid" && fail "weston ended: $(cat "$work/weston.out" "$work/weston.log" 2>/dev/null)"
    return 1
}
wait_until 200 weston_listens || fail "weston did not open its socket in 10 s"

# The X socket, in the abstract namespace where X clients look first.
x=""
for n in $(seq 500 599); do
    grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix || { x=$n; break; }
done
[ -n "$x" ] || fail "no free X display number from 500 to 599"
/usr/bin/python3 -c '
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.bind("\0/tmp/.X11-unix/X" + sys.argv[1])
s.listen(8)
open(sys.argv[2], "w").close()
while True:
    c, _ = s.accept()
    with open(sys.argv[2], "a") as log:
        log.write("connection\n")
    c.close()
' "$x" "$work/x-connections" &
x_pid=$!
wait_until 200 test -e "$work/x-connections" || fail "the counting X socket did not open"

# Under the address sanitizer, the leak check at exit is left out here: the
# toolkit's Wayland plugin and D-Bus leave a few allocations that are not
# the program's (the plugin is unloaded by then, so they cannot be told
# apart). Memory errors are still caught, and the window tests check leaks.
asan_options="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# The plugin the toolkit picks by itself, then wayland-egl by name: the same
# client library, and the same clean end after the close. Last, the plugin
# picked by itself with a runtime folder the toolkit rejects (mode 0755):
# the game takes that as unset, and the compositor's socket in it must
# still be found, with no warning.
for platform in "" wayland-egl runtime-0755; do
    chmod 700 "$work/run"
    if [ "$platform" = runtime-0755 ]; then
        chmod 755 "$work/run"
        platform=""
        unusable=1
    else
        unusable=""
    fi
    status=0
    : >"$work/x-connections"
    env -i PATH=/usr/bin:/bin HOME="$work" LANG=C.UTF-8 XDG_RUNTIME_DIR="$work/run" \
        WAYLAND_DISPLAY=wayland-test WAYLAND_DEBUG=1 DISPLAY=":$x" ${platform:+QT_QPA_PLATFORM=$platform} \
        ASAN_OPTIONS="$asan_options" ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
        timeout 60 "$game" >"$work/out" 2>"$work/log" || status=$?
    log=$work/log
    [ "$status" -ne 124 ] || fail "the game did not end within 60 s (weston: $(tail -n 5 "$work/weston.log"))"

    # One xdg_toplevel object, named by its id in the log.
    toplevel=$(sed -n 's/.*-> xdg_toplevel@\([0-9]*\)\.set_title("Velmora").*/\1/p' "$log" | head -n 1)
    [ -n "$toplevel" ] || fail "no toplevel titled Velmora in the protocol log:
    $(grep -- '-> xdg_' "$log" | head -n 20)"
    grep -qF -- "-> xdg_toplevel@$toplevel.set_app_id(\"$app_id\")" "$log" \
        || fail "the toplevel does not carry the desktop id"
    # The client area is fixed: the same least and greatest size.
    grep -q -- "-> xdg_toplevel@$toplevel\.set_min_size(801, 582)" "$log" \
        || fail "the toplevel's least size is not 801 x 582: $(grep "xdg_toplevel@$toplevel\.set_m" "$log")"
    grep -q -- "-> xdg_toplevel@$toplevel\.set_max_size(801, 582)" "$log" \
        || fail "the toplevel's greatest size is not 801 x 582: $(grep "xdg_toplevel@$toplevel\.set_m" "$log")"
    # The window it shows holds that area (plus the toolkit's own title bar and
    # border, since weston leaves decoration to the client).
    geometry=$(sed -n 's/.*-> xdg_surface@[0-9]*\.set_window_geometry(0, 0, \([0-9]*\), \([0-9]*\)).*/\1 \2/p' "$log" | tail -n 1)
    [ -n "$geometry" ] || fail "the window was never given a geometry"
    set -- $geometry
    [ "$1" -ge 801 ] && [ "$2" -ge 582 ] || fail "the window is $1 x $2, smaller than 801 x 582"
    grep -q -- '-> wl_surface@[0-9]*\.attach(wl_buffer@' "$log" || fail "the window never showed a buffer"

    grep -q "^\[[0-9. ]*\] xdg_toplevel@$toplevel\.close()" "$log" \
        || fail "the compositor's close never reached the game (weston: $(tail -n 5 "$work/weston.log"))"
    [ ! -s "$work/x-connections" ] || fail "the game connected to the X display $(wc -l <"$work/x-connections") times on a Wayland desktop"
    [ "$status" -eq 0 ] || fail "after the close the game ended with status $status: $(grep -v '^\[' "$log" | tail -n 20)"
    if [ -n "$unusable" ]; then
        ! grep -q QStandardPaths "$log" || fail "a runtime folder of mode 0755: the toolkit warned: $(grep QStandardPaths "$log")"
        platform="a runtime folder of mode 0755"
    fi
    echo "ok: ${platform:-the default platform}: a Wayland toplevel \"Velmora\" ($app_id), 801 x 582 in a $1 x $2 window; closed, status 0; X never touched"
done
