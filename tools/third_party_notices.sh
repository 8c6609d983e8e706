#!/usr/bin/env bash
# Writes to stdout the licence texts of everything linked into oemdiy.exe, each taken from the sources or
# files the build itself uses, never retyped:
#   libjpeg-turbo  its LICENSE.md and the legal part of README.ijg, from the upstream tarball of the build
#   libpng         its LICENSE, from the upstream tarball of the build
#   zlib           the licence at the head of the zlib.h the build compiles against (Debian's
#                  libz-mingw-w64-dev; its upstream tarball is not on the mirror)
#   mingw-w64      the runtime's and winpthreads' COPYING, from the upstream tarball of the installed
#                  mingw-w64-i686-dev, fetched through tools/deb_sources.sh
#   GCC            the runtime library exception, from the copyright file of the installed compiler
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
deps=$(realpath -m "${1:-$top/build/deps}")
# shellcheck source=tools/deb_sources.sh
source "$top/tools/deb_sources.sh" "$deps"

section() {  # $1 = title
    printf '\n%s\n%s\n\n' "$1" "$(printf '%*s' "${#1}" '' | tr ' ' '=')"
}
member() {  # $1 = tarball, $2 = path inside it after the top folder
    tar -xf "$1" -O --wildcards "*/$2"
}

cat <<'HEAD'
Third-party software in oemdiy.exe
==================================

oemdiy.exe is one statically linked program. Besides its own code (MIT licence, LICENSE.txt) it contains
the libraries below; their licence texts follow, as their sources give them.

This software is based in part on the work of the Independent JPEG Group.
HEAD

upstream_tarball libjpeg-turbo
section "libjpeg-turbo ($(basename "$tarball"))"
member "$tarball" LICENSE.md
section "libjpeg-turbo: the Independent JPEG Group's licence (README.ijg, LEGAL ISSUES)"
member "$tarball" README.ijg | awk '/^LEGAL ISSUES$/ {p = 1} /^REFERENCES$/ {p = 0} p'

upstream_tarball libpng1.6
section "libpng ($(basename "$tarball"))"
member "$tarball" LICENSE

zlib_h=/usr/i686-w64-mingw32/include/zlib.h
section "zlib ($(dpkg-query -W -f='libz-mingw-w64-dev ${Version}' libz-mingw-w64-dev), from zlib.h)"
awk 'NR == 1 {next} /^\*\// {exit} {print}' "$zlib_h" | sed 's/^  //'

upstream_tarball mingw-w64 "$(dpkg-query -W -f='${source:Version}' mingw-w64-i686-dev)"
section "MinGW-w64 runtime ($(basename "$tarball"))"
member "$tarball" COPYING.MinGW-w64-runtime/COPYING.MinGW-w64-runtime.txt
section "MinGW-w64 winpthreads ($(basename "$tarball"))"
member "$tarball" mingw-w64-libraries/winpthreads/COPYING

gcc_copyright=/usr/share/doc/gcc-mingw-w64-base/copyright
section "GCC runtime libraries: libstdc++ and libgcc ($(dpkg-query -W -f='gcc-mingw-w64-base ${Version}' gcc-mingw-w64-base))"
echo "libstdc++ and libgcc are under the GNU General Public License, version 3, with the GCC Runtime"
echo "Library Exception, which permits linking them into a program under terms of its own:"
echo
awk '/^GCC RUNTIME LIBRARY EXCEPTION$/ {p = 1} p {print} p && /requirements of the license of GCC\.$/ {exit}' \
    "$gcc_copyright"
