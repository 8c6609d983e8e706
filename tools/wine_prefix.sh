#!/usr/bin/env bash
# Creates the Wine prefix for one architecture (win32 or win64) under build/wine, laid out like a
# Chinese Windows 7: code page 936 and the folder C:\Windows\System32\oobe. Prints the prefix path.
# A second argument other than 96 gives a prefix of its own at that system DPI (120 for 125%, 144 for
# 150%), so that the prefixes the other tests share keep 96. A third argument other than zh_CN.UTF-8 gives
# one of its own with that system locale, as another language edition of Windows: zh_TW.UTF-8 (code page
# 950) or en_US.UTF-8 (code page 1252).
set -euo pipefail
arch=${1:-win32}
dpi=${2:-96}
locale=${3:-zh_CN.UTF-8}
top=$(cd "$(dirname "$0")/.." && pwd)
root=${OEMDIY_WINE_ROOT:-$top/build/wine}
prefix="$root/$arch"
[ "$dpi" = 96 ] || prefix="$prefix-dpi$dpi"
[ "$locale" = zh_CN.UTF-8 ] || prefix="$prefix-${locale%%.*}"
mkdir -p "$root"

export WINEARCH=$arch WINEPREFIX=$prefix LC_ALL=$locale WINEDEBUG=-all
# Gecko and Mono would ask to be downloaded; the tests need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="

exec 9>"$root/.$(basename "$prefix").lock"
flock 9
if [ ! -f "$prefix/.ready" ] && { [ "$dpi" != 96 ] || [ "$locale" != zh_CN.UTF-8 ]; }; then
    # A copy of the ready 96-DPI prefix takes a second where wineboot takes a minute. Its marks stay
    # behind: the steps below are applied afresh, in case the copy caught the registry before a wineserver
    # still running on the original had saved them.
    base=$("$0" "$arch")
    rm -rf "$prefix"
    cp -a "$base" "$prefix"
    rm -f "$prefix/.ready" "$prefix/.unmanaged" "$prefix/.nocrashdialog" "$prefix/.fontlink"
    # Wine takes the system DPI from here (winecfg's own setting); the fonts and metrics follow it.
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    # The code pages follow LC_ALL at every start; this first start under it records the new locale.
    wineserver -w
    touch "$prefix/.ready"
fi
if [ ! -f "$prefix/.ready" ]; then
    rm -rf "$prefix"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    [ -f "$prefix/system.reg" ] || { echo "wine_prefix: wineboot failed for $arch" >&2; exit 1; }
    # Windows 7 ships oobe in the native system folder and in its 32-bit twin.
    mkdir -p "$prefix/drive_c/windows/system32/oobe"
    [ "$arch" = win64 ] && mkdir -p "$prefix/drive_c/windows/syswow64/oobe"
    touch "$prefix/.ready"
fi
# Without a window manager (Xvfb) Wine waits 2 s for one to withdraw every window it hides or destroys,
# so closing a window takes 2 s. Windows that Wine places itself skip the wait and draw their own caption
# and frame, as Windows does. Applied once to new and existing prefixes alike.
if [ ! -f "$prefix/.unmanaged" ]; then
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    touch "$prefix/.unmanaged"
fi
# A crash would otherwise open Wine's crash dialog, which nobody closes under Xvfb: the test would hang to
# its timeout. Without the dialog the backtrace goes to the test's output and the process ends.
if [ ! -f "$prefix/.nocrashdialog" ]; then
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    touch "$prefix/.nocrashdialog"
fi
# Windows 7 of every language links the fonts of its interface (Tahoma, which "MS Shell Dlg" stands for
# outside Chinese Windows) to the Chinese fonts it ships, so Chinese text shows there too (SystemLink).
# Wine's own links name fonts this machine lacks; the Chinese font here is the host's WenQuanYi Micro Hei.
if [ "$locale" != zh_CN.UTF-8 ] && [ ! -f "$prefix/.fontlink" ]; then
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v Tahoma \
        /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f >/dev/null 2>&1
    touch "$prefix/.fontlink"
fi
# Wine draws the caption buttons with the Marlett font. Debian's Wine does not find its own copy (from
# fonts-wine) for a prefix on its own, and then prints the glyphs' letters ("0 1 r") where Windows 7 shows
# the buttons: a copy in the prefix's Fonts folder is found. Applied to new and existing prefixes alike.
if [ ! -f "$prefix/drive_c/windows/Fonts/marlett.ttf" ] && [ -f /usr/share/wine/fonts/marlett.ttf ]; then
    mkdir -p "$prefix/drive_c/windows/Fonts"
    cp /usr/share/wine/fonts/marlett.ttf "$prefix/drive_c/windows/Fonts/"
fi
echo "$prefix"
