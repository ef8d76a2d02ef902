#!/usr/bin/env bash
# The Windows window's start under Wine in Xvfb: from the process's spawn until its main window
# is shown, median of 7 starts after one that warms the prefix, for each loknumerator.exe given
# (the build with the text recogniser linked in beside one without, say).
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
for exe in "$@"; do
    times=()
    for run in $(seq 0 7); do
        dir="$work/run"
        rm -rf "$dir"
        mkdir -p "$dir"
        cp "$exe" "$dir/"
        start=$(date +%s%N)
        (cd "$dir" && exec /usr/lib/wine/wine64 "$(basename "$exe")" >/dev/null 2>&1) &
        pid=$!
        until xdotool search --onlyvisible --name '^Loknumerator 1\.1\.0$' >/dev/null 2>&1; do
            sleep 0.01
        done
        end=$(date +%s%N)
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        /usr/lib/wine/wineserver -w 2>/dev/null || true
        [ "$run" -gt 0 ] && times+=($(((end - start) / 1000000)))
    done
    median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 4p)
    echo "$exe ($(stat -c %s "$exe") bytes): window shown after $median ms (median of 7; ${times[*]})"
done
