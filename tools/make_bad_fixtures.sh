#!/usr/bin/env bash
# Remakes the malformed pictures in tests/data/bad from the good ones in tests/data/pictures: each is a
# good file cut short or with one header field set huge, plus a text file and an empty file; and the PNG
# whose text chunk declares far more than the file holds, kept also as a regression file of the png target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$root/tests/data/pictures" "$root/tests/data/bad" "$root/tests/data/crashers/png" <<'PY'
import struct, sys, pathlib, zlib
good, bad, crashers = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
crashers.mkdir(parents=True, exist_ok=True)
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

# A 256 x 1 grey picture whose iTXt chunk declares `declared` bytes and holds 20; the chunks after it are
# whole, so only the declared length is wrong.
def chunk(kind, data, length=None):
    body = kind + data
    return struct.pack(">I", len(data) if length is None else length) + body + struct.pack(">I", zlib.crc32(body))
def declaring(declared):
    ihdr = struct.pack(">IIBBBBB", 256, 1, 8, 0, 0, 0, 0)
    idat = zlib.compress(b"\0" + bytes(range(256)), 9)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"iTXt", b"Comment\0\0\0\0\0short text", declared)
            + chunk(b"IDAT", idat) + chunk(b"IEND", b""))
put("itxt.png", declaring(900_000_000))  # an allocation a 32-bit process would get
(crashers / "itxt-declares-1.9gb.png").write_bytes(declaring(1_946_157_172))
PY
