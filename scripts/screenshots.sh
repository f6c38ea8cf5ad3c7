#!/bin/sh
# Takes the README's screenshots of the real game under a virtual X server:
# the title screen, level 1 in play after a click on Start, and the same
# level with comb 0 picked to change place (the turn buttons dimmed) and the
# keyboard focus ring on a button after a Tab.
# Usage: scripts/screenshots.sh [build-dir] [out-dir] [scale-factor]
#   defaults: build/release, docs/screenshots, 1; the README's pictures at
#   1.5 and 2 go to docs/screenshots/1.5x and docs/screenshots/2x.
set -eu

# A point of the window in screen pixels, from layout pixels.
at() {
    awk -v s="$scale" -v o="$1" -v p="$2" 'BEGIN { printf "%d", o + p * s }'
}

if [ "${1:-}" = "--inside" ]; then
    shift
    game=$1 out=$2 scale=$3
    QT_SCALE_FACTOR=$scale QT_SCALE_FACTOR_ROUNDING_POLICY=PassThrough "$game" &
    pid=$!
    trap 'kill $pid 2>/dev/null || true' EXIT
    id=$(xdotool search --sync --onlyvisible --name '^Velmora$' | head -n 1)
    xdotool windowfocus --sync "$id" 2>/dev/null || true
    sleep 1 # let the first frame be painted
    import -window "$id" "$out/title.png"
    eval "$(xdotool getwindowgeometry --shell "$id")"
    # The middle of Start: left 4800 + 2415/2, top 7560 + 375/2 twips.
    xdotool mousemove "$(at "$X" 400)" "$(at "$Y" 516)" click 1
    xdotool mousemove 0 0 # no tooltip or hover shade in the picture
    sleep 1
    import -window "$id" "$out/level1.png"
    # The middle of Cmds(0): anchor (5880, 3000) + 127 twips.
    xdotool mousemove "$(at "$X" 400)" "$(at "$Y" 208)" click 1
    xdotool mousemove 0 0
    xdotool key Tab
    sleep 1
    import -window "$id" "$out/picked.png"
    exit 0
fi

build=${1:-build/release}
out=${2:-docs/screenshots}
scale=${3:-1}
game="$build/ui/velmora"
[ -x "$game" ] || { echo "screenshots: $game is not built" >&2; exit 1; }
for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing (scripts/install-deps.sh test)" >&2; exit 1; }
done
mkdir -p "$out"
width=$(awk -v s="$scale" 'BEGIN { printf "%d", 801 * s + 200 }')
height=$(awk -v s="$scale" 'BEGIN { printf "%d", 582 * s + 200 }')
xvfb-run -a -n "$(awk 'BEGIN { srand(); print 100 + int(rand() * 800) }')" -s "-screen 0 ${width}x${height}x24" "$0" --inside "$(realpath "$game")" "$(realpath "$out")" "$scale"
echo "screenshots: $out/title.png $out/level1.png $out/picked.png (scale $scale)"
