#!/usr/bin/env bash
# Remakes the malformed pictures in tests/data/bad from the good ones in tests/data/pictures: each is a
# good file cut short or with one header field set huge, plus a text file and an empty file.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$root/tests/data/pictures" "$root/tests/data/bad" <<'PY'
import struct, sys, pathlib
good, bad = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
bad.mkdir(exist_ok=True)
def src(name): return bytearray((good / name).read_bytes())
def put(name, data): (bad / name).write_bytes(bytes(data))

put("cut.bmp", src("rgb24.bmp")[:80])            # header whole, pixel rows cut off
put("cut.png", src("rgb.png")[:40])              # inside the IHDR/IDAT chunks
put("cut.jpg", src("colour.jpg")[:300])          # before the scan data ends
put("cut.gif", src("anim.gif")[:400])            # in the middle of the frames
put("cut.pcx", src("rgb24.pcx")[:140])           # header plus a few run-length bytes
put("cut.ico", src("vista.ico")[:30])            # directory entry pointing past the end
b = src("rgb24.bmp"); struct.pack_into("<ii", b, 18, 0x7FFFFFFF, 0x7FFFFFFF); put("huge.bmp", b)
p = src("rgb.png"); struct.pack_into(">II", p, 16, 0x7FFFFFFF, 0x7FFFFFFF); put("huge.png", p)  # CRC left stale
g = src("still.gif"); struct.pack_into("<HH", g, 6, 0xFFFF, 0xFFFF); put("huge.gif", g)
x = src("rgb24.pcx"); struct.pack_into("<HH", x, 8, 0xFFFF, 0xFFFF); put("huge.pcx", x)
j = src("colour.jpg"); i = j.find(b"\xff\xc0")
if i < 0: i = j.find(b"\xff\xc2")
struct.pack_into(">HH", j, i + 5, 0xFFFF, 0xFFFF); put("huge.jpg", j)
put("text.bmp", b"This is a text file, not a picture.\r\n")
put("empty.jpg", b"")
PY
