#!/usr/bin/env bash
# Builds static i686-w64-mingw32 libjpeg-turbo and libpng from the upstream sources in Debian's source
# packages, into $1 (default build/deps). The machine's apt configuration is left alone: the deb-src list
# is derived from the machine's own sources into a private folder. A second run finds the stamp and does
# nothing, so no fetch and no rebuild.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
deps=$(realpath -m "${1:-$top/build/deps}")
prefix="$deps/win"
stamp="$prefix/.built"
[ -f "$stamp" ] && exit 0

apt_dir="$deps/apt"
src_dir="$deps/src"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$src_dir" "$prefix"

# deb-src twins of every active 'deb' entry the machine already uses (one-line and deb822 forms).
: > "$apt_dir/sources.list"
if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >> "$apt_dir/sources.list"
fi
for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >> "$apt_dir/sources.list"
done
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$f" > "$apt_dir/sources.list.d/$(basename "$f")"
done

apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list"
          -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
          -o "Dir::State::Lists=$apt_dir/lists"
          -o "Debug::NoLocking=1")

fetch() {  # $1 = source package; leaves its upstream tarball in $src_dir
    if ! ls "$src_dir"/"$1"_*.orig.tar.* >/dev/null 2>&1; then
        # Only the upstream tarball is used; a missing Debian diff (seen on the security mirror) is harmless.
        (cd "$src_dir" && apt-get "${apt_opts[@]}" source --download-only "$1") || true
    fi
    ls "$src_dir"/"$1"_*.orig.tar.* >/dev/null 2>&1 || { echo "win_deps: no sources for $1" >&2; exit 1; }
}

if ! ls "$src_dir"/libjpeg-turbo_*.orig.tar.* "$src_dir"/libpng1.6_*.orig.tar.* >/dev/null 2>&1; then
    apt-get "${apt_opts[@]}" update -qq
fi
fetch libjpeg-turbo
fetch libpng1.6

unpack() {  # $1 = source package, prints the unpacked folder
    local tarball out
    tarball=$(ls "$src_dir"/"$1"_*.orig.tar.* | head -n 1)
    out="$src_dir/$1"
    rm -rf "$out" && mkdir -p "$out"
    tar -xf "$tarball" -C "$out" --strip-components=1
    echo "$out"
}

toolchain="$top/cmake/toolchain-mingw32.cmake"
jobs=$(nproc)
# Archives that do not depend on where or when they were built: no build folder in any __FILE__, and
# nasm's objects without their creation time (ar leaves member times at zero by itself).
repro=(-DCMAKE_C_FLAGS="-ffile-prefix-map=$deps=deps" -DCMAKE_ASM_NASM_FLAGS=--reproducible)

jpeg_src=$(unpack libjpeg-turbo)
cmake -S "$jpeg_src" -B "$deps/build-jpeg" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DOEMDIY_WIN_DEPS="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF -DWITH_SIMD=ON "${repro[@]}" \
    -DCMAKE_CROSSCOMPILING_EMULATOR= >/dev/null
cmake --build "$deps/build-jpeg" -j "$jobs" >/dev/null
cmake --install "$deps/build-jpeg" >/dev/null

png_src=$(unpack libpng1.6)
cmake -S "$png_src" -B "$deps/build-png" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DOEMDIY_WIN_DEPS="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF "${repro[@]}" \
    -DZLIB_LIBRARY=/usr/i686-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/i686-w64-mingw32/include \
    -DCMAKE_CROSSCOMPILING_EMULATOR= >/dev/null
cmake --build "$deps/build-png" -j "$jobs" >/dev/null
cmake --install "$deps/build-png" >/dev/null

touch "$stamp"
echo "win_deps: libjpeg-turbo and libpng built into $prefix"
