#!/bin/sh
# Starts the built game from a build folder (default build/release).
set -eu
dir="${1:-build/release}"
game="$dir/ui/velmora"
if [ ! -x "$game" ]; then
    echo "velmora: the window is not built yet ($game is missing)" >&2
    exit 1
fi
exec "$game"
