#!/bin/sh
# The game's window destroyed on the X server by another client: directly
# (XDestroyWindow), and as a window manager does when it destroys the frame
# it put the window in. Either way the game must end with status 0 within
# 10 s and nothing on standard error, as when its window is closed, instead
# of running on with no window. Checked as in no-display.sh otherwise.
# Usage: window-gone.sh <velmora binary>
set -eu

. "$(dirname "$0")/common.sh"

begin_runs "$@"
# A sanitized build checks for leaks as it ends, which it cannot do under
# strace: there the runs go untraced, and the leak check is part of the test.
if ldd "$game" 2>/dev/null | grep -q libasan; then
    untraced=1
fi

start_xvfb_free -nolisten tcp
live=${free_display#:}

# The other client, through the X library: "window ID" destroys the window;
# "frame ID" makes a frame, reparents the window into it, then destroys the
# frame. Each request is checked, so the window is gone when it returns.
cat >"$work/destroy.py" <<'EOF'
import ctypes, sys

class Cookie(ctypes.Structure):
    _fields_ = [("sequence", ctypes.c_uint)]

xcb = ctypes.CDLL("libxcb.so.1")
xcb.xcb_connect.restype = ctypes.c_void_p
xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
xcb.xcb_connection_has_error.argtypes = [ctypes.c_void_p]
xcb.xcb_generate_id.argtypes = [ctypes.c_void_p]
xcb.xcb_generate_id.restype = ctypes.c_uint32
xcb.xcb_get_setup.argtypes = [ctypes.c_void_p]
xcb.xcb_get_setup.restype = ctypes.c_void_p
xcb.xcb_setup_roots_iterator.argtypes = [ctypes.c_void_p]
class ScreenIterator(ctypes.Structure):
    _fields_ = [("data", ctypes.POINTER(ctypes.c_uint32)), ("rem", ctypes.c_int), ("index", ctypes.c_int)]
xcb.xcb_setup_roots_iterator.restype = ScreenIterator
for name, args in (("xcb_destroy_window_checked", [ctypes.c_uint32]),
                   ("xcb_reparent_window_checked", [ctypes.c_uint32, ctypes.c_uint32, ctypes.c_int16, ctypes.c_int16]),
                   ("xcb_create_window_checked", [ctypes.c_uint8, ctypes.c_uint32, ctypes.c_uint32, ctypes.c_int16,
                                                  ctypes.c_int16, ctypes.c_uint16, ctypes.c_uint16, ctypes.c_uint16,
                                                  ctypes.c_uint16, ctypes.c_uint32, ctypes.c_uint32, ctypes.c_void_p])):
    getattr(xcb, name).argtypes = [ctypes.c_void_p] + args
    getattr(xcb, name).restype = Cookie
xcb.xcb_request_check.argtypes = [ctypes.c_void_p, Cookie]
xcb.xcb_request_check.restype = ctypes.c_void_p

def check(cookie, what):
    if xcb.xcb_request_check(c, cookie):
        sys.exit("the X server refused to " + what)

kind, window = sys.argv[1], int(sys.argv[2], 0)
c = ctypes.c_void_p(xcb.xcb_connect(None, None))
if xcb.xcb_connection_has_error(c):
    sys.exit("no X connection")
if kind == "frame":
    root = xcb.xcb_setup_roots_iterator(xcb.xcb_get_setup(c)).data[0]  # the screen's first field
    frame = xcb.xcb_generate_id(c)
    # depth and visual copied from the parent, an input-output window
    check(xcb.xcb_create_window_checked(c, 0, frame, root, 0, 0, 900, 700, 0, 1, 0, 0, None), "make a frame")
    check(xcb.xcb_reparent_window_checked(c, window, frame, 0, 0), "reparent the window")
    window = frame
check(xcb.xcb_destroy_window_checked(c, window), "destroy the window")
EOF

for kind in window frame; do
    name="destroyed by another client ($kind)"
    start_run
    : >"$work/err"
    (
        status=0
        (cd "$work/cwd" && launch DISPLAY=":$live" >"$work/out" 2>"$work/err") || status=$?
        echo "$status" >"$work/status"
    ) &
    traced=$!
    rm -f "$work/status"
    wid=$(DISPLAY=":$live" timeout 10 xdotool search --sync --onlyvisible --name '^Velmora$' 2>/dev/null | head -n 1) || true
    [ -n "$wid" ] || { kill $(marked) 2>/dev/null; fail "$name: no window within 10 s: $(cat "$work/err")"; }
    DISPLAY=":$live" /usr/bin/python3 "$work/destroy.py" "$kind" "$wid" || fail "$name: the window could not be destroyed"
    if ! wait_until 200 gone "$traced"; then
        kill $(marked) 2>/dev/null || true
        fail "$name: the game still ran 10 s after its window was destroyed"
    fi
    status=$(cat "$work/status")
    [ "$status" -eq 0 ] || fail "$name: status $status, not 0; it wrote: $(cat "$work/err")"
    [ ! -s "$work/err" ] || fail "$name: it wrote to standard error:
$(cat "$work/err")"
    expect_clean "$name"
    echo "ok: $name: the game ended with status 0"
done
