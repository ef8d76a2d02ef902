#!/usr/bin/env bash
# Builds the program (installing what it needs) and starts it.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
need_packages "${BUILD_PACKAGES[@]}"
# The program alone: neither the tests nor the benchmarks.
configure_preset default
(cd "$ROOT" && cmake --build --preset program >/dev/null)
exec "$ROOT/build/bin/loknumerator"
