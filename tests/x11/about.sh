#!/usr/bin/env bash
# The about window from "Info über.. ": its two links reach the desktop's opener, OK closes it.
source "$(dirname "$0")/lib.sh"
start_x
install_opener

dir="$WORK/Mein Ordner mit Ümlaut"
copy_program "$dir"
start_program "$dir"
win=$(wait_window "Loknumerator 1.1.0")
click "$win" 552 16
about=$(wait_window "Über")

click "$about" 154 182
click "$about" 154 271
# The licence as the file address of LICENSE.txt beside the executable (WORK has no special
# characters; the folder's blanks and umlaut are percent-encoded).
licence="file://$WORK/Mein%%20Ordner%%20mit%%20%%C3%%9Cmlaut/LICENSE.txt"
wait_for_content "$WORK/opened" "https://github.com/loknumerator/loknumerator\n$licence\n"

click "$about" 154 220
for _ in $(seq 50); do
    window_named "Über" >/dev/null || break
    sleep 0.1
done
window_named "Über" >/dev/null && fail "OK did not close the about window"

# The main window takes input again (Edit1 clicked: the caret was on "Info über.. ").
click "$win" 59 256
type_text "$win" 000
type_text "$win" 005
xdotool key Tab space
wait_for_content "$dir/Statistik.log" '000 005-9\r\n'
echo "1 passed, 0 failed"
