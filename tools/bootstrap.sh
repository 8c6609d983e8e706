#!/usr/bin/env bash
# Installs what the build, the tests and `make run` need on a Debian 12 machine.
# Idempotent and quiet when everything is already there, so every make target may call it.
set -euo pipefail

need_pkgs=(
    cmake make g++ clang libclang-rt-14-dev lld pkg-config
    googletest libjpeg62-turbo-dev libpng-dev zlib1g-dev
    g++-mingw-w64-i686 binutils-mingw-w64-i686 libz-mingw-w64-dev nasm
    wine wine32:i386 wine64 xvfb xauth x11-utils xdotool imagemagick
    fonts-wqy-microhei fonts-wine locales xz-utils bzip2 dpkg-dev file faketime python3
)

# Extra groups on request: `bootstrap.sh bench` adds what `make bench` needs.
for group in "$@"; do
    case "$group" in
        bench) need_pkgs+=(libgif-dev libstb-dev imagemagick) ;;
        *) echo "bootstrap: unknown group $group" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${need_pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

if [ ${#missing[@]} -gt 0 ]; then
    echo "bootstrap: installing ${missing[*]}"
    # wine32 lives in the i386 architecture, which a fresh amd64 machine does not list.
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        $SUDO dpkg --add-architecture i386
    fi
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Wine picks its ANSI code page from the locale; zh_CN.UTF-8 gives code page 936 as on Chinese Windows 7.
# The tests of other language editions run under zh_TW.UTF-8 (code page 950) and en_US.UTF-8 (1252).
missing_locales=()
for l in zh_CN zh_TW en_US; do
    locale -a 2>/dev/null | grep -qi "^$l\.utf-\?8\$" || missing_locales+=("$l")
done
if [ ${#missing_locales[@]} -gt 0 ]; then
    echo "bootstrap: generating the locales ${missing_locales[*]}"
    for l in "${missing_locales[@]}"; do
        $SUDO sed -i "s/^# *\($l.UTF-8 UTF-8\)/\1/" /etc/locale.gen
        grep -q "^$l.UTF-8 UTF-8" /etc/locale.gen || echo "$l.UTF-8 UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    done
    $SUDO locale-gen >/dev/null
fi
