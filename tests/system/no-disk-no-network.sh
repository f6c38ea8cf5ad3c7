#!/bin/sh
# The game stores nothing and talks to no network: a short game of the real
# program on a fresh X server (Xvfb), played with xdotool (Start, a turn, a
# change of place, Quit, Try again, a few seconds of countdown) under strace,
# with HOME, the XDG folders and TMPDIR in fresh empty folders. Fails on any
# file the program creates, writes, renames or removes, on any AF_INET or
# AF_INET6 socket, and if the screen shows the game was not really played.
# Usage: no-disk-no-network.sh <velmora binary>
set -eu

. "$(dirname "$0")/common.sh"

if [ "${1:-}" = --play ]; then
    # ---------------------------------------------------------------- inside xvfb-run
    work=$2
    game=$3
    strace -f -qq -o "$work/trace" -e trace=%file,%network "$game" 2>"$work/game.err" &
    tracer=$!
    wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Velmora$' | head -n 1) || true
    [ -n "$wid" ] || fail "the game's window did not appear"
    sleep 1

    # The colour of one pixel of the window, as #RRGGBB.
    pixel() {
        import -window "$wid" -crop "1x1+$1+$2" -depth 8 txt:- | sed -n 's/.*\(#[0-9A-Fa-f]\{6\}\).*/\1/p'
    }
    # Places in pixels: Start / Try again at (320, 504), Quit at (320, 544),
    # comb 0's buttons red, yellow, green from x 376 at y 200 and comb 1's
    # from x 488; comb 0's "Changing place" label from (360, 184).
    # Polls for up to 10 s: under strace on a busy machine a click can take
    # longer to show than the pause after it.
    expect() {
        tries=0
        while got=$(pixel "$1" "$2"); [ "$got" != "$3" ]; do
            tries=$((tries + 1))
            [ "$tries" -lt 50 ] || fail "after $4 the pixel at ($1, $2) is $got, not $3"
            sleep 0.2
        done
    }
    click() {
        xdotool mousemove --window "$wid" "$1" "$2" click 1
        sleep 0.4
    }
    start_place="330 508"
    quit_place="330 550"
    pick_label="361 192"

    expect $start_place '#00FF00' "start-up (Start)"
    click $start_place
    expect $start_place '#000000' "Start (the button gone)"
    expect $quit_place '#FF00FF' "Start (Quit)"
    # A pick and its cancel move no text; any other move may solve level 1
    # by chance (one seam), and then Next level puts up level 2, where combs
    # 0 and 1 keep their places.
    moved() {
        if [ "$(pixel $start_place)" = '#00FF00' ]; then
            xdotool key alt+n
            sleep 0.4
            expect $quit_place '#FF00FF' "Next level (Quit)"
        fi
    }
    xdotool windowfocus "$wid"
    click 400 208 # pick comb 0 to change place
    expect $pick_label '#FFFF00' "picking comb 0 (Changing place)"
    click 400 208 # and cancel the pick
    expect $pick_label '#000000' "the cancel (Changing place gone)"
    click 416 208 # turn comb 0 forwards
    moved
    click 488 208 # turn comb 1 backwards
    moved
    click 400 208 # pick comb 0 again
    expect $pick_label '#FFFF00' "picking comb 0 (Changing place)"
    click 512 208 # and exchange it with comb 1
    expect $pick_label '#000000' "the exchange (Changing place gone)"
    moved
    xdotool key alt+q
    sleep 0.4
    expect $quit_place '#000000' "Alt+Q (Quit gone)"
    expect $start_place '#00FF00' "Alt+Q (Try again)"
    xdotool key alt+t
    sleep 0.4
    expect $quit_place '#FF00FF' "Alt+T (Quit back)"
    sleep 2.5 # the countdown runs

    # Closing the window ends the program at once and saves nothing, so ending
    # it by a signal leaves out nothing it would have done.
    pid=$(xdotool getwindowpid "$wid")
    kill -0 "$pid" 2>/dev/null || fail "the game is no longer running"
    kill "$pid"
    # strace waits for all it follows: a bus daemon the game started would
    # hold it, and its trace already shows what that daemon wrote.
    wait_until 100 gone "$tracer" || true
    exit 0
fi

# -------------------------------------------------------------------- outside
[ $# -eq 1 ] || fail "usage: $0 <velmora binary>"
game=$1
[ -x "$game" ] || fail "no program at $game"
for tool in strace xvfb-run Xvfb xdotool import; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing; scripts/install-deps.sh test installs it"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/run" "$work/tmp"
chmod 700 "$work/run"
home=$work/home
run=$work/run

# A clean environment: only what a desktop session would hand the program,
# with no session bus address, as under ssh or cron: the game must start no
# bus (the D-Bus library left alone runs dbus-launch, which writes files and
# which strace follows).
env -i PATH=/usr/bin:/bin LANG=C.UTF-8 \
    HOME="$home" XDG_RUNTIME_DIR="$run" TMPDIR="$work/tmp" \
    XDG_CACHE_HOME="$home/.cache" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1024x768x24" sh "$0" --play "$work" "$game" ||
    fail "the game could not be played (its errors: $(cat "$work/game.err" 2>/dev/null))"

trace=$work/trace
[ -s "$trace" ] || fail "strace wrote no trace"
grep -q 'killed by SIGTERM' "$trace" || fail "the game did not run to the end of the play"

# What the toolkit itself does that looks like a write, and why it is harmless:
#   mkdir of XDG_RUNTIME_DIR: the toolkit makes sure its runtime folder exists
#     (it does, so the call fails with EEXIST and creates nothing);
#   opening /dev/null for writing: a forked helper's standard streams.
# Anything else that creates, writes, renames or removes a file is the game's.
writes=$(awk -v run="$run" '
    {
        line = $0
        sub(/^[0-9]+ +/, "", line)
        call = line
        sub(/\(.*/, "", call)
        path = ""
        if (match(line, /"[^"]*"/))
            path = substr(line, RSTART + 1, RLENGTH - 2)
        writing = 0
        if (call ~ /^(open|openat|openat2)$/ && line ~ /O_(WRONLY|RDWR|CREAT|TRUNC|APPEND)/)
            writing = 1
        if (call ~ /^(creat|mkdir|mkdirat|rename|renameat|renameat2|unlink|unlinkat|rmdir|link|linkat|symlink|symlinkat|truncate|chmod|fchmodat|chown|lchown|fchownat|utime|utimes|utimensat|futimesat|mknod|mknodat|setxattr|lsetxattr|removexattr|lremovexattr)$/)
            writing = 1
        if (!writing)
            next
        if (call == "mkdir" && path == run)
            next
        if (path == "/dev/null")
            next
        print line
    }' "$trace")
[ -z "$writes" ] || fail "the game wrote to files:
$writes"

sockets=$(grep -E 'AF_INET6?[,}]' "$trace" || true)
[ -z "$sockets" ] || fail "the game used the network:
$sockets"

left=$(find "$home" "$run" "$work/tmp" -mindepth 1 ! -path "$work/tmp/xvfb-run*" 2>/dev/null || true)
[ -z "$left" ] || fail "files appeared in the fresh folders:
$left"

echo "no file written and no network socket in $(wc -l <"$trace") traced calls; a game was played"
