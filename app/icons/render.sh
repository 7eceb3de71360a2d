#!/bin/sh
# Renders the program icon's fixed sizes from brindle.svg (rsvg-convert, Debian package
# librsvg2-bin). Run after changing the drawing and commit the pictures; the build only copies them.
set -eu
cd "$(dirname "$0")"
for size in 16 32 48 128 256; do
    rsvg-convert --width "$size" --height "$size" --output "brindle-$size.png" brindle.svg
done
