#!/usr/bin/env bash
# `make run`: starts the program under Wine. With a display it simply runs; without one it starts the
# program under its own Xvfb, saves a screenshot of the main window to $2 and closes the program.
# OEMDIY_DPI=120 or 144 runs it at that system DPI, OEMDIY_LOCALE=en_US.UTF-8 (or zh_TW.UTF-8) on that
# language edition of Windows (see wine_run.sh).
set -euo pipefail
exe=$(realpath "$1")
shot=$(realpath -m "${2:-build/screenshot.png}")
tools=$(cd "$(dirname "$0")" && pwd)

# Checked first: inside our own Xvfb, DISPLAY is set too.
if [ "${OEMDIY_IN_XVFB:-}" != 1 ]; then
    if [ -n "${DISPLAY:-}" ]; then
        exec "$tools/wine_run.sh" "$exe"
    fi
    OEMDIY_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" "$0" "$@"
fi

"$tools/wine_run.sh" "$exe" &
pid=$!
caption="VelmoraWIN7系统OEM DIY V1.1"
win=""
for _ in $(seq 1 120); do
    win=$(xdotool search --onlyvisible --name "$caption" 2>/dev/null | head -n 1 || true)
    [ -n "$win" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "run: the program ended before its window appeared" >&2; exit 1; }
    sleep 0.5
done
if [ -z "$win" ]; then
    echo "run: the main window did not appear" >&2
    kill "$pid" 2>/dev/null || true
    exit 1
fi
sleep 2  # let the window finish painting
mkdir -p "$(dirname "$shot")"
# The window's own rectangle, frame and caption included: Xvfb has no window manager, so Wine draws them.
import -window "$win" "$shot" 2>/dev/null || import -window root "$shot"
echo "run: screenshot of the started program in $shot"
xdotool key --window "$win" Escape 2>/dev/null || xdotool windowclose "$win" 2>/dev/null || true
for _ in $(seq 1 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
# Leave nothing of the prefix running behind us.
WINEPREFIX=$("$tools/wine_prefix.sh" "${OEMDIY_WINEARCH:-win32}" "${OEMDIY_DPI:-96}" "${OEMDIY_LOCALE:-zh_CN.UTF-8}") \
    wineserver -k 2>/dev/null || true
