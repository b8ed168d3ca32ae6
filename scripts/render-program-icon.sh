#!/usr/bin/env bash
# Renders the program's icon (resources/icons/lumiskop.svg) into the PNG files at
# the hicolor theme's usual sizes. The PNGs are kept in the repository, so that
# neither the build nor the package needs a renderer. Needs rsvg-convert
# (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../resources/icons"
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" lumiskop.svg -o "lumiskop-$size.png"
done
