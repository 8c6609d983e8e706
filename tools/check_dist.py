#!/usr/bin/env python3
"""Checks the release zip as a Windows 7 user meets it: the five files under the names Chinese Windows
shows, the guide in UTF-8 with a byte-order mark and CRLF line ends (what Notepad needs), every text with
CRLF, the notices of each linked library, and SHA256SUMS true to the files beside it.

Usage: check_dist.py DIST_DIR EXE
"""
import hashlib
import pathlib
import struct
import sys
import zipfile

failures = []


def expect(ok, what):
    if not ok:
        failures.append(what)


def unicode_path(info):
    """The UTF-8 name of an Info-ZIP Unicode Path field, if the entry has one."""
    extra = info.extra
    while len(extra) >= 4:
        kind, size = struct.unpack("<HH", extra[:4])
        if kind == 0x7075:
            return extra[4 + 5:4 + size].decode("utf-8")
        extra = extra[4 + size:]
    return None


def main(dist_dir, exe):
    zips = sorted(pathlib.Path(dist_dir).glob("oemdiy-*.zip"))
    expect(len(zips) == 1, f"one release zip in {dist_dir}, found {[z.name for z in zips]}")
    if not zips:
        return
    with zipfile.ZipFile(zips[0]) as z:
        infos = z.infolist()
        # Without the UTF-8 flag, zipfile decodes names as code page 437: the raw bytes come back that way.
        names = [i.filename.encode("cp437").decode("cp936") if not i.flag_bits & 0x800 else None for i in infos]
        want = ["oemdiy.exe", "使用说明.txt", "LICENSE.txt", "THIRD-PARTY-NOTICES.txt", "SHA256SUMS"]
        expect(names == want, f"entries {names}, want {want} stored in code page 936")
        expect(unicode_path(infos[1]) == "使用说明.txt", "the guide's name also in a Unicode Path field")
        data = {name: z.read(info) for name, info in zip(names, infos) if name}

    expect(data.get("oemdiy.exe") == pathlib.Path(exe).read_bytes(), "oemdiy.exe is the one just built")
    guide = data.get("使用说明.txt", b"")
    expect(guide.startswith(b"\xef\xbb\xbf"), "使用说明.txt starts with a UTF-8 byte-order mark")
    text = guide[3:].decode("utf-8", errors="replace")
    expect("\ufffd" not in text, "使用说明.txt is valid UTF-8")
    for phrase in ("以管理员身份运行", "清空设置", "小于 176", "250,000", "OEMBackground", "删除文件夹"):
        expect(phrase in text, f"使用说明.txt tells about {phrase}")
    for name in ("使用说明.txt", "LICENSE.txt", "THIRD-PARTY-NOTICES.txt"):
        body = data.get(name, b"")
        expect(body.count(b"\n") > 5 and body.count(b"\n") == body.count(b"\r\n"), f"{name} has CRLF line ends")
    expect(b"Permission is hereby granted, free of charge" in data.get("LICENSE.txt", b""), "LICENSE.txt is MIT")
    notices = data.get("THIRD-PARTY-NOTICES.txt", b"").decode("utf-8", errors="replace")
    for phrase in ("this software is based in part on the work of", "Independent JPEG Group",
                   "Modified (3-clause) BSD License", "zlib License", "PNG Reference Library License",
                   "Jean-loup Gailly and Mark Adler", "MinGW-w64 runtime", "winpthreads",
                   "GCC RUNTIME LIBRARY EXCEPTION"):
        expect(phrase.lower() in notices.lower(), f"the notices hold {phrase!r}")

    listed = {}
    for line in data.get("SHA256SUMS", b"").decode("utf-8").splitlines():
        digest, _, name = line.partition("  ")
        listed[name] = digest
    expect(sorted(listed) == sorted(want[:4]), f"SHA256SUMS lists {sorted(listed)}")
    for name, digest in listed.items():
        expect(hashlib.sha256(data.get(name, b"")).hexdigest() == digest, f"SHA256SUMS is right for {name}")


if __name__ == "__main__":
    main(*sys.argv[1:3])
    for f in failures:
        print(f"check_dist: {f}", file=sys.stderr)
    print(f"check_dist: {'FAILED' if failures else 'the release zip is whole'}")
    sys.exit(1 if failures else 0)
