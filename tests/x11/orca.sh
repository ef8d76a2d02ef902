#!/usr/bin/env bash
# The real program with a real screen reader, Orca, walked by keyboard alone as a blind user walks
# it, judged by what Orca speaks. Orca's speech goes through speech-dispatcher and espeak-ng to
# ALSA's null device; what it says is read from its debug log. On a session bus, an accessibility
# bus and an X server of the test's own, with a window manager (Orca follows the active window).
if [ -z "${LOK_OWN_ACCESSIBILITY_BUS:-}" ]; then
    export LOK_OWN_ACCESSIBILITY_BUS=1
    unset DBUS_SESSION_BUS_ADDRESS
fi
source "$(dirname "$0")/lib.sh"
unset AT_SPI_BUS_ADDRESS
for tool in orca openbox speech-dispatcher; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (./test.sh installs it)"
done
start_x

# Orca's settings, speech-dispatcher's and the desktop's, all in the test's folder.
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
export XDG_CACHE_HOME="$WORK/home/.cache" XDG_RUNTIME_DIR="$WORK/runtime"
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

# Orca writes its debug log through a buffer that it never flushes; sitecustomize.py makes that one
# file line-buffered, so that each line is there as it is spoken.
export LOK_ORCA_LOG="$WORK/orca.log"
PYTHONPATH="$(dirname "$0")/orca${PYTHONPATH:+:$PYTHONPATH}" \
    orca -u "$WORK/orca" --debug-file="$LOK_ORCA_LOG" >"$WORK/orca.out" 2>&1 &
PIDS+=($!)
for _ in $(seq 200); do
    grep -q "SPEECH OUTPUT" "$LOK_ORCA_LOG" 2>/dev/null && break
    sleep 0.1
done
grep -q "SPEECH OUTPUT" "$LOK_ORCA_LOG" 2>/dev/null || fail "Orca did not start: $(tail -5 "$WORK/orca.out")"

dir="$WORK/Programm"
copy_program "$dir"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program "$dir"
win=$(wait_window "Loknumerator 1.1.0")
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
/usr/bin/python3 "$(dirname "$0")/orca.py" "$LOK_ORCA_LOG" || fail "see above"
wait_for_content "$dir/Statistik.log" '103 245-7\r\n218 001-6\r\n'
