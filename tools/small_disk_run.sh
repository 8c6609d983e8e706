#!/usr/bin/env bash
# Runs a Windows program under Wine (tools/wine_run.sh) with the prefix's native
# C:\Windows\System32\oobe\info\Backgrounds on a tmpfs of its own of <size>, so that writing there meets a
# real full disk. Root mounts it on the prefix itself. Anyone else runs in a user and mount namespace of
# their own, where they may mount, on a copy of the prefix, so that the program meets a Wine server started
# inside, which sees the mount, and not the prefix's usual one, which does not. Where neither works the run
# fails and says why, so that no test passes untried.
# Usage: small_disk_run.sh <size> <program> [arguments]; OEMDIY_WINEARCH picks the prefix.
set -euo pipefail
size=$1
shift
tools=$(cd "$(dirname "$0")" && pwd)
arch=${OEMDIY_WINEARCH:-win32}
prefix=$("$tools/wine_prefix.sh" "$arch")
# The native system folder of both prefixes; under WOW64 the program reaches it through Sysnative.
backgrounds=drive_c/windows/system32/oobe/info/Backgrounds

if [ "$(id -u)" -ne 0 ]; then
    if ! unshare --user --map-root-user --mount true 2>/dev/null; then
        echo "small_disk_run: the full-disk test did not run: it mounts a small disk, which needs root or a" \
            "user namespace of one's own (unshare --user --map-root-user --mount), and this system allows" \
            "neither" >&2
        exit 1
    fi
    copies=$(mktemp -d "$(dirname "$prefix")/.small-disk.XXXXXX")
    trap 'rm -rf "$copies"' EXIT
    WINEPREFIX=$prefix wineserver -w 2>/dev/null || true
    cp -a "$prefix" "$copies/$arch"
    # Debian's Wine notes there where the original's server listens; the copy must start a server of its own.
    rm -f "$copies/$arch/wineserver"
    mkdir -p "$copies/$arch/$backgrounds"
    # Inside, the namespace's Wine server is waited for before the namespace, and its mount, go.
    OEMDIY_WINE_ROOT=$copies unshare --user --map-root-user --mount bash -c '
        set -euo pipefail
        size=$1 tools=$2 prefix=$3
        shift 3
        if ! mount -t tmpfs -o "size=$size,mode=755" tmpfs "$prefix/'"$backgrounds"'"; then
            echo "small_disk_run: cannot mount a tmpfs in a user namespace: the full-disk test did not run" >&2
            exit 1
        fi
        rc=0
        OEMDIY_SMALL_DISK=$size "$tools/wine_run.sh" "$@" || rc=$?
        WINEPREFIX=$prefix wineserver -w 2>/dev/null || true
        exit "$rc"' small-disk "$size" "$tools" "$copies/$arch" "$@"
    exit
fi

folder="$prefix/$backgrounds"
mkdir -p "$folder"
if ! mount -t tmpfs -o "size=$size,mode=755" tmpfs "$folder"; then
    echo "small_disk_run: cannot mount a tmpfs at $folder: the full-disk test did not run" >&2
    exit 1
fi
unmount() {
    # The prefix's wineserver may still hold the folder open for a moment after the program ends.
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        umount "$folder" 2>/dev/null && return 0
        WINEPREFIX=$prefix wineserver -w 2>/dev/null || sleep 1
    done
    umount "$folder"
}
trap unmount EXIT
OEMDIY_SMALL_DISK=$size "$tools/wine_run.sh" "$@"
