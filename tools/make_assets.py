#!/usr/bin/env python3
"""Draws the preset logos and the application icon: plain typographic marks of our own (a brand's name
set in a free font), never a brand's real artwork. ImageMagick renders the text; this script writes the
files byte by byte so each has exactly the form the program promises (size, bit depth, palette, pixel
offset, recorded file size and trailing zero bytes).

Run: tools/make_assets.py   (needs imagemagick and fonts-wqy-microhei; writes assets/logos and assets/icon)
"""
import os
import struct
import subprocess
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

# index: (mark, colour, width, height, bits, palette entries, trailing zero bytes)
LOGOS = [
    ("LENOVO", (0xE1, 0x14, 0x0A), 120, 120, 32, 0, 2),
    ("ACER", (0x5B, 0xA0, 0x1E), 120, 120, 24, 0, 2),
    ("SAMSUNG", (0x14, 0x28, 0xA0), 120, 120, 24, 0, 2),
    ("HP", (0x00, 0x96, 0xD6), 120, 120, 8, 255, 2),
    ("DELL", (0x00, 0x76, 0xCE), 120, 120, 32, 0, 2),
    ("ASUS", (0x00, 0x39, 0x9A), 120, 121, 24, 0, 0),
    ("BenQ", (0x5A, 0x2D, 0x82), 120, 120, 24, 0, 2),
    ("FOUNDER", (0xC8, 0x10, 0x2E), 120, 120, 24, 0, 2),
    ("TONGFANG", (0x00, 0x5B, 0xAC), 120, 120, 24, 0, 2),
    ("TOSHIBA", (0xE6, 0x00, 0x12), 120, 120, 24, 0, 0),
    ("COMPAQ", (0xCC, 0x00, 0x00), 120, 120, 24, 0, 0),
    ("FUJITSU", (0xE6, 0x00, 0x12), 120, 120, 24, 0, 2),
    ("LG", (0xA5, 0x00, 0x34), 120, 120, 24, 0, 2),
    ("SONY", (0x10, 0x10, 0x10), 120, 120, 24, 0, 2),
    ("IBM", (0x1F, 0x70, 0xC1), 120, 120, 24, 0, 2),
    ("ALIEN\nWARE", (0x20, 0x20, 0x20), 120, 120, 24, 0, 0),
    ("Think\nPad", (0xD0, 0x00, 0x20), 120, 120, 24, 0, 2),
]


def render(text, colour, width, height, background=(255, 255, 255), pointsize=None, channels="rgb"):
    """Returns top-down rows of `channels` samples: the text centred, a bar of the colour below it."""
    if pointsize is None:
        longest = max(len(line) for line in text.split("\n"))
        pointsize = min(40, int(150 / max(longest, 1)))
    fill = "#%02x%02x%02x" % colour
    back = "#%02x%02x%02x" % background
    cmd = ["convert", "-size", f"{width}x{height}", f"xc:{back}", "-font", FONT, "-pointsize", str(pointsize),
           "-fill", fill, "-gravity", "center", "-interline-spacing", "-4", "-annotate", "+0-6", text,
           "-draw", f"rectangle 14,{height - 22} {width - 15},{height - 17}", "-depth", "8", f"{channels}:-"]
    data = subprocess.run(cmd, check=True, capture_output=True).stdout
    assert len(data) == width * height * len(channels), (text, len(data))
    return data


def bmp(width, height, bits, palette, pixel_rows, trailing):
    """A BITMAPFILEHEADER + BITMAPINFOHEADER file; pixel_rows are bottom-up, already padded."""
    data = b"".join(pixel_rows)
    offset = 54 + 4 * len(palette)
    size = offset + len(data) + trailing
    header = struct.pack("<2sIHHI", b"BM", size, 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(data), 2835, 2835, len(palette), 0)
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    return header + info + pal + data + b"\0" * trailing


def pad(row):
    return row + b"\0" * (-len(row) % 4)


def logo(mark, colour, width, height, bits, entries, trailing):
    rgb = render(mark, colour, width, height)
    rows = [rgb[y * width * 3:(y + 1) * width * 3] for y in range(height)]
    rows.reverse()  # BMP rows run bottom-up
    palette = []
    out = []
    if bits == 8:
        # A ramp from white to the mark's colour; every anti-aliased shade lands on its nearest step.
        steps = entries - 1
        palette = [tuple(round(255 + (c - 255) * i / steps) for c in colour) for i in range(entries)]
        for row in rows:
            idx = bytearray()
            for x in range(width):
                r = row[3 * x]
                t = (255 - r) / max(255 - colour[0], 1)
                idx.append(max(0, min(steps, round(t * steps))))
            out.append(pad(bytes(idx)))
    else:
        for row in rows:
            px = bytearray()
            for x in range(width):
                r, g, b = row[3 * x:3 * x + 3]
                px += bytes((b, g, r)) if bits == 24 else bytes((b, g, r, 0))
            out.append(pad(bytes(px)))
    return bmp(width, height, bits, palette, out, trailing)


def icon():
    """One 48 x 48, 32-bit image: white "OEM" on the window's blue, in an .ico file."""
    size = 48
    rgba = render("OEM", (255, 255, 255), size, size, background=(0, 136, 255), pointsize=18, channels="rgba")
    rows = [rgba[y * size * 4:(y + 1) * size * 4] for y in range(size)][::-1]
    xor = b"".join(bytes(b for x in range(size) for b in (r[4 * x + 2], r[4 * x + 1], r[4 * x], 255))
                   for r in rows)
    mask = b"\0" * (size * 8)  # 48 bits padded to 64 per row; all opaque
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 22)
    return directory + image


def main():
    os.makedirs(os.path.join(TOP, "assets", "logos"), exist_ok=True)
    os.makedirs(os.path.join(TOP, "assets", "icon"), exist_ok=True)
    for i, row in enumerate(LOGOS):
        with open(os.path.join(TOP, "assets", "logos", f"logo_{i:02d}.bmp"), "wb") as f:
            f.write(logo(*row))
    with open(os.path.join(TOP, "assets", "icon", "oemdiy.ico"), "wb") as f:
        f.write(icon())
    return 0


if __name__ == "__main__":
    sys.exit(main())
