# Helpers for tests of the real program in a real X window: Xvfb, xdotool, a stand-in browser.
# Sourced by the test scripts; each script gets the directory of the built program as $1.
set -euo pipefail

# A session bus of the test's own, which ends with the test. Without one, Qt autolaunches a bus
# where dbus-x11 is installed (dbus-launch --autolaunch), and that daemon outlives the program
# (strace -f waits for it).
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
    exec dbus-run-session -- bash "$0" "$@"
fi

BIN=$(cd "$1" && pwd)
WORK=$(mktemp -d)
PIDS=()

cleanup() {
    local pid
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    # A browser's helper processes, which end after it, may write into its profile a moment longer.
    for _ in $(seq 10); do
        rm -rf "$WORK" 2>/dev/null && return 0
        sleep 0.5
    done
    rm -rf "$WORK"
}
trap cleanup EXIT

# A failing test leaves a screenshot of the screen in $LOK_FAILURE_SHOTS, where that is set.
fail() {
    echo "FAIL: $*" >&2
    if [ -n "${LOK_FAILURE_SHOTS:-}" ] && [ -n "${DISPLAY:-}" ] && command -v import >/dev/null; then
        mkdir -p "$LOK_FAILURE_SHOTS"
        import -window root "$LOK_FAILURE_SHOTS/$(basename "$0" .sh).png" 2>/dev/null || true
    fi
    [ -s "$WORK/xvfb.log" ] && echo "Xvfb: $(cat "$WORK/xvfb.log")" >&2
    exit 1
}

start_x() {
    for tool in Xvfb xdotool xdpyinfo; do
        command -v "$tool" >/dev/null || fail "$tool is not installed (./test.sh installs it)"
    done
    # -noreset: by default the server resets when its last client goes (xdpyinfo below, a
    # program a test ends), and refuses connections meanwhile; under load the next start fell
    # into that gap ("could not connect to display").
    Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
    PIDS+=($!)
    for _ in $(seq 100); do
        [ -s "$WORK/display" ] && break
        sleep 0.1
    done
    export DISPLAY=":$(tr -d '\n' <"$WORK/display")"
    xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"
    # A German keyboard, as the program's users have. xdotool types a character that the
    # keyboard lacks (the "ä" of a file name) on a key it maps to it for the moment; a program
    # that reads the map after it has been put back gets another character, or none. And the
    # backslash of a Windows path gets a key of its own, the "<>" key, unshifted (ß keeps its key
    # without it): under load, Wine loses the AltGr that xdotool presses for it, and every
    # backslash came out as "ß". Loaded before any program starts, so no key is remapped while
    # one reads the keyboard.
    setxkbmap -layout de -print |
        sed 's|\(xkb_symbols *{ *include "[^"]*"\)|\1 replace key <AE11> { [ ssharp, question ] }; replace key <LSGT> { [ backslash, bar ] };|' |
        xkbcomp -w 0 - "$DISPLAY" || fail "xkbcomp could not load a German keyboard"
    export QT_QPA_PLATFORM=xcb
}

# A stand-in for the desktop's opener: records every address it is given, one a line.
install_opener() {
    mkdir -p "$WORK/fakebin"
    cat >"$WORK/fakebin/xdg-open" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$@" >> "$WORK/opened"
SCRIPT
    chmod +x "$WORK/fakebin/xdg-open"
    export PATH="$WORK/fakebin:$PATH"
}

# copy_program DIR: the program (its licence, and the photo reader's module where it is built)
# copied into DIR, as a user would unpack it.
PROGRAM_FILES=(LICENSE.txt loknumerator)
if [ -f "$BIN/lokrecogniser.so" ]; then PROGRAM_FILES+=(lokrecogniser.so); fi
copy_program() {
    mkdir -p "$1"
    (cd "$BIN" && cp "${PROGRAM_FILES[@]}" "$1/")
}

# readme_packages: the Debian packages that the README lists for the portable folder, one a line,
# sorted.
readme_packages() {
    tr '\n' ' ' <"$(dirname "${BASH_SOURCE[0]}")/../../README.md" | grep -o '`sudo apt install lib[^`]*`' |
        sed 's/`//g; s/sudo apt install//' | tr -s ' ' '\n' | grep . | sort
}

# folder_holds DIR NAME...: whether DIR holds the program's files and the named ones, no more.
folder_holds() {
    local dir=$1
    shift
    [ "$(cd "$dir" && LC_ALL=C ls -A | tr '\n' ' ')" = \
        "$(printf '%s\n' "${PROGRAM_FILES[@]}" "$@" | LC_ALL=C sort | tr '\n' ' ')" ]
}

# start_program DIR: starts DIR/loknumerator; its pid is in PROGRAM.
start_program() {
    (cd "$1" && exec env LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 ./loknumerator >"$WORK/program.log" 2>&1) &
    PROGRAM=$!
    PIDS+=("$PROGRAM")
}

# window_named TITLE: the id of a visible window with exactly that title, if there is one.
window_named() {
    local id
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null || true); do
        if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# wait_window TITLE: prints the id of the visible window with exactly that title.
wait_window() {
    for _ in $(seq 150); do
        window_named "$1" && return 0
        sleep 0.1
    done
    fail "no window \"$1\" appeared; program output: $(cat "$WORK/program.log" 2>/dev/null)"
}

# click WINDOW X Y: a left click at X,Y inside the window.
click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.3
}

# type_text WINDOW TEXT: focuses the window and types TEXT.
type_text() {
    xdotool windowfocus --sync "$1"
    xdotool type --delay 30 "$2"
}

# wait_for_content FILE EXPECTED: waits until FILE holds exactly EXPECTED (printf format).
wait_for_content() {
    local expected
    expected=$(printf "$2" | od -An -c)
    for _ in $(seq 100); do
        [ -f "$1" ] && [ "$(od -An -c <"$1")" = "$expected" ] && return 0
        sleep 0.1
    done
    [ -f "$1" ] || fail "$1 is missing; its folder holds: $(ls -A "$(dirname "$1")" 2>&1)"
    fail "$1 holds $(od -An -c <"$1"), expected $expected"
}

# start_orca: the screen reader Orca on the test's X server (start_x), with openbox (Orca follows
# the active window) and the accessibility bus of the test's session bus; its settings,
# speech-dispatcher's and the desktop's all in $WORK, speech through espeak-ng to ALSA's null
# device, in German. What it speaks is in $LOK_ORCA_LOG's "SPEECH OUTPUT" lines; Orca writes that
# debug log through a buffer it never flushes, and orca/sitecustomize.py makes it line-buffered.
start_orca() {
    local tool
    for tool in orca openbox speech-dispatcher; do
        command -v "$tool" >/dev/null || fail "$tool is not installed (./test.sh installs it)"
    done
    export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config"
    export XDG_DATA_HOME="$WORK/home/.local/share" XDG_CACHE_HOME="$WORK/home/.cache"
    export XDG_RUNTIME_DIR="$WORK/runtime"
    mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$WORK/orca"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'CONF'
DefaultModule espeak-ng
AudioOutputMethod "alsa"
AudioALSADevice "null"
LanguageDefault "de"
CONF
    export LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 LANGUAGE=de
    dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null || fail "no accessibility bus"
    openbox >"$WORK/openbox.log" 2>&1 &
    PIDS+=($!)
    gsettings set org.gnome.desktop.interface toolkit-accessibility true 2>/dev/null || true
    export LOK_ORCA_LOG="$WORK/orca.log"
    PYTHONPATH="$(dirname "${BASH_SOURCE[0]}")/orca${PYTHONPATH:+:$PYTHONPATH}" \
        orca -u "$WORK/orca" --debug-file="$LOK_ORCA_LOG" >"$WORK/orca.out" 2>&1 &
    PIDS+=($!)
    for _ in $(seq 200); do
        grep -q "SPEECH OUTPUT" "$LOK_ORCA_LOG" 2>/dev/null && return 0
        sleep 0.1
    done
    fail "Orca did not start: $(tail -5 "$WORK/orca.out")"
}
