#!/usr/bin/env bash
# Makes the benchmark's pictures with real tools (ImageMagick) at the sizes people really use, into $1
# (default build/bench/pictures). Deterministic: the same seed gives the same pictures. Skips work done.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$top/build/bench/pictures}")
mkdir -p "$out"
cd "$out"
[ -f .done ] && exit 0

# A photo-like scene: a seeded plasma fractal, blurred a little as a camera would.
convert -seed 7 -size 1920x1080 plasma:fractal -blur 0x1 -depth 8 photo.ppm

convert photo.ppm -interlace none -sampling-factor 2x2 -quality 90 photo_1080p_q90.jpg
# The largest background the program accepts: the best quality whose file stays within 250,000 bytes.
for q in 95 90 85 80 75 70 65 60 55 50 45 40; do
    convert photo.ppm -interlace none -quality "$q" background_250k.jpg
    [ "$(stat -c %s background_250k.jpg)" -le 250000 ] && break
done
convert photo.ppm \( -size 1920x1080 gradient:white-black \) -alpha off -compose CopyOpacity -composite \
    -define png:color-type=6 photo_1080p_rgba.png
convert photo.ppm -type TrueColor BMP3:photo_1080p_24.bmp
convert photo.ppm -resize 640x480! -colors 256 -dither FloydSteinberg scene_640x480.gif
# Eight frames of a slow pan: each frame differs from the last in most pixels, as in a real animation.
frames=()
for i in 0 1 2 3 4 5 6 7; do
    convert photo.ppm -roll +$((i * 40))+0 -resize 640x480! "frame$i.ppm"
    frames+=("frame$i.ppm")
done
convert -delay 10 "${frames[@]}" -colors 256 -layers Optimize anim_640x480.gif
rm -f frame*.ppm
convert photo.ppm -resize 1024x768! -colors 256 -type Palette scene_1024x768_8.pcx
cp "$top/assets/logos/logo_01.bmp" logo_120_24.bmp
cp "$top/assets/logos/logo_00.bmp" logo_120_32.bmp
cp "$top/assets/logos/logo_03.bmp" logo_120_8.bmp
rm -f photo.ppm
touch .done
