#!/usr/bin/env bash
# Builds static libjpeg-turbo, libpng and zlib for the fuzz tree into $1 (default build/fuzz-deps), with
# clang and the fuzz tree's own flags (cmake/fuzz_flags.cmake), from the upstream tarballs in Debian's
# source packages that the Windows build uses (tools/win_deps.sh). zlib comes from Debian's zlib package:
# the same upstream release as the mingw-w64 zlib the exe links, whose source package Debian's mirror lacks.
# Linked against the system's uninstrumented copies, the fuzzer would see only our wrapper.
# The result is kept: a second run with the same recipe (this script, the flags, the compiler) does nothing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
deps=$(realpath -m "${1:-$top/build/fuzz-deps}")
prefix="$deps/install"
stamp="$prefix/.recipe"

read -ra flags <<<"$(cmake -P "$top/cmake/fuzz_flags.cmake" 2>&1)"
recipe=$({ cat "$top/tools/fuzz_deps.sh"; echo "${flags[*]}"; clang --version | head -n 1; } | sha256sum)
[ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ] && exit 0
started=$SECONDS

# shellcheck source=tools/deb_sources.sh
source "$top/tools/deb_sources.sh" "$deps"
upstream_tarball libjpeg-turbo
jpeg_tarball=$tarball
upstream_tarball libpng1.6
png_tarball=$tarball
upstream_tarball zlib
zlib_tarball=$tarball
rm -rf "$prefix"
mkdir -p "$prefix/include" "$prefix/lib"

unpack() {  # $1 = tarball, $2 = folder name; prints the unpacked folder
    local out="$deb_src_dir/$2"
    rm -rf "$out" && mkdir -p "$out"
    tar -xf "$1" -C "$out" --strip-components=1
    echo "$out"
}

# Only the library target of each, not the programs and tests beside it: a clean machine pays for this
# in its first `make test`. The flags go where RelWithDebInfo puts its own, as in the fuzz tree.
build() {  # $1 = source folder, $2 = build folder, $3 = target, then options for cmake
    local src=$1 out=$2 target=$3
    shift 3
    cmake -S "$src" -B "$out" -G "Unix Makefiles" -DCMAKE_C_COMPILER=clang -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-DNDEBUG ${flags[*]}" "$@" >/dev/null
    cmake --build "$out" --target "$target" -j "$(nproc)" >/dev/null
}

# zlib's own configure: Debian's tarball lacks the Windows resource file its CMake build lists.
zlib_src=$(unpack "$zlib_tarball" zlib)
(cd "$zlib_src" && CC=clang CFLAGS="-DNDEBUG ${flags[*]}" ./configure --static >/dev/null &&
    make -j "$(nproc)" libz.a >/dev/null)
cp "$zlib_src/zlib.h" "$zlib_src/zconf.h" "$prefix/include/"
cp "$zlib_src/libz.a" "$prefix/lib/"

# No SIMD here (the Windows build keeps it): nasm code cannot be instrumented, so it would run without
# coverage or sanitizer checks in place of the C code that has them.
jpeg_src=$(unpack "$jpeg_tarball" libjpeg-turbo)
build "$jpeg_src" "$deps/build-jpeg" jpeg-static -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DWITH_JPEG8=OFF -DWITH_SIMD=0
cp "$jpeg_src"/{jpeglib.h,jmorecfg.h,jerror.h} "$deps/build-jpeg/jconfig.h" "$prefix/include/"
cp "$deps/build-jpeg/libjpeg.a" "$prefix/lib/"

png_src=$(unpack "$png_tarball" libpng1.6)
build "$png_src" "$deps/build-png" png_static -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
cp "$png_src/png.h" "$png_src/pngconf.h" "$deps/build-png/pnglibconf.h" "$prefix/include/"
cp "$deps/build-png/libpng16.a" "$prefix/lib/"

echo "$recipe" > "$stamp"
echo "fuzz_deps: $(basename "$jpeg_tarball"), $(basename "$png_tarball") and $(basename "$zlib_tarball")" \
    "built for fuzzing into $prefix in $((SECONDS - started)) s"
