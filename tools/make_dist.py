#!/usr/bin/env python3
"""Packs dist/oemdiy-<version>.zip for Windows 7 users: the exe, the user guide in Chinese, the licence,
the notices of every library linked in, and SHA256SUMS over the other four.

The version is the FILEVERSION of the program's version resource. The texts get CRLF line ends and the
guide a UTF-8 byte-order mark, so that Windows 7 Notepad shows them as they are. The zip is the same bytes
for the same commit: entries in a fixed order, each dated by the commit's time. Names are stored in code
page 936 without the UTF-8 flag, which Windows 7's own zip folders ignore, and again in UTF-8 in an
Info-ZIP Unicode Path field for the tools that read one.

Usage: make_dist.py TOP EXE NOTICES OUT_DIR
"""
import hashlib
import pathlib
import re
import struct
import subprocess
import sys
import time
import zipfile
import zlib

GUIDE = "使用说明.txt"


def crlf(text: str) -> bytes:
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")


class Cp936Name(zipfile.ZipInfo):
    """A zip entry whose name is stored in code page 936, with its UTF-8 form beside it."""

    def __init__(self, name, date_time):
        super().__init__(name, date_time)
        self.create_system = 0  # MS-DOS attributes: Windows reads them
        self.external_attr = 0x20  # archive
        self.compress_type = zipfile.ZIP_DEFLATED
        encoded = name.encode("cp936")
        if encoded != name.encode("ascii", "replace"):
            unicode_path = struct.pack("<BI", 1, zlib.crc32(encoded)) + name.encode("utf-8")
            self.extra = struct.pack("<HH", 0x7075, len(unicode_path)) + unicode_path

    def _encodeFilenameFlags(self):
        return self.filename.encode("cp936"), self.flag_bits


def main(top, exe, notices, out_dir):
    top, out_dir = pathlib.Path(top), pathlib.Path(out_dir)
    rc = (top / "app" / "oemdiy.rc").read_text(encoding="ascii")
    version = ".".join(re.search(r"^FILEVERSION\s+(\d+),(\d+),(\d+),(\d+)", rc, re.M).groups())
    commit_time = int(subprocess.run(["git", "-C", str(top), "log", "-1", "--format=%ct"], check=True,
                                     capture_output=True, text=True).stdout.strip() or 0)
    date_time = time.gmtime(max(commit_time, 315532800))[:6]  # zip dates start in 1980

    files = {
        "oemdiy.exe": pathlib.Path(exe).read_bytes(),
        GUIDE: b"\xef\xbb\xbf" + crlf((top / "docs" / "user_guide_zh.txt").read_text(encoding="utf-8")),
        "LICENSE.txt": crlf((top / "LICENSE").read_text(encoding="utf-8")),
        "THIRD-PARTY-NOTICES.txt": crlf(pathlib.Path(notices).read_text(encoding="utf-8")),
    }
    sums = "".join(f"{hashlib.sha256(data).hexdigest()}  {name}\n" for name, data in files.items())
    files["SHA256SUMS"] = sums.encode("utf-8")

    out_dir.mkdir(parents=True, exist_ok=True)
    target = out_dir / f"oemdiy-{version}.zip"
    with zipfile.ZipFile(target, "w") as z:
        for name, data in files.items():
            z.writestr(Cp936Name(name, date_time), data, compresslevel=9)
    print(f"{hashlib.sha256(files['oemdiy.exe']).hexdigest()}  oemdiy.exe")
    print(f"{hashlib.sha256(target.read_bytes()).hexdigest()}  {target.relative_to(top) if target.is_relative_to(top) else target}")


if __name__ == "__main__":
    main(*sys.argv[1:5])
