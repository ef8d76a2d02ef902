# Helpers for tests of the Windows window, loknumerator.exe, under Wine in Xvfb; sourced after
# lib.sh. $BIN is the folder of the Windows build.
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || fail "Wine is not installed (./test.sh installs it)"
[ -f "$BIN/loknumerator.exe" ] || fail "$BIN/loknumerator.exe is missing (./test.sh builds it)"
start_x
export WINEPREFIX="$WORK/prefix" WINEDEBUG=-all LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8
# Windows' dialog font, Tahoma, from Wine's own fonts, which this Wine finds through fontconfig
# only. Without it the window falls back to a font with CFF outlines, which Wine's PostScript
# printer driver cannot send to a printer (it crashes in wineps.drv).
printf '<fontconfig><include>/etc/fonts/fonts.conf</include><dir>/usr/share/wine/fonts</dir><cachedir>%s</cachedir></fontconfig>\n' \
    "$WORK/fontcache" >"$WORK/fonts.conf"
export FONTCONFIG_FILE="$WORK/fonts.conf"
# What a test undoes before its folder goes (a mount), one command a line.
UNDO=()
# The Wine server outlives the program and writes its registry into the prefix as it ends: it is
# ended and waited for before the folder goes.
end_wine() {
    local pid undo
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    /usr/lib/wine/wineserver -w 2>/dev/null || true
    for undo in "${UNDO[@]}"; do eval "$undo" || true; done
    cleanup
}
trap end_wine EXIT

# start_exe DIR: starts DIR/loknumerator.exe under Wine; MAIN is its main window's id once it is
# shown, at 0,0 (Wine's first start sets up its prefix, which takes a while).
start_exe() {
    (cd "$1" && exec "$wine" loknumerator.exe >"$WORK/program.log" 2>&1) &
    PIDS+=($!)
    MAIN=""
    for _ in $(seq 900); do
        MAIN=$(window_named "Loknumerator 1.1.0" || true)
        [ -n "$MAIN" ] && break
        sleep 0.1
    done
    [ -n "$MAIN" ] || fail "no window under Wine; its output: $(cat "$WORK/program.log")"
    xdotool windowmove --sync "$MAIN" 0 0
}

# calculate_103_245 WINDOW: 103 in Baureihe (the caret jumps on), 245 in Ordnungsnummer, Enter.
calculate_103_245() {
    click "$1" 59 256
    type_text "$1" 103245
    xdotool key Return
}

# file_dialog_name DIALOG PATH: types the Windows path PATH into the name field of Windows' own
# file dialog (Wine's) as a user would, and Enter.
file_dialog_name() {
    sleep 0.5
    # The name field, 40 pixels above the dialog's lower edge whatever its font.
    local height
    height=$(xdotool getwindowgeometry --shell "$1" | sed -n 's/^HEIGHT=//p')
    click "$1" 380 $((height - 40))
    click "$1" 380 $((height - 40))
    xdotool key ctrl+a
    xdotool type --delay 20 "$2"
    xdotool key Return
}

# windows_command LINE...: the lines run in a new console as a user types them there: a batch
# file (in the console's code page, 850) that cmd runs. Wine would quote each argument given to it
# from here, where the setup's /D= must stand unquoted. The output is in $WORK/console.txt; the
# exit code is that of the last line.
windows_command() {
    printf '%s\r\n' "@echo off" "$@" "exit /b %ERRORLEVEL%" | iconv -f UTF-8 -t CP850 \
        >"$WINEPREFIX/drive_c/lok-test.bat"
    "$wine" cmd /c 'C:\lok-test.bat' >"$WORK/console.txt" 2>&1
}

# registry_value KEY NAME: the value NAME of the key KEY, as reg query prints it (in the
# console's code page): text as it is, a number as 0x....
registry_value() {
    "$wine" reg query "$1" /v "$2" >"$WORK/reg.txt" 2>/dev/null || return 1
    iconv -f CP850 -t UTF-8 "$WORK/reg.txt" | tr -d '\r' | sed -n "s/^    $2    REG_[A-Z_]*    //p"
}

# windows_path UNIXPATH: the path inside the prefix's drive C as Windows names it.
windows_path() {
    local inside=${1#"$WINEPREFIX/drive_c"}
    printf 'C:%s\n' "${inside//\//\\}"
}

# menu_entry_has_icon: Wine has turned the Start menu's Loknumerator entry into a desktop entry,
# with the icon it takes from the shortcut.
menu_entry_has_icon() {
    local desktop="" icon
    for _ in $(seq 100); do
        desktop=$(find "$XDG_DATA_HOME/applications" -name 'Loknumerator.desktop' 2>/dev/null | head -1)
        [ -n "$desktop" ] && break
        sleep 0.1
    done
    [ -n "$desktop" ] || fail "Wine made no menu entry of the Start menu's"
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [ -n "$icon" ] && [ -n "$(find "$XDG_DATA_HOME/icons" -name "$icon.png" 2>/dev/null)" ] ||
        fail "the Start menu entry has no icon: $(cat "$desktop")"
}
