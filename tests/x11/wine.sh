#!/usr/bin/env bash
# The Windows window, loknumerator.exe, under Wine in Xvfb, as a Windows user meets it: it starts
# beside a history that Windows' own editor saved ("ANSI", Windows-1252), a calculation stores
# the number sorted into that file and keeps the hand-written line byte for byte, and the about
# window opens and closes. $1 is the folder of the Windows build.
source "$(dirname "$0")/lib.sh"
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || fail "Wine is not installed (./test.sh installs it)"
[ -f "$BIN/loknumerator.exe" ] || fail "$BIN/loknumerator.exe is missing (./test.sh builds it)"
start_x
export WINEPREFIX="$WORK/prefix" WINEDEBUG=-all LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8

dir="$WORK/Meine Loks"
mkdir -p "$dir"
cp "$BIN/loknumerator.exe" "$dir/"
printf '218 001-6\r\nBw B\xfcren\r\n110 001-5\r\n' >"$dir/Statistik.log"
(cd "$dir" && exec "$wine" loknumerator.exe >"$WORK/program.log" 2>&1) &
PIDS+=($!)
# Wine's first start sets up its prefix.
main=""
for _ in $(seq 900); do
    main=$(window_named "Loknumerator 1.1.0" || true)
    [ -n "$main" ] && break
    sleep 0.1
done
[ -n "$main" ] || fail "no window under Wine; its output: $(cat "$WORK/program.log")"
xdotool windowmove --sync "$main" 0 0
sleep 1

# 103 in Baureihe (the caret jumps on), 245 in Ordnungsnummer, Enter.
click "$main" 59 256
type_text "$main" 103245
xdotool key Return
for _ in $(seq 100); do
    grep -q '^103 245-7' "$dir/Statistik.log" 2>/dev/null && break
    sleep 0.1
done
sleep 1
numbers=$(grep -a '^[0-9]' "$dir/Statistik.log" | tr -d '\r' | tr '\n' ' ')
[ "$numbers" = "103 245-7 110 001-5 218 001-6 " ] || fail "numbers in the file: $numbers"
grep -qa $'^Bw B\xfcren\r$' "$dir/Statistik.log" || fail "the Windows-1252 line was not kept: $(od -c "$dir/Statistik.log")"
[ "$(wc -l <"$dir/Statistik.log")" -eq 4 ] || fail "lines: $(od -c "$dir/Statistik.log")"
[ -z "$(grep -av $'\r$' "$dir/Statistik.log" || true)" ] || fail "a line without CR LF"

# The about window: opened with "Info über..", closed with its OK button.
click "$main" 550 16
about=""
for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null || true); do
        [ "$id" != "$main" ] && [[ "$(xdotool getwindowname "$id" 2>/dev/null)" == *ber* ]] && about=$id
    done
    [ -n "$about" ] && break
    sleep 0.1
done
[ -n "$about" ] || fail "the about window did not open"
# Wine gives the window a frame of its own (title bar and all: OK is at 157, 239 in it), and
# the first click only brings it to the front.
sleep 0.5
click "$about" 157 239
click "$about" 157 239
for _ in $(seq 100); do
    xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$about" || break
    sleep 0.1
done
xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$about" && fail "the about window did not close"
files=$(cd "$dir" && LC_ALL=C ls -A | tr '\n' ' ')
[ "$files" = "Statistik.log loknumerator.exe " ] || fail "left in the folder: $files"
echo "1 passed, 0 failed"
