#!/usr/bin/env bash
# Builds static i686-w64-mingw32 libjpeg-turbo and libpng from the upstream sources in Debian's source
# packages (tools/deb_sources.sh), into $1 (default build/deps). A second run finds the stamp and does
# nothing, so no fetch and no rebuild.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
deps=$(realpath -m "${1:-$top/build/deps}")
prefix="$deps/win"
stamp="$prefix/.built"
[ -f "$stamp" ] && exit 0

# shellcheck source=tools/deb_sources.sh
source "$top/tools/deb_sources.sh" "$deps"
upstream_tarball libjpeg-turbo
jpeg_tarball=$tarball
upstream_tarball libpng1.6
png_tarball=$tarball
mkdir -p "$prefix"

unpack() {  # $1 = tarball, $2 = folder name; prints the unpacked folder
    local out="$deb_src_dir/$2"
    rm -rf "$out" && mkdir -p "$out"
    tar -xf "$1" -C "$out" --strip-components=1
    echo "$out"
}

toolchain="$top/cmake/toolchain-mingw32.cmake"
jobs=$(nproc)
# Archives that do not depend on where or when they were built: no build folder in any __FILE__, and
# nasm's objects without their creation time (ar leaves member times at zero by itself).
repro=(-DCMAKE_C_FLAGS="-ffile-prefix-map=$deps=deps" -DCMAKE_ASM_NASM_FLAGS=--reproducible)

jpeg_src=$(unpack "$jpeg_tarball" libjpeg-turbo)
cmake -S "$jpeg_src" -B "$deps/build-jpeg" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DOEMDIY_WIN_DEPS="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF -DWITH_SIMD=ON "${repro[@]}" \
    -DCMAKE_CROSSCOMPILING_EMULATOR= >/dev/null
cmake --build "$deps/build-jpeg" -j "$jobs" >/dev/null
cmake --install "$deps/build-jpeg" >/dev/null

png_src=$(unpack "$png_tarball" libpng1.6)
cmake -S "$png_src" -B "$deps/build-png" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DOEMDIY_WIN_DEPS="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF "${repro[@]}" \
    -DZLIB_LIBRARY=/usr/i686-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/i686-w64-mingw32/include \
    -DCMAKE_CROSSCOMPILING_EMULATOR= >/dev/null
cmake --build "$deps/build-png" -j "$jobs" >/dev/null
cmake --install "$deps/build-png" >/dev/null

touch "$stamp"
echo "win_deps: libjpeg-turbo and libpng built into $prefix"
