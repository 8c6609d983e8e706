#!/usr/bin/env bash
# Runs a Windows program under Wine (tools/wine_run.sh) as an ordinary user, with OEMDIY_AS_USER=1. Wine
# keeps a file's read-only attribute in the host's write permission, which root passes by; only an
# ordinary user meets it as a Windows program does. Run by an ordinary user, the program runs as that user
# in the usual prefix. Run by root, it runs as the user nobody in a copy of the prefix that nobody owns,
# made afresh and removed afterwards.
# Usage: as_user_run.sh <program> [arguments]; OEMDIY_WINEARCH picks the prefix.
set -euo pipefail
tools=$(cd "$(dirname "$0")" && pwd)
arch=${OEMDIY_WINEARCH:-win32}
export OEMDIY_AS_USER=1
if [ "$(id -u)" -ne 0 ]; then
    exec "$tools/wine_run.sh" "$@"
fi
prefix=$("$tools/wine_prefix.sh" "$arch")
user=nobody
uid=$(id -u "$user")
gid=$(id -g "$user")
as_user() { setpriv --reuid="$uid" --regid="$gid" --clear-groups env HOME="$copies" OEMDIY_WINE_ROOT="$copies" "$@"; }
# Under /tmp, with the program and the scripts copied in: the clone may sit in a folder that only root can
# enter (/root, say), where nobody could reach the prefix or the program.
copies=$(mktemp -d "${TMPDIR:-/tmp}/oemdiy-as-user.XXXXXX")
cleanup() {
    WINEPREFIX="$copies/$arch" as_user wineserver -k 2>/dev/null || true
    rm -rf "$copies"
}
trap cleanup EXIT
# A copy taken while the prefix's server still saves the registry could catch it half-written.
WINEPREFIX=$prefix wineserver -w 2>/dev/null || true
cp -a "$prefix" "$copies/$arch"
# Debian's Wine notes there where the original's server listens; the copy must start a server of its own.
rm -f "$copies/$arch/wineserver"
mkdir "$copies/tools"
cp "$tools/wine_run.sh" "$tools/wine_prefix.sh" "$copies/tools/"
program=$copies/$(basename "$1")
cp "$1" "$program"
shift
chown -R "$uid:$gid" "$copies"
chmod 755 "$copies"
# The tests run here need no display; the display's key is root's alone.
as_user env -u DISPLAY -u XAUTHORITY "$copies/tools/wine_run.sh" "$program" "$@"
