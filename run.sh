#!/usr/bin/env bash
# Builds the program (installing what it needs) and starts it.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
need_packages "${BUILD_PACKAGES[@]}"
build_in "$ROOT/build" >/dev/null
exec "$ROOT/build/bin/loknumerator"
