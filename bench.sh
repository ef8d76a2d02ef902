#!/usr/bin/env bash
# Builds the program and runs its benchmarks.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
need_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev python3-stdnum time
build_in "$ROOT/build" >/dev/null
"$ROOT/build/bin/bench_history" "$@"
"$ROOT/build/bin/bench_readmemory"
"$ROOT/build/bin/bench_start"
"$ROOT/build/bin/bench_window"
"$ROOT/bench/cli.sh" "$ROOT/build/bin"
