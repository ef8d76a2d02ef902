#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (preset fuzz, in build-fuzz/) and runs each for the
# given seconds (default 60) as a test, from the committed seeds and what earlier runs found.
# Fails on any finding; a target's log is its test's output (build-fuzz/Testing/Temporary/).
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
seconds=${1:-60}
need_packages "${BUILD_PACKAGES[@]}" clang libclang-rt-14-dev
build_preset fuzz -DLOKNUMERATOR_FUZZ_SECONDS="$seconds" >/dev/null
# The targets side by side.
(cd "$ROOT" && ctest --preset fuzz -j 3)
