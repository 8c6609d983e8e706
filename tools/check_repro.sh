#!/usr/bin/env bash
# Builds oemdiy.exe from two fresh clones of HEAD in two different folders, the second one a year later
# by the clock (faketime), each with its own build of the Windows libraries from the same Debian sources,
# and fails unless the two executables are the same bytes. Uncommitted changes are not in the clones.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/oemdiy-repro.XXXXXX")
trap 'rm -rf "$work"' EXIT

build() {  # $1 = folder, then the command that runs the build (a clock to run it under)
    local dir=$1
    shift
    git clone -q --no-hardlinks "$top" "$dir"
    # The library sources fetched once already are the same files; copying them saves a second download.
    mkdir -p "$dir/build/deps/src"
    cp "$top"/build/deps/src/*.orig.tar.* "$dir/build/deps/src/" 2>/dev/null || true
    "$@" make -C "$dir" --no-print-directory exe >"$dir.log" 2>&1 || { tail -n 30 "$dir.log" >&2; exit 1; }
}

build "$work/first" env
build "$work/second/elsewhere" faketime -f +400d
a=$(sha256sum <"$work/first/build/win/oemdiy.exe" | cut -d' ' -f1)
b=$(sha256sum <"$work/second/elsewhere/build/win/oemdiy.exe" | cut -d' ' -f1)
echo "check-repro: $a  first clone"
echo "check-repro: $b  second clone, another folder, 400 days later"
if [ "$a" != "$b" ]; then
    cmp -l "$work/first/build/win/oemdiy.exe" "$work/second/elsewhere/build/win/oemdiy.exe" | head -n 20 >&2 || true
    echo "check-repro: the two builds differ" >&2
    exit 1
fi
echo "check-repro: the same bytes"
