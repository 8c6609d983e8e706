#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's test prefix: OEMDIY_WINEARCH=win32 (default) stands
# in for 32-bit Windows 7, win64 for 64-bit Windows 7 where our 32-bit program runs under WOW64.
# OEMDIY_DPI=120 or 144 runs it in a prefix of its own at that system DPI (default 96).
set -euo pipefail
arch=${OEMDIY_WINEARCH:-win32}
prefix=$("$(dirname "$0")/wine_prefix.sh" "$arch" "${OEMDIY_DPI:-96}")
export WINEARCH=$arch WINEPREFIX=$prefix LC_ALL=zh_CN.UTF-8 LANG=zh_CN.UTF-8
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
exec wine "$@"
