#!/usr/bin/env bash
# The web edition with a real screen reader: Orca over Chromium (not headless) in an X server of
# the test's own, the page walked by keyboard, judged by what Orca speaks: the fields' names, the
# move to the Ordnungsnummer, the result announced. orca.sh WEB_DIR
if [ -z "${LOK_OWN_ACCESSIBILITY_BUS:-}" ]; then
    export LOK_OWN_ACCESSIBILITY_BUS=1
    unset DBUS_SESSION_BUS_ADDRESS
fi
x11="$(cd "$(dirname "$0")/../x11" && pwd)"
source "$x11/lib.sh"
unset AT_SPI_BUS_ADDRESS
command -v chromium >/dev/null || fail "chromium is not installed (./test.sh installs it)"
start_x
start_orca
log="$LOK_ORCA_LOG"

port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
/usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$BIN" >/dev/null 2>&1 &
PIDS+=($!)
chromium --no-sandbox --force-renderer-accessibility --user-data-dir="$WORK/profile" --no-first-run \
    --no-default-browser-check --disable-gpu --lang=de-DE --window-size=1000,740 \
    "http://127.0.0.1:$port/" >"$WORK/chromium.log" 2>&1 &
PIDS+=($!)
win=$(xdotool search --sync --onlyvisible --class chromium | head -1)
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"

# spoken TEXT [SECONDS]: until Orca has said TEXT (a fixed string) since the last mark.
mark=0
spoken() {
    for _ in $(seq $((${2:-10} * 10))); do
        tail -n +"$mark" "$log" | grep "SPEECH OUTPUT" | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    echo "Orca said:" >&2
    tail -n +"$mark" "$log" | grep "SPEECH OUTPUT" | tail -20 >&2
    fail "Orca did not say \"$1\""
}
next() { mark=$(wc -l <"$log"); }

spoken "Baureihe" 20
next
xdotool type --delay 120 103
spoken "Ordnungsnummer"
next
xdotool type --delay 120 245
xdotool key Return
spoken "Ergebnis: 103 245-7"
# The next number typed at once, as at the lineside.
next
xdotool type --delay 120 218
spoken "Ordnungsnummer"
next
xdotool type --delay 120 001
xdotool key Return
spoken "Ergebnis: 218 001-6"
# A warning is read out whole, and OK brings the caret back: Enter on the empty fields.
sleep 1
next
xdotool key Return
spoken "Warnung \"\" ist keine gültige Zifferneingabe."
next
xdotool key Return
spoken "Baureihe"
echo "Orca said the fields, the move on, the result and the warning"
