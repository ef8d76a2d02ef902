#!/usr/bin/env bash
# The setup, loknumerator-<version>-setup.exe, under Wine in Xvfb as a Windows user meets it, each
# case ($3) in a Wine prefix of its own:
#   pages    double-clicked: its pages in German, as a screenshot of each reads (OCR); loknummer
#            put on the PATH there, a new console runs it by name; "Loknumerator starten" starts
#            it; uninstalled, the PATH is as before;
#   silent   /S into a folder with blanks and umlauts (/D=): the programs, read-me, entry in
#            "Apps" and Start menu folder; the installed window calculates; uninstalled,
#            nothing of the program is left but the history;
#   upgrade  over a setup of a lower version (made here from the same files): removed and
#            replaced in place, the history and the PATH choice kept, one entry; the same version
#            again repairs; the lower one is then refused with a German message, silently too;
#            over the .msi's install in a folder of the user's, the setup removes it and goes
#            there.
# $1 is the folder of the Windows build, $2 that of the setup (build/dist).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/winelib.sh"
setup=$(ls "$2"/loknumerator-*-setup.exe 2>/dev/null | head -1)
[ -n "$setup" ] || fail "no loknumerator-*-setup.exe in $2 (./test.sh builds it)"
case=$3
version=$(basename "$setup" | sed 's/^loknumerator-\(.*\)-setup\.exe$/\1/')
export XDG_DATA_HOME="$WORK/xdg-data" XDG_CONFIG_HOME="$WORK/xdg-config"

"$wine" wineboot --init >/dev/null 2>&1 || true
drive=$WINEPREFIX/drive_c
cp "$setup" "$drive/setup.exe"
home=$(find "$drive/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -1)
user=$(basename "$home")
history="$home/AppData/Roaming/Loknumerator/Statistik.log"
menu="$home/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Loknumerator"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Loknumerator'
default="$home/AppData/Local/Programs/Loknumerator"
# What the setup puts into the program's folder; a build that reads photos adds its reader.
expected="Deinstallieren.exe LICENSE.txt LIESMICH.txt installiert.txt loknumerator.exe loknummer.exe "
[ -f "$BIN/loknummer-foto.exe" ] &&
    expected="Deinstallieren.exe LICENSE.txt LIESMICH.txt installiert.txt loknumerator.exe loknummer-foto.exe loknummer.exe tessdata "
holds() { [ "$(cd "$1" && LC_ALL=C ls -A | tr '\n' ' ')" = "$expected" ]; }

# The text recogniser's German data where it is installed (./test.sh installs it), its English
# otherwise.
language=eng
tesseract --list-langs 2>/dev/null | grep -qx deu && language=deu
command -v tesseract >/dev/null && command -v import >/dev/null ||
    fail "tesseract and imagemagick are missing (./test.sh installs them)"

# page_reads WINDOW TEXT...: waits until a screenshot of the window reads every TEXT. Read twice:
# enlarged, and enlarged with a median filter, which wipes out the dotted frame that Wine draws
# around the control with the focus (its text is unreadable inside it).
page_reads() {
    local window=$1 text missing variant
    shift
    for _ in $(seq 20); do
        : >"$WORK/page.txt"
        import -window "$window" "$WORK/page.png" 2>/dev/null || { sleep 0.5; continue; }
        for variant in "-resize 300% -colorspace Gray -normalize" \
            "-resize 400% -colorspace Gray -normalize -statistic Median 7x7"; do
            # shellcheck disable=SC2086 # the options, one word each
            convert "$WORK/page.png" $variant "$WORK/page-big.png"
            tesseract "$WORK/page-big.png" - -l "$language" 2>/dev/null | tr -s ' \n' '  ' >>"$WORK/page.txt"
            missing=""
            for text in "$@"; do
                grep -qF -- "$text" "$WORK/page.txt" || missing=$text
            done
            [ -z "$missing" ] && return 0
        done
        sleep 0.5
    done
    cp "$WORK/page.png" "${LOK_FAILURE_SHOTS:-$WORK}/setup-page.png" 2>/dev/null || true
    fail "the page does not read \"$missing\"; it reads: $(cat "$WORK/page.txt")"
}

# press WINDOW KEY...: keys to the window.
press() {
    local window=$1
    shift
    xdotool windowfocus --sync "$window"
    xdotool key --delay 100 "$@"
}

# wait_gone PATH: the uninstaller runs from a copy of itself in the temporary folder and returns
# at once; what it removes goes while it runs.
wait_gone() {
    for _ in $(seq 300); do
        [ -e "$1" ] || return 0
        sleep 0.1
    done
    fail "left after uninstalling: $(find "$1")"
}

# uninstall FOLDER: the uninstaller in FOLDER, silently, as "Apps" runs its QuietUninstallString.
# A program whose window has just closed may not have ended yet, and while it runs the
# uninstaller removes nothing (silently, it quits): then it is run again, as the user would.
uninstall() {
    local attempt
    for attempt in 1 2 3; do
        windows_command "\"$(windows_path "$1")\\Deinstallieren.exe\" /S" ||
            fail "uninstall: $(cat "$WORK/console.txt")"
        for _ in $(seq 100); do
            [ -f "$1/loknumerator.exe" ] || break
            sleep 0.1
        done
        [ -f "$1/loknumerator.exe" ] && [ -f "$1/Deinstallieren.exe" ] || break
    done
    # The program's folder goes first, then the Start menu folder, last the entry in Apps.
    wait_gone "$1"
    wait_gone "$menu"
}

# user_path: the user's PATH, as the registry holds it.
user_path() { registry_value 'HKCU\Environment' Path || true; }

case $case in
pages)
    ("$wine" 'C:\setup.exe' >"$WORK/setup.log" 2>&1) &
    PIDS+=($!)
    for _ in $(seq 300); do
        window=$(window_named "Installation von Loknumerator" || true)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "the setup shows no window: $(cat "$WORK/setup.log")"
    page_reads "$window" "Willkommen zur Installation" "von Loknumerator" "Klicken Sie auf Weiter"
    press "$window" Return
    page_reads "$window" "Lizenzabkommen" "MIT License" "Annehmen"
    press "$window" Return
    page_reads "$window" "Zielverzeichnis auswählen" "Durchsuchen" "Weiter"
    press "$window" Return
    page_reads "$window" "Zusätzliche Aufgaben" "Befehlszeilenprogramm loknummer zum PATH hinzufügen" \
        "Installieren"
    press "$window" alt+b Return
    page_reads "$window" "Die Installation ist vollständig" "Fertig"
    press "$window" Return
    page_reads "$window" "Die Installation von Loknumerator" "Loknumerator starten" "Fertigstellen"
    press "$window" Return
    # "Loknumerator starten" was ticked: the program starts.
    for _ in $(seq 300); do
        MAIN=$(window_named "Loknumerator $version" || true)
        [ -n "$MAIN" ] && break
        sleep 0.1
    done
    [ -n "$MAIN" ] || fail "\"Loknumerator starten\" started no window"
    holds "$default" || fail "installed: $(cd "$default" && ls -A)"
    # The option: the user's PATH holds the folder, a new console runs loknummer by name.
    folder=$(windows_path "$default")
    [ "$(user_path)" = "$folder" ] || fail "the user's PATH: $(user_path)"
    windows_command 'loknummer check "103 245-7"' || fail "loknummer from a new console: $(cat "$WORK/console.txt")"
    grep -q $'^103 245-7\tgültig' "$WORK/console.txt" || fail "loknummer check: $(cat "$WORK/console.txt")"
    press "$MAIN" alt+F4
    for _ in $(seq 100); do
        window_named "Loknumerator $version" >/dev/null || break
        sleep 0.1
    done
    uninstall "$default"
    [ -z "$(user_path)" ] || fail "the PATH after uninstalling: $(user_path)"
    windows_command 'loknummer check "103 245-7"' && fail "loknummer is still found: $(cat "$WORK/console.txt")"
    ;;

silent)
    # Everything on drive C but Windows itself, before and after: the history is all that stays.
    everything() { (cd "$drive" && find . -path ./windows -prune -o -path "./users/$user/Temp" -prune -o -print | grep -v '^\./lok-' | LC_ALL=C sort); }
    everything >"$WORK/before.txt"
    folder="C:\\users\\$user\\Meine Tools\\Lok Zähler"
    installed="$home/Meine Tools/Lok Zähler"
    windows_command "C:\\setup.exe /S /D=$folder" || fail "silent install: $(cat "$WORK/console.txt")"
    holds "$installed" || fail "installed into $folder: $(ls -A "$installed" 2>&1)"
    [ ! -e "$default" ] || fail "also installed into the default folder"
    grep -q 'loknummer check' "$installed/LIESMICH.txt" || fail "LIESMICH.txt: $(cat "$installed/LIESMICH.txt")"
    [ -f "$menu/Loknumerator.lnk" ] && [ -f "$menu/LIESMICH.lnk" ] ||
        fail "the Start menu folder: $(ls -A "$menu" 2>&1)"
    # The entry in "Apps": name, version, publisher, icon, folder, size.
    [ "$(registry_value "$key" DisplayName)" = Loknumerator ] || fail "no entry in Apps"
    [ "$(registry_value "$key" DisplayVersion)" = "$version" ] || fail "DisplayVersion: $(registry_value "$key" DisplayVersion)"
    [ "$(registry_value "$key" Publisher)" = "Die Loknumerator-Entwickler" ] || fail "Publisher"
    [ "$(registry_value "$key" DisplayIcon)" = "$folder\\loknumerator.exe,0" ] ||
        fail "DisplayIcon: $(registry_value "$key" DisplayIcon)"
    [ "$(registry_value "$key" InstallLocation)" = "$folder" ] ||
        fail "InstallLocation: $(registry_value "$key" InstallLocation)"
    size=$(registry_value "$key" EstimatedSize)
    kb=$(( $(du -sk --apparent-size "$installed" | cut -f1) ))
    (( size > kb * 9 / 10 )) || fail "EstimatedSize: $size for $kb KB"
    "$wine" uninstaller --list 2>/dev/null | grep -q '|||Loknumerator' || fail "Wine lists no entry to uninstall"
    menu_entry_has_icon

    # The installed window calculates; its history is in the user's data folder.
    start_exe "$installed"
    calculate_103_245 "$MAIN"
    wait_for_content "$history" '103 245-7\r\n'
    holds "$installed" || fail "beside the installed program: $(ls -A "$installed")"
    # While it runs, the uninstaller removes nothing and says so (silent: exit code 4).
    windows_command "\"$folder\\Deinstallieren.exe\" /S _?=$folder" &&
        fail "uninstalled while the program ran"
    holds "$installed" || fail "an uninstall while the program ran left: $(ls -A "$installed")"
    kill "${PIDS[-1]}"
    wait "${PIDS[-1]}" 2>/dev/null || true

    uninstall "$installed"
    [ ! -e "$menu" ] || fail "the Start menu folder is left: $(ls -A "$menu")"
    registry_value "$key" DisplayName >/dev/null && fail "the entry in Apps is left"
    "$wine" uninstaller --list 2>/dev/null | grep -q Loknumerator && fail "still listed to uninstall"
    wait_for_content "$history" '103 245-7\r\n'
    everything >"$WORK/after.txt"
    left=$(LC_ALL=C comm -13 "$WORK/before.txt" "$WORK/after.txt" | grep -v '/AppData/Roaming/Microsoft$' |
        grep -v '^\./users/[^/]*/\(Meine Tools\|AppData/Roaming/Loknumerator\)$' || true)
    [ "$left" = "./users/$user/AppData/Roaming/Loknumerator/Statistik.log" ] ||
        fail "left after uninstalling: $left"
    ;;

upgrade)
    # A setup of a lower version from the same files, quickly compressed; it installed one file
    # more (alt.txt), which its uninstaller removes.
    stage="$BIN/../app/installer"
    [ -f "$stage/loknumerator.nsi" ] || fail "no $stage/loknumerator.nsi (the preset windows-gui makes it)"
    command -v makensis >/dev/null || fail "makensis is missing (./test.sh installs nsis)"
    cp -r "$stage" "$WORK/stage"
    echo "1.0.0" >"$WORK/stage/alt.txt"
    sed -i -e 's|^  File "LICENSE.txt"$|&\n  File "alt.txt"|' \
        -e 's|^  Delete "$INSTDIR\\LICENSE.txt"$|&\n  Delete "$INSTDIR\\alt.txt"|' "$WORK/stage/loknumerator.nsi"
    [ "$(grep -c 'alt.txt' "$WORK/stage/loknumerator.nsi")" = 2 ] || fail "the setup's script has changed: mend this test"
    (cd "$WORK/stage" && makensis -V1 '-XSetCompressor /FINAL zlib' -DVERSION=1.0.0 \
        "-DOUTFILE=$drive/alt.exe" loknumerator.nsi) >"$WORK/makensis.log" 2>&1 ||
        fail "makensis: $(cat "$WORK/makensis.log")"
    windows_command 'C:\alt.exe /S /PATH' || fail "installing 1.0.0: $(cat "$WORK/console.txt")"
    [ "$(registry_value "$key" DisplayVersion)" = 1.0.0 ] && [ -f "$default/alt.txt" ] ||
        fail "1.0.0 is not installed: $(ls -A "$default" 2>&1)"
    mkdir -p "$(dirname "$history")"
    printf '110 001-5\r\n' >"$history"
    folder=$(windows_path "$default")
    [ "$(user_path)" = "$folder" ] || fail "the PATH of 1.0.0: $(user_path)"

    # The update: the old version removed, in place, one entry, the history and the PATH choice
    # kept.
    windows_command 'C:\setup.exe /S' || fail "the update: $(cat "$WORK/console.txt")"
    [ "$(registry_value "$key" DisplayVersion)" = "$version" ] || fail "after the update: $(registry_value "$key" DisplayVersion)"
    holds "$default" || fail "after the update: $(ls -A "$default")"
    [ "$("$wine" uninstaller --list 2>/dev/null | grep -c Loknumerator)" = 1 ] ||
        fail "entries after the update: $("$wine" uninstaller --list)"
    [ "$(user_path)" = "$folder" ] || fail "the PATH after the update: $(user_path)"
    wait_for_content "$history" '110 001-5\r\n'

    # The same version again repairs: a file lost comes back.
    rm "$default/loknummer.exe"
    windows_command 'C:\setup.exe /S' || fail "the repair: $(cat "$WORK/console.txt")"
    holds "$default" || fail "after the repair: $(ls -A "$default")"
    [ "$("$wine" uninstaller --list 2>/dev/null | grep -c Loknumerator)" = 1 ] || fail "entries after the repair"

    # The lower version is refused: silently with exit code 3, nothing changed ...
    windows_command 'C:\alt.exe /S' && fail "the lower version was installed over $version"
    [ "$(registry_value "$key" DisplayVersion)" = "$version" ] || fail "the downgrade changed the entry"
    holds "$default" || fail "after the refused downgrade: $(ls -A "$default")"
    # ... and shown, with a German message.
    ("$wine" 'C:\alt.exe' >"$WORK/alt.log" 2>&1) &
    PIDS+=($!)
    box=""
    for _ in $(seq 300); do
        for id in $(xdotool search --onlyvisible --name 'Loknumerator' 2>/dev/null || true); do
            box=$id
        done
        [ -n "$box" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || fail "the lower version shows no message"
    page_reads "$box" "Loknumerator $version ist bereits installiert" "neuere" "deinstallieren Sie zuerst"
    press "$box" Return
    wait "${PIDS[-1]}" && fail "the lower version ended with 0 after its message"
    [ "$(registry_value "$key" DisplayVersion)" = "$version" ] || fail "the downgrade changed the entry"

    # Installed by the .msi into a folder of the user's: the setup removes it and goes there.
    uninstall "$default"
    msi=$(ls "$2"/loknumerator-*-windows.msi 2>/dev/null | head -1)
    [ -n "$msi" ] || fail "no loknumerator-*-windows.msi in $2 (./test.sh builds it)"
    cp "$msi" "$drive/loknumerator.msi"
    folder="C:\\users\\$user\\Meine Tools\\Lok Zähler"
    installed="$home/Meine Tools/Lok Zähler"
    windows_command "msiexec /i C:\\loknumerator.msi /qn \"INSTALLDIR=$folder\"" ||
        fail "the .msi: $(cat "$WORK/console.txt")"
    windows_command 'C:\setup.exe /S' || fail "the setup over the .msi: $(cat "$WORK/console.txt")"
    [ "$("$wine" uninstaller --list 2>/dev/null | tr -d '\r')" = "Loknumerator|||Loknumerator" ] ||
        fail "entries after the setup over the .msi: $("$wine" uninstaller --list)"
    holds "$installed" || fail "the setup over the .msi: $(ls -A "$installed" 2>&1)"
    [ ! -e "$default" ] || fail "the setup over the .msi went into the default folder"
    wait_for_content "$history" '110 001-5\r\n'
    ;;

*) fail "no case $case" ;;
esac
echo "1 passed, 0 failed"
