#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) in build/fuzz, with libjpeg-turbo, libpng and zlib
# instrumented the same way (tools/fuzz_deps.sh, kept in build/fuzz-deps), and runs each one.
#   tools/fuzz.sh smoke        each target over its seeds plus a few seconds (what `make test` runs)
#   tools/fuzz.sh run [SECS]   each target for SECS seconds (default 180), keeping what it finds new
#   tools/fuzz.sh run SECS NAME   one target only
# Seeds: fuzz/corpus/<name> (checked in, small). New entries: build/fuzz/corpus/<name> (kept between runs).
# A crash leaves crash-* in build/fuzz/findings/<name>; minimise it into tests/data/crashers/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-smoke}
seconds=${2:-180}
only=${3:-}
build="$top/build/fuzz"
libs="$top/build/fuzz-deps"

# The pixel cap of the fuzz targets, in place of the program's 256 MiB (services/pictures/decode_status.h):
# a picture that size takes the instrumented libraries tens of seconds and would time out.
max_pixel_bytes=$((16 << 20))
# No single allocation may pass that cap plus the largest input (-max_len, 64 KiB): a few bytes that declare
# more must be refused before anyone allocates, inside the libraries too.
max_len=65536
malloc_limit_mb=$(( (max_pixel_bytes + max_len + 1024 * 1024 - 1) / (1024 * 1024) ))

"$top/tools/fuzz_deps.sh" "$libs"
# The options each run (a second configure is quick). A tree configured before it was given the
# instrumented libraries keeps the system's in its cache: that one starts afresh.
configure=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DOEMDIY_FUZZ=ON -DOEMDIY_FUZZ_DEPS="$libs/install"
           -DOEMDIY_FUZZ_MAX_PIXEL_BYTES=$max_pixel_bytes)
grep -qxF "OEMDIY_FUZZ_DEPS:PATH=$libs/install" "$build/CMakeCache.txt" 2>/dev/null || configure+=(--fresh)
CC=clang CXX=clang++ cmake -S "$top" -B "$build" "${configure[@]}" >/dev/null
if ! cmake --build "$build" -j "$(nproc)" >"$build/build.log" 2>&1; then
    grep -E "error|Error" "$build/build.log" | head -n 20 >&2 || true
    echo "fuzz: build failed; see $build/build.log" >&2
    exit 1
fi

status=0
for exe in "$build"/fuzz/fuzz_*; do
    name=${exe##*/fuzz_}
    [ -n "$only" ] && [ "$only" != "$name" ] && continue
    seeds="$top/fuzz/corpus/$name"
    kept="$build/corpus/$name"
    findings="$build/findings/$name"
    mkdir -p "$seeds" "$kept" "$findings"
    dict=()
    [ -f "$top/fuzz/$name.dict" ] && dict=(-dict="$top/fuzz/$name.dict")
    crashers=()
    [ -d "$top/tests/data/crashers/$name" ] && crashers=("$top/tests/data/crashers/$name")
    if [ "$mode" = smoke ]; then
        time_limit=5
    else
        time_limit=$seconds
    fi
    echo "fuzz: $name for ${time_limit}s"
    if ! "$exe" "${dict[@]}" -max_total_time="$time_limit" -timeout=10 -rss_limit_mb=2048 -max_len=$max_len \
        -malloc_limit_mb=$malloc_limit_mb \
        -print_final_stats=1 -artifact_prefix="$findings/" "$kept" "$seeds" "${crashers[@]}" \
        >"$build/$name.log" 2>&1; then
        echo "fuzz: $name FAILED; see $build/$name.log and $findings" >&2
        tail -n 30 "$build/$name.log" >&2
        status=1
    else
        grep -E '^stat::(number_of_executed_units|new_units_added|peak_rss_mb)|cov:' "$build/$name.log" | tail -n 4 | sed "s/^/  /"
    fi
done
exit $status
