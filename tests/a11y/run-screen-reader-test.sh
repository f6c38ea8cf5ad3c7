#!/bin/sh
# Runs the screen reader test: a virtual X server, a session bus of its own
# (on which the accessibility bus starts when first asked for) and Debian's
# python with its AT-SPI bindings.
# Usage: run-screen-reader-test.sh <path to the velmora program> [test script]
# The X server repeats held keys (r), as a desktop does.
set -eu
game=$1
script=${2:-screen_reader_test.py}
here=$(dirname "$0")
for tool in xvfb-run dbus-run-session xdotool /usr/bin/python3; do
    command -v "$tool" >/dev/null || { echo "screen reader test: $tool is missing (scripts/install-deps.sh test)" >&2; exit 1; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null \
    || { echo "screen reader test: python3-pyatspi is missing (scripts/install-deps.sh test)" >&2; exit 1; }
# A server number of its own, so parallel tests do not race for one.
exec timeout 240 xvfb-run -a -n "$(awk 'BEGIN { srand(); print 100 + int(rand() * 800) }')" -s "-screen 0 1280x800x24 r" \
    dbus-run-session -- /usr/bin/python3 "$here/$script" "$game"
