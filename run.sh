#!/usr/bin/env bash
# Builds the program (installing what it needs) and starts it; with --web, builds the web
# edition and serves it on http://localhost:8080 until Ctrl+C.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
if [ "${1:-}" = --web ]; then
    need_packages cmake ninja-build python3 "${WEB_PACKAGES[@]}"
    build_web
    echo "Loknumerator im Browser: http://localhost:8080/ (Ctrl+C beendet)"
    exec /usr/bin/python3 -m http.server 8080 --bind 127.0.0.1 --directory "$ROOT/build/dist/web"
fi
need_packages "${BUILD_PACKAGES[@]}"
# The program alone: neither the tests nor the benchmarks.
configure_preset default
(cd "$ROOT" && cmake --build --preset program >/dev/null)
exec "$ROOT/build/bin/loknumerator"
