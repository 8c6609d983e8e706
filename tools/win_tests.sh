#!/usr/bin/env bash
# Runs the Windows tests of a build tree (build/win): the 32-bit prefix's and the 64-bit prefix's side by
# side, then those that need no prefix. The two sides share nothing but the machine: each prefix has its
# own wineserver, registry and drive C:, and each side gets a private X display of its own, since their
# windows must never meet (focus, the full-screen preview, the clicks of the end-to-end tests). Within a
# side the tests run one after the other, as they always have. Most of a side's time is spent waiting on
# timers and on Wine, so the two halve the wall time on two cores.
set -euo pipefail
build=$1
tools=$(cd "$(dirname "$0")" && pwd)
cd "$build"
logs=$(mktemp -d "${TMPDIR:-/tmp}/oemdiy-wintests.XXXXXX")
trap 'rm -rf "$logs"' EXIT

pids=()
for arch in win32 win64; do
    # Forced onto a private display even where DISPLAY is set: two sides on one screen would meet.
    env -u DISPLAY "$tools/with_display.sh" ctest -L "^$arch\$" --output-on-failure >"$logs/$arch.log" 2>&1 &
    pids+=($!)
    # xvfb-run takes the first display number without a lock file; the first server's lock must exist
    # before the second looks.
    sleep 2
done
rc=0
for pid in "${pids[@]}"; do
    wait "$pid" || rc=1
done
for arch in win32 win64; do
    echo "== Windows tests in the $arch prefix"
    cat "$logs/$arch.log"
done
echo "== Windows tests without a prefix"
ctest -LE '^win(32|64)$' --output-on-failure || rc=1
exit "$rc"
