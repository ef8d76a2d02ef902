#!/usr/bin/env bash
# Two copies of the program on one history, each calculating a number of its own while the
# other's rewrite is slow (every rename of copy A is held up for 2 s, as on a slow network
# share): both numbers end up in the file, and no lock or temporary file is left behind. Once
# with both copies in one folder, once in two folders whose histories link to one file.
source "$(dirname "$0")/lib.sh"
command -v strace >/dev/null || fail "strace is not installed (./test.sh installs it)"
start_x

# run_pair DIR_A DIR_B HISTORY: copy A in DIR_A (its renames held up), copy B in DIR_B, both on
# the history file HISTORY.
run_pair() {
    local dir_a=$1 dir_b=$2 history=$3 a b id pid_a
    (cd "$dir_a" && exec strace -f -o "$WORK/strace.log" -e trace=rename,renameat,renameat2 \
        -e inject=rename,renameat,renameat2:delay_enter=2000000 \
        env LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 ./loknumerator >"$WORK/program-a.log" 2>&1) &
    pid_a=$!
    PIDS+=("$pid_a")
    a=$(wait_window "Loknumerator 1.1.0")
    xdotool windowmove --sync "$a" 0 0
    start_program "$dir_b"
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
    wait_for_content "$history" '103 245-7\r\n218 001-6\r\n'
    # Until both rewrites are done (no temporary file left), and then still both numbers.
    for _ in $(seq 100); do
        compgen -G "$(dirname "$history")/.Statistik.log.*" >/dev/null || break
        sleep 0.1
    done
    sleep 0.5
    wait_for_content "$history" '103 245-7\r\n218 001-6\r\n'
    # A's program is strace's child; strace ends with it.
    kill $(pgrep -P "$pid_a") "$PROGRAM"
    wait "$pid_a" "$PROGRAM" 2>/dev/null || true
}

# Both copies in one folder.
dir="$WORK/Gemeinsam"
copy_program "$dir"
run_pair "$dir" "$dir" "$dir/Statistik.log"
folder_holds "$dir" Statistik.log || fail "left in the folder: $(ls -A "$dir")"

# Two program folders whose Statistik.log links to one shared file, as in a synchronised folder.
mkdir -p "$WORK/shared"
: >"$WORK/shared/Statistik.log"
for copy in SA SB; do
    copy_program "$WORK/$copy"
    ln -s ../shared/Statistik.log "$WORK/$copy/Statistik.log"
done
run_pair "$WORK/SA" "$WORK/SB" "$WORK/shared/Statistik.log"
for copy in SA SB; do
    [ -L "$WORK/$copy/Statistik.log" ] || fail "the link in $copy was replaced"
    folder_holds "$WORK/$copy" Statistik.log || fail "left in $copy: $(ls -A "$WORK/$copy")"
done
files=$(cd "$WORK/shared" && ls -A | tr '\n' ' ')
[ "$files" = "Statistik.log " ] || fail "left in the shared folder: $files"
echo "2 passed, 0 failed"
