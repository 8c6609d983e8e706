#!/usr/bin/env bash
# Runs a Windows program under Wine (tools/wine_run.sh) with the prefix's native
# C:\Windows\System32\oobe\info\Backgrounds on a tmpfs of its own of <size>, so that writing there meets a
# real full disk. Mounting needs root (or sudo without a password); where it is refused the run fails, so that no test passes untried.
# Usage: small_disk_run.sh <size> <program> [arguments]; OEMDIY_WINEARCH picks the prefix.
set -euo pipefail
size=$1
shift
tools=$(cd "$(dirname "$0")" && pwd)
arch=${OEMDIY_WINEARCH:-win32}
prefix=$("$tools/wine_prefix.sh" "$arch")
# The native system folder of both prefixes; under WOW64 the program reaches it through Sysnative.
folder="$prefix/drive_c/windows/system32/oobe/info/Backgrounds"
mkdir -p "$folder"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo -n"
if ! $SUDO mount -t tmpfs -o "size=$size,mode=755" tmpfs "$folder"; then
    echo "small_disk_run: cannot mount a tmpfs at $folder (root is needed): the full-disk test did not run" >&2
    exit 1
fi
unmount() {
    # The prefix's wineserver may still hold the folder open for a moment after the program ends.
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        $SUDO umount "$folder" 2>/dev/null && return 0
        WINEPREFIX=$prefix wineserver -w 2>/dev/null || sleep 1
    done
    $SUDO umount "$folder"
}
trap unmount EXIT
OEMDIY_SMALL_DISK=$size "$tools/wine_run.sh" "$@"
