#!/bin/sh
# Builds the browser page, build/web/velmora.html, with Debian's emscripten.
# Safe to run again: an up-to-date page is left as it is.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build/web"
# Debian's em++ finds its JS optimiser's parser (node-acorn) only here.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
if [ ! -f "$out/CMakeCache.txt" ]; then
    emcmake cmake -S "$root/web" -B "$out" >/dev/null
fi
cmake --build "$out" -- --no-print-directory
