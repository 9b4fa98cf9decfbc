#!/bin/bash
# Draws the application icon: three loose tiles above, and below them the same
# three joined into one strip. Needs ImageMagick.
set -euo pipefail
out=${1:-"$(dirname "$0")/../src/platform/qt/icons/tessaline.png"}
convert -size 128x128 xc:none \
    -stroke '#1f2d3d' -strokewidth 3 \
    -fill '#e8a33d' -draw 'roundrectangle 10,12 40,48 5,5' \
    -fill '#3d8fe8' -draw 'roundrectangle 49,12 79,48 5,5' \
    -fill '#4fb06a' -draw 'roundrectangle 88,12 118,48 5,5' \
    -stroke '#1f2d3d' -strokewidth 5 -draw 'line 64,56 64,72' \
    -fill '#1f2d3d' -strokewidth 1 -draw 'polygon 54,70 74,70 64,82' \
    -stroke '#1f2d3d' -strokewidth 3 -fill '#e8a33d' -draw 'roundrectangle 10,88 118,118 6,6' \
    -stroke none -fill '#3d8fe8' -draw 'rectangle 46,90 82,116' \
    -fill '#4fb06a' -draw 'rectangle 82,90 116,116' -draw 'roundrectangle 100,90 116,116 5,5' \
    -stroke '#1f2d3d' -strokewidth 3 -fill none -draw 'roundrectangle 10,88 118,118 6,6' \
    -strokewidth 2 -draw 'line 46,89 46,117' -draw 'line 82,89 82,117' \
    "PNG32:$out"
echo "$out"
