#!/usr/bin/env bash
# Makes the picture fixtures in tests/data/pictures with real tools from Debian's packages, and beside
# each one the reference pixels written by a decoder that is not ours (netpbm, djpeg, ImageMagick):
#   NAME.ppm  reference RGB pixels (P6)
#   NAME.pam  reference RGB_ALPHA pixels (P7), for pictures with transparency
#   NAME.N.png  the animation's frames as the screen shows them, kept as PNG (32 KB each as PAM)
# Last, the PNG and JPEG fuzz seeds in fuzz/corpus that the fixtures do not cover.
# The fixtures are checked in; run this again only to remake them (the output is meant to stay the same
# for the same package versions). It installs the tools it needs when they are missing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out="$top/tests/data/pictures"

need=(imagemagick netpbm icoutils libjpeg-turbo-progs ffmpeg icc-profiles-free)
missing=()
for p in "${need[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p "$out"

# One byte (or a little-endian dword) changed in place, for the few header fields no tool writes.
poke8() { printf "$(printf '\\x%02x' "$3")" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
poke32() { for i in 0 1 2 3; do poke8 "$1" $(($2 + i)) $((($3 >> (8 * i)) & 255)); done; }

# Sources: a 13 x 7 colour picture (odd width, so every format pads its rows), its 91-, 16- and 2-colour
# versions, a picture with graded transparency, and the logo-sized pictures.
convert -size 7x13 gradient:red-blue -rotate 90 \( -size 13x7 gradient:black-lime \) \
    -compose plus -composite -depth 8 base.ppm
pnmquant 200 base.ppm > q200.ppm 2>/dev/null
pnmquant 16 base.ppm > q16.ppm 2>/dev/null
pamthreshold base.ppm 2>/dev/null | pamtopnm > mono.pbm
convert base.ppm \( -size 13x7 gradient:white-black -rotate 0 \) -alpha off -compose copy_opacity -composite \
    -depth 8 -strip PNG32:alpha.png
convert -size 175x119 gradient:white-black -threshold 50% -fill black -draw 'circle 87,59 87,20' pbm:wide.pbm
convert -size 120x120 gradient:black-white -rotate 90 -threshold 50% pbm:square.pbm

# BMP: netpbm writes the 40-byte header; ImageMagick the 32-bit one and the longer (V5) header.
ppmtobmp -bpp 24 base.ppm > "$out/rgb24.bmp" 2>/dev/null
ppmtobmp -bpp 8 q200.ppm > "$out/pal8.bmp" 2>/dev/null
ppmtobmp -bpp 4 q16.ppm > "$out/pal4.bmp" 2>/dev/null
ppmtobmp -bpp 1 mono.pbm > "$out/mono1.bmp" 2>/dev/null
convert base.ppm -define bmp3:alpha=true -type TrueColorAlpha BMP3:"$out/rgb32.bmp"
ppmtobmp -bpp 1 wide.pbm > "$out/logo175x119.bmp" 2>/dev/null
ppmtobmp -bpp 1 square.pbm > "$out/logo120x120.bmp" 2>/dev/null
convert base.ppm BMP:"$out/v5header.bmp"
# 16 bits, 5-5-5: ImageMagick marks it as bit fields but writes no masks; compression 0 is what these
# pixels are (5-5-5 is the default for 16 bits).
convert base.ppm -define bmp:subtype=RGB555 BMP3:"$out/rgb555.bmp"
poke32 "$out/rgb555.bmp" 30 0
for f in rgb24 pal8 pal4 mono1 rgb32; do
    bmptopnm "$out/$f.bmp" 2>/dev/null | ppmtoppm > "$out/$f.bmp.ppm"
done
# The headers and depths other tools write. ImageMagick: the 12-byte core header (BMP2, with 3-byte table
# entries), run-length 8 bits (it encodes each row's padding too, so every run passes the row's end), the
# V5 header with an alpha mask, and a logo-sized run-length picture. ffmpeg: 5-6-5 with its masks after
# the 40-byte header, 5-5-5 without bit fields, 8 bits, and 32 bits whose fourth byte (here not 255)
# nothing may read as alpha. Each is read back by the other tool: ffmpeg for ImageMagick's, ImageMagick
# for ffmpeg's. (netpbm's bmptopnm reads bit fields wrongly, and neither stretches masks of under 5 bits.)
convert q16.ppm -type palette BMP2:"$out/core4.bmp"
convert base.ppm BMP2:"$out/core24.bmp"
convert q16.ppm -type palette -compress RLE BMP3:"$out/rle8.bmp"
convert alpha.png BMP:"$out/alpha32.bmp"
convert -size 175x119 gradient:white-black -colors 16 -type palette -compress RLE BMP3:"$out/logo175x119rle.bmp"
ffmpeg -loglevel error -y -i base.ppm -pix_fmt rgb565le "$out/rgb565.bmp"
ffmpeg -loglevel error -y -i base.ppm -pix_fmt rgb555le "$out/ffrgb555.bmp"
ffmpeg -loglevel error -y -i q200.ppm -pix_fmt pal8 "$out/ffpal8.bmp"
ffmpeg -loglevel error -y -i alpha.png -pix_fmt bgra "$out/x32.bmp"
for f in core4 core24 rle8 v5header rgb555; do
    ffmpeg -loglevel error -y -i "$out/$f.bmp" -pix_fmt rgb24 -f image2 -c:v ppm "$out/$f.bmp.ppm"
done
ffmpeg -loglevel error -y -i "$out/alpha32.bmp" -pix_fmt rgba -f image2 -c:v pam "$out/alpha32.bmp.pam"
for f in rgb565 ffrgb555 ffpal8 x32; do
    convert "$out/$f.bmp" -alpha off -depth 8 PPM:- > "$out/$f.bmp.ppm"
done

# JPEG: cjpeg from the same source; djpeg and ImageMagick give the reference pixels.
cjpeg -quality 85 base.ppm > "$out/colour.jpg"
cjpeg -quality 85 -grayscale base.ppm > "$out/grey.jpg"
cjpeg -quality 85 -progressive -optimize base.ppm > "$out/progressive.jpg"
convert base.ppm -colorspace CMYK -quality 85 JPEG:"$out/cmyk.jpg"
for f in colour grey progressive; do djpeg -pnm "$out/$f.jpg" | ppmtoppm > "$out/$f.jpg.ppm"; done
convert "$out/cmyk.jpg" -colorspace sRGB -depth 8 PPM:- | ppmtoppm > "$out/cmyk.jpg.ppm"

# PNG: ImageMagick writes the true-colour one, netpbm the others; pngtopam reads them back.
convert base.ppm -strip PNG24:"$out/rgb.png"
pnmtopng -interlace base.ppm > "$out/interlaced.png" 2>/dev/null
pnmtopng q16.ppm > "$out/palette.png" 2>/dev/null
cp alpha.png "$out/alpha.png"
for f in rgb interlaced palette; do pngtopam "$out/$f.png" | ppmtoppm > "$out/$f.png.ppm"; done
pngtopam -alphapam "$out/alpha.png" > "$out/alpha.png.pam"

# GIF: a still and an interlaced still from netpbm; an animation from ImageMagick on a 100 x 80 screen
# whose first image (40 x 30, partly transparent) is smaller, with the three disposal methods and
# delays of 200, 50, 0 and 300 ms. ImageMagick's -coalesce gives every frame as the screen shows it.
pamtogif q200.ppm > "$out/still.gif" 2>/dev/null
pamtogif -interlace q200.ppm > "$out/interlaced.gif" 2>/dev/null
for f in still interlaced; do giftopnm "$out/$f.gif" | ppmtoppm > "$out/$f.gif.ppm"; done
convert -size 40x30 gradient:yellow-navy \( -size 40x30 xc:black -fill white -draw 'circle 20,15 20,5' \) \
    -alpha off -compose copy_opacity -composite frame0.png
convert -size 30x20 xc:red -fill lime -draw 'rectangle 5,5 24,14' frame1.png
convert -size 50x40 gradient:white-purple frame2.png
convert -size 20x20 xc:cyan frame3.png
convert -delay 20 -dispose none -page 100x80+10+20 frame0.png -delay 5 -dispose background -page +50+10 frame1.png \
    -delay 0 -dispose previous -page +0+0 frame2.png -delay 30 -dispose none -page +70+50 frame3.png \
    "$out/anim.gif"
convert "$out/anim.gif" -coalesce -strip PNG32:"$out/anim.gif.%d.png"

# PCX: ppmtopcx writes version 5; the one-bit kinds are recognised only with version 3 (no palette
# information), so that byte is set afterwards. pcxtoppm gives the reference pixels.
ppmtopcx -8bit q200.ppm > "$out/pal8.pcx" 2>/dev/null
ppmtopcx -24bit base.ppm > "$out/rgb24.pcx" 2>/dev/null
ppmtopcx mono.pbm > "$out/mono.pcx" 2>/dev/null
ppmtopcx q16.ppm > "$out/planes4.pcx" 2>/dev/null
poke8 "$out/mono.pcx" 1 3
poke8 "$out/planes4.pcx" 1 3
for f in pal8 rgb24 mono planes4; do pcxtoppm "$out/$f.pcx" 2>/dev/null | ppmtoppm > "$out/$f.pcx.ppm"; done

# Icons and cursors from icoutils. mixed.ico: 16 x 16 and 32 x 32 of 16 colours and a 48 x 48 true-colour
# image; deep.ico: a 256-colour 32 x 32 and a true-colour 24 x 24, neither with a colour count of 16 or
# more; vista.ico ends with a PNG image; pointer.cur is a 32 x 32 16-colour cursor.
convert -size 16x16 gradient:red-blue -colors 16 -strip PNG8:i16.png
convert -size 32x32 gradient:lime-navy -colors 16 -strip PNG8:i32.png
convert -size 48x48 gradient:orange-teal -alpha set -channel A -fx 'i/w' +channel -strip PNG32:i48.png
convert -size 32x32 gradient:lime-navy -rotate 45 -gravity center -extent 32x32 -colors 200 -strip PNG8:i32deep.png
convert -size 24x24 gradient:orange-teal -alpha set -channel A -fx 'j/h' +channel -strip PNG32:i24.png
convert -size 64x64 gradient:gold-maroon -strip PNG32:i64.png
icotool -c -o "$out/mixed.ico" i16.png i32.png i48.png
icotool -c -o "$out/deep.ico" i32deep.png i24.png
icotool -c -o "$out/vista.ico" i16.png -r i64.png
icotool -c --cursor -X 3 -Y 5 -o "$out/pointer.cur" i32.png
icotool -l "$out/mixed.ico" "$out/deep.ico" "$out/vista.ico" "$out/pointer.cur"
echo "make_fixtures: pictures written to $out"

# Fuzz seeds: no reference pixels, only the kinds of file the fixtures leave out, so that the fuzzer starts
# inside each path of the libraries. Each goes to fuzz/corpus/png or jpeg and to fuzz/corpus/picture.
seeds="$top/fuzz/corpus"
icc=/usr/share/color/icc
mkdir -p new/png new/jpeg
# PNG: Adam7 at 2 and at 16 bits, 16 bits a sample, palette, grey and RGB with tRNS, grey with alpha, the
# chunks the simplified reader acts on (gAMA, cHRM, sRGB, sBIT, bKGD, and iCCP with the 7 KB sRGB profile)
# and text chunks it skips however long they are (4 KB of tEXt; zTXt and iTXt holding 240 KB). pnmtopng
# turns few colours into a palette unless forced; ImageMagick leaves out its date chunks, which change.
convert -size 13x7 gradient:white-black -depth 8 grey.pgm
pngtopam -alphapam alpha.png | pamchannel 3 | pamtopnm -assume > mask.pgm
pamdepth 65535 base.ppm > base16.ppm
pamdepth 65535 grey.pgm > grey16.pgm
pamdepth 65535 mask.pgm > mask16.pgm
pamdepth 3 grey.pgm > grey2.pgm
pamdepth 3 mask.pgm > mask2.pgm
python3 -c 'print("Comment " + "OEM branding " * 300)' > text.txt
python3 -c 'print("Comment " + "OEM " * 60000)' > long.txt
convert alpha.png -depth 16 -interlace PNG -strip PNG64:new/png/adam7-rgba16.png
pnmtopng -interlace -alpha=mask16.pgm grey16.pgm > new/png/adam7-grey-alpha16.png 2>/dev/null
pnmtopng -interlace -transparent=rgb:55/55/55 grey2.pgm > new/png/adam7-grey2-trns.png 2>/dev/null
convert base16.ppm -define png:exclude-chunks=date,time PNG48:new/png/rgb16-gamma-chroma.png
pnmtopng -alpha=mask2.pgm -srgbintent=perceptual -background=rgb:ff/ff/00 q16.ppm \
    > new/png/palette-trns-srgb.png 2>/dev/null
pnmtopng -force -alpha=mask.pgm grey.pgm > new/png/grey-alpha.png 2>/dev/null
pnmtopng -force -transparent=rgb:ff/00/00 base.ppm > new/png/rgb-trns.png 2>/dev/null
pamdepth 31 base.ppm | pnmtopng -force > new/png/rgb-sbit5.png 2>/dev/null
convert base.ppm -define png:exclude-chunks=date,time -profile "$icc/sRGB.icc" PNG24:new/png/iccp-srgb.png
convert grey.pgm -define png:exclude-chunks=date,time -profile "$icc/Gray.icc" PNG:new/png/iccp-grey.png
pnmtopng -text=text.txt q16.ppm > new/png/text-4kb.png 2>/dev/null
pnmtopng -ztxt=long.txt q16.ppm > new/png/ztxt-240kb.png 2>/dev/null
pamtopng -itxt=long.txt q16.ppm > new/png/itxt-240kb.png 2>/dev/null
# JPEG, 48 x 32 so that there are several MCUs: restart markers (every MCU row; every two blocks of a
# progressive file), arithmetic coding (sequential, and progressive with 1x2 sampling), progressive grey,
# 4:4:4 with an ICC profile, RGB without the colour transform, 4:1:1 with one scan per component, and a
# comment marker.
convert -size 32x48 gradient:red-blue -rotate 90 \( -size 48x32 gradient:black-lime \) \
    -compose plus -composite -depth 8 wide.ppm
printf '0;\n1;\n2;\n' > sequential.scans
cjpeg -quality 85 -sample 2x1 -restart 1 wide.ppm > new/jpeg/restart-422.jpg
cjpeg -quality 85 -progressive -restart 2B wide.ppm > new/jpeg/restart-progressive.jpg
cjpeg -quality 85 -arithmetic wide.ppm > new/jpeg/arithmetic.jpg
cjpeg -quality 85 -arithmetic -progressive -sample 1x2 wide.ppm > new/jpeg/arithmetic-progressive-440.jpg
cjpeg -quality 85 -grayscale -progressive wide.ppm > new/jpeg/grey-progressive.jpg
cjpeg -quality 85 -sample 1x1 -icc "$icc/compatibleWithAdobeRGB1998.icc" wide.ppm > new/jpeg/icc-444.jpg
cjpeg -quality 85 -rgb wide.ppm > new/jpeg/rgb.jpg
cjpeg -quality 85 -sample 4x1 -scans sequential.scans wide.ppm > new/jpeg/multiscan-411.jpg
cjpeg -quality 85 -optimize wide.ppm | wrjpgcom -comment "Velmora logon background" > new/jpeg/comment.jpg
for kind in png jpeg; do
    mkdir -p "$seeds/$kind" "$seeds/picture"
    cp new/$kind/* "$seeds/$kind/"
    cp new/$kind/* "$seeds/picture/"
done
echo "make_fixtures: fuzz seeds written to $seeds/png, jpeg and picture"
