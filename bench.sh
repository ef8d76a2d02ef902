#!/usr/bin/env bash
# Builds the program and runs its benchmarks.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
need_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev python3-stdnum time util-linux \
    "${WEB_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}" brotli
build_preset default >/dev/null
build_web
"$ROOT/build/bin/bench_history" "$@"
"$ROOT/build/bin/bench_readmemory"
"$ROOT/build/bin/bench_start"
"$ROOT/build/bin/bench_window"
"$ROOT/bench/cli.sh" "$ROOT/build/bin"
# The photo reader: one reader on one core (the set, then its held-out part), then a reader on
# every core, then one reader's memory, then loknummer foto's over 200 photos.
taskset -c 0 "$ROOT/build/bin/bench_photo" --benchmark_filter='OneReader|HeldOut'
"$ROOT/build/bin/bench_photo" --benchmark_filter=EveryCore
"$ROOT/build/bin/bench_photo" --memory
"$ROOT/build/bin/bench_photo" --foto-memory
# The web edition in Chromium: its first load, its start, a calculation, an import of a million;
# its photo reader beside loknummer foto over the photo fixtures and every tenth photo of the set
# bench_photo made.
shopt -s nullglob
set="${XDG_CACHE_HOME:-$HOME/.cache}/loknumerator/bench-photos-1160-v3"
photos=("$ROOT"/tests/support/photos/{images,taken}/*.{jpg,png})
every=("$set"/*.{jpg,png})
for ((i = 0; i < ${#every[@]}; i += 10)); do photos+=("${every[i]}"); done
/usr/bin/python3 "$ROOT/bench/web.py" "$ROOT/build/dist/web" "$ROOT/build/bin/loknummer" "${photos[@]}"
# A file too large for a photo refused by its size, one by its header, beside reading it whole.
"$ROOT/build/bin/bench_photobound"
# Where ./test.sh built the Windows programs with the text recogniser: the photo set under Wine
# beside Linux, one reader's memory on both, and the Windows window's start under Wine.
if [ -f "$ROOT/build-windows-gui/bin/bench_photoset.exe" ]; then
    "$ROOT/bench/winephotos.sh" "$ROOT/build/bin" "$ROOT/build-windows-gui/bin"
    "$ROOT/bench/winestart.sh" "$ROOT/build-windows-gui/bin/loknumerator.exe"
fi
