#!/usr/bin/env bash
# The main path in the real program: type two groups, press "Berechnen", find the number in the
# history file beside the program. Then Cancel in the standard error box ends it with code 0.
source "$(dirname "$0")/lib.sh"
start_x

dir="$WORK/Programm"
copy_program "$dir"
start_program "$dir"
win=$(wait_window "Loknumerator 1.1.0")
type_text "$win" 103
type_text "$win" 245
xdotool key Tab space
wait_for_content "$dir/Statistik.log" '103 245-7\r\n'
kill "$PROGRAM"

# A history that cannot be read: the error box comes up while the window is made; Cancel ends.
broken="$WORK/Kaputt"
copy_program "$broken"
mkdir "$broken/Statistik.log"
start_program "$broken"
box=$(wait_window "Loknumerator")
xdotool windowfocus --sync "$box"
xdotool key Escape
for _ in $(seq 50); do
    kill -0 "$PROGRAM" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$PROGRAM" 2>/dev/null && fail "the program still runs after Cancel"
set +e
wait "$PROGRAM"
code=$?
set -e
[ "$code" -eq 0 ] || fail "exit code after Cancel is $code, expected 0"
echo "1 passed, 0 failed"
