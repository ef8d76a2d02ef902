#!/usr/bin/env bash
# The Windows window, loknumerator.exe, under Wine in Xvfb, as a Windows user meets it: it starts
# beside a history that Windows' own editor saved ("ANSI", Windows-1252), a calculation stores
# the number sorted into that file and keeps the hand-written line byte for byte, the list is
# exported through Windows' own save dialog to a new file and never over an existing one, the
# next export opens where the last one went, it is printed on Wine's printer (the machine's
# default CUPS queue) where there is one, and the about window opens and closes. $1 is the
# folder of the Windows build.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/winelib.sh"

dir="$WORK/Meine Loks"
mkdir -p "$dir"
cp "$BIN/loknumerator.exe" "$dir/"
printf '218 001-6\r\nBw B\xfcren\r\n110 001-5\r\n' >"$dir/Statistik.log"
start_exe "$dir"
main=$MAIN
sleep 1

calculate_103_245 "$main"
for _ in $(seq 100); do
    grep -q '^103 245-7' "$dir/Statistik.log" 2>/dev/null && break
    sleep 0.1
done
sleep 1
# Numbers first, then the hand-written line, kept in its Windows-1252 bytes.
list='103 245-7\r\n110 001-5\r\n218 001-6\r\nBw B\374ren\r\n'
wait_for_content "$dir/Statistik.log" "$list"

# "Exportieren": Windows' save dialog (Wine's), a name typed as a Windows user would, Enter.
# export_to NAME: exports the list as NAME, typed into the dialog's name field.
export_to() {
    click "$main" 300 401
    click "$main" 523 251
    local dialog=""
    for _ in $(seq 100); do
        dialog=$(window_named "Speichern unter" || true)
        [ -n "$dialog" ] && break
        sleep 0.1
    done
    [ -n "$dialog" ] || fail "no save dialog"
    file_dialog_name "$dialog" "$1"
}
work="Z:${WORK//\//\\}"
export_to "$work\\Liste"
wait_for_content "$WORK/Liste.txt" "$list"
# Once more to that name: refused with the program's error box, and the file stays as it is.
printf 'alt\r\n' >"$WORK/Liste.txt"
export_to "$work\\Liste.txt"
box=""
for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --name '^Loknumerator$' 2>/dev/null || true); do
        [ "$id" != "$main" ] && box=$id
    done
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || fail "no error box for an existing name"
sleep 0.5
xdotool key Return
wait_for_content "$WORK/Liste.txt" 'alt\r\n'
[ "$(find "$WORK" -maxdepth 1 -name '*Liste*' | wc -l)" -eq 1 ] || fail "left beside the export: $(ls -A "$WORK")"
# Into another folder, then a bare name: the dialog opens where the last export went (Windows'
# dialog takes only the name from the program), and the second list lands there too.
mkdir "$WORK/Eigene Dateien"
export_to "$work\\Eigene Dateien\\Bären Liste"
wait_for_content "$WORK/Eigene Dateien/Bären Liste.txt" "$list"
export_to "Zweite Liste"
wait_for_content "$WORK/Eigene Dateien/Zweite Liste.txt" "$list"

# "Drucken" on Wine's printer: the CUPS default queue, where the machine has one as a PDF queue.
if lpstat -d 2>/dev/null | grep -q ': PDF$'; then
    before=$(ls "$HOME/PDF" 2>/dev/null | wc -l)
    click "$main" 300 401
    click "$main" 523 283
    pdf=""
    for _ in $(seq 300); do
        pdf=$(find "$HOME/PDF" -name '*.pdf' -newer "$WORK/Liste.txt" 2>/dev/null | head -1)
        [ -n "$pdf" ] && [ "$(ls "$HOME/PDF" | wc -l)" -gt "$before" ] && break
        sleep 0.1
    done
    [ -n "$pdf" ] || fail "no print arrived; program output: $(cat "$WORK/program.log")"
    sleep 1
    printed=$(pdftotext "$pdf" - | tr -d '\f' | grep -v '^$' | tr '\n' '|')
    [ "$printed" = "103 245-7|110 001-5|218 001-6|Bw Büren|" ] || fail "printed: $printed"
else
    echo "No CUPS PDF queue as the default printer: printing under Wine not tried"
fi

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
