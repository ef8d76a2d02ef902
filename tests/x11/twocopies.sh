#!/usr/bin/env bash
# Two copies of the program on one history, each calculating a number of its own while the
# other's rewrite is slow (every rename of copy A is held up for 2 s, as on a slow network
# share): both numbers end up in the file, and no lock or temporary file is left behind.
source "$(dirname "$0")/lib.sh"
command -v strace >/dev/null || fail "strace is not installed (./test.sh installs it)"
start_x

dir="$WORK/Gemeinsam"
copy_program "$dir"
(cd "$dir" && exec strace -f -o "$WORK/strace.log" -e trace=rename,renameat,renameat2 \
    -e inject=rename,renameat,renameat2:delay_enter=2000000 \
    env LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 ./loknumerator >"$WORK/program-a.log" 2>&1) &
PIDS+=($!)
a=$(wait_window "Loknumerator 1.1.0")
xdotool windowmove --sync "$a" 0 0
start_program "$dir"
b=""
for _ in $(seq 150); do
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null || true); do
        [ "$id" != "$a" ] && [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "Loknumerator 1.1.0" ] && b=$id
    done
    [ -n "$b" ] && break
    sleep 0.1
done
[ -n "$b" ] || fail "the second copy's window did not appear"
xdotool windowmove --sync "$b" 424 330

# The fields of both first, then "Berechnen" in A and, while A's rewrite waits, in B.
click "$a" 59 256
type_text "$a" 103245
click "$b" 59 256
type_text "$b" 218001
click "$a" 227 256
sleep 0.5
click "$b" 227 256
wait_for_content "$dir/Statistik.log" '103 245-7\r\n218 001-6\r\n'
# Until both rewrites are done (no temporary file left), and then still both numbers.
for _ in $(seq 100); do
    compgen -G "$dir/.Statistik.log.*" >/dev/null || break
    sleep 0.1
done
sleep 0.5
wait_for_content "$dir/Statistik.log" '103 245-7\r\n218 001-6\r\n'
files=$(cd "$dir" && ls -A | tr '\n' ' ')
[ "$files" = "LICENSE.txt Statistik.log loknumerator " ] || fail "left in the folder: $files"
echo "1 passed, 0 failed"
