#!/usr/bin/env bash
# Renders the toolbar drawings (resources/toolbar/src/*.svg) into the PNG files
# the program loads: 16 and 32 pixels for the two image lists, and 32 and 64 for
# the same lists on screens of double density. Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../resources/toolbar"
for drawing in src/*.svg; do
    name=$(basename "$drawing" .svg)
    for size in 16 32 64; do
        rsvg-convert -w "$size" -h "$size" "$drawing" -o "$name-$size.png"
    done
done
