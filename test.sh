#!/usr/bin/env bash
# Builds the program and runs the whole test suite through CTest.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
need_packages "${BUILD_PACKAGES[@]}" xvfb xdotool x11-utils cups cups-client cups-bsd \
    printer-driver-cups-pdf poppler-utils
werror=OFF
[ "${CI:-}" = true ] && werror=ON
build_in "$ROOT/build" -DLOKNUMERATOR_WERROR=$werror
"$ROOT/scripts/pdf-printer.sh"
cd "$ROOT/build"
ctest --output-on-failure -j "$(nproc)"
