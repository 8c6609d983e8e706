#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's test prefix: OEMDIY_WINEARCH=win32 (default) stands
# in for 32-bit Windows 7, win64 for 64-bit Windows 7 where our 32-bit program runs under WOW64.
# OEMDIY_DPI=120 or 144 runs it in a prefix of its own at that system DPI (default 96), and
# OEMDIY_LOCALE=zh_TW.UTF-8 or en_US.UTF-8 in one with that system locale (default zh_CN.UTF-8, code page 936).
set -euo pipefail
arch=${OEMDIY_WINEARCH:-win32}
locale=${OEMDIY_LOCALE:-zh_CN.UTF-8}
prefix=$("$(dirname "$0")/wine_prefix.sh" "$arch" "${OEMDIY_DPI:-96}" "$locale")
export WINEARCH=$arch WINEPREFIX=$prefix LC_ALL=$locale LANG=$locale
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
exec wine "$@"
