#!/usr/bin/env bash
# Runs a Windows test executable under Wine (the cross build's test runner).
# - Wine keeps the environment's QT_ variables from its programs, but passes on each as WINEQT_…,
#   so the test's platform, scale and font settings are handed over that way.
# - The Wine server that the first program of a prefix starts outlives it and would keep the
#   test's output open, so that the test never ends; it is started here first, away from that
#   output, and stays a few seconds after its last program for the next one.
while IFS='=' read -r name _; do
    [[ $name == QT_* ]] && export "WINE$name=${!name}"
done < <(env)
# The server needs its prefix's folder: on a fresh one it would not start here but under the test.
mkdir -p "${WINEPREFIX:?}"
/usr/lib/wine/wineserver -p5 </dev/null >/dev/null 2>&1
exec /usr/lib/wine/wine64 "$@"
