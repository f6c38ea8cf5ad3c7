#!/bin/sh
# Re-renders the committed hicolor PNGs from the SVG, so the build itself
# needs no renderer. Needs rsvg-convert (Debian's librsvg2-bin).
# At 16 px the side letters only blur into the seam, so that size leaves
# the "sides" group out and shows the bare combs.
set -eu
cd "$(dirname "$0")"
# The app id, read from where the build sets it.
id=$(sed -n 's/^set(VELMORA_APP_ID "\(.*\)")$/\1/p' ../../CMakeLists.txt)
svg=$id.svg
for n in 16 32 48 64 128 256; do
    dir="hicolor/${n}x${n}/apps"
    mkdir -p "$dir"
    if [ "$n" -le 16 ]; then
        sed '/<g id="sides"/,/<\/g>/d' "$svg"
    else
        cat "$svg"
    fi | rsvg-convert --width "$n" --height "$n" --format png \
        --output "$dir/$id.png"
done
# The hosted page's icons: 192 and 512 px as drawn, and a maskable 512 px on
# a full black square with the combs inside the middle 80 %, the part every
# launcher's mask keeps.
mkdir -p web
for n in 192 512; do
    rsvg-convert --width "$n" --height "$n" --format png --output "web/$id-$n.png" "$svg"
done
rsvg-convert --width 384 --height 384 --format png "$svg" \
    | convert -size 512x512 xc:black - -gravity center -composite -strip "web/$id-maskable-512.png"
