#!/usr/bin/env bash
# The Windows window's start under Wine in Xvfb: from the process's spawn until its main window
# is shown, median of 7 starts (after one that warms the prefix), for each loknumerator.exe given
# (the build with the text recogniser linked in beside one without, say), in turn.
#   winestart.sh EXE...
set -euo pipefail
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; /usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
export DISPLAY=":$(tr -d '\n' <"$work/display")" WINEPREFIX="$work/prefix" WINEDEBUG=-all
# start_once EXE: the milliseconds from the spawn of EXE until its main window is shown.
start_once() {
    local dir="$work/run" start end pid
    rm -rf "$dir"
    mkdir -p "$dir"
    cp "$1" "$dir/"
    start=$(date +%s%N)
    (cd "$dir" && exec /usr/lib/wine/wine64 "$(basename "$1")" >/dev/null 2>&1) &
    pid=$!
    until xdotool search --onlyvisible --name '^Loknumerator 1\.1\.0$' >/dev/null 2>&1; do
        sleep 0.01
    done
    end=$(date +%s%N)
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    /usr/lib/wine/wineserver -w 2>/dev/null || true
    echo $(((end - start) / 1000000))
}
# The programs in turn, so that a machine's changing load falls on all of them alike.
declare -A times
for exe in "$@"; do start_once "$exe" >/dev/null; done
for run in $(seq 7); do
    for exe in "$@"; do times[$exe]+="$(start_once "$exe") "; done
done
for exe in "$@"; do
    median=$(printf '%s\n' ${times[$exe]} | sort -n | sed -n 4p)
    echo "$exe ($(stat -c %s "$exe") bytes): window shown after $median ms (median of 7: ${times[$exe]% })"
done
