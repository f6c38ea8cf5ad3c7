#!/bin/sh
# Builds the browser page, build/web/velmora.html, with Debian's emscripten.
# Safe to run again: an up-to-date page is left as it is.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build/web"
# Debian's em++ finds its JS optimiser's parser (node-acorn) only here.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# CMake writes the Makefile only once a configure succeeds, so a configure
# that failed (a missing package, say) is run again rather than skipped.
if [ ! -f "$out/Makefile" ]; then
    emcmake cmake -S "$root/web" -B "$out" >/dev/null
fi
cmake --build "$out" -- --no-print-directory
