#!/bin/sh
# Takes the README's screenshots of the real game under a virtual X server:
# the title screen, then level 1 in play after a click on Start.
# Usage: scripts/screenshots.sh [build-dir] [out-dir] [scale-factor]
#   defaults: build/release, docs/screenshots, 1 (try 1.25, 1.5 and 2 with
#   another out-dir to check the window at high DPI by eye)
set -eu

if [ "${1:-}" = "--inside" ]; then
    shift
    game=$1 out=$2 scale=$3
    QT_SCALE_FACTOR=$scale "$game" &
    pid=$!
    trap 'kill $pid 2>/dev/null || true' EXIT
    id=$(xdotool search --sync --onlyvisible --name '^Velmora$' | head -n 1)
    sleep 1 # let the first frame be painted
    import -window "$id" "$out/title.png"
    eval "$(xdotool getwindowgeometry --shell "$id")"
    # The middle of Start: left 4800 + 2415/2, top 7560 + 375/2 twips.
    x=$(awk -v s="$scale" -v x="$X" 'BEGIN { printf "%d", x + 400 * s }')
    y=$(awk -v s="$scale" -v y="$Y" 'BEGIN { printf "%d", y + 516 * s }')
    xdotool mousemove "$x" "$y" click 1
    xdotool mousemove 0 0 # no tooltip or hover shade in the picture
    sleep 1
    import -window "$id" "$out/level1.png"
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
echo "screenshots: $out/title.png $out/level1.png (scale $scale)"
