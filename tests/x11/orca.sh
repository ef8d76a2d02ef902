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
start_x
start_orca

dir="$WORK/Programm"
copy_program "$dir"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program "$dir"
win=$(wait_window "Loknumerator 1.1.0")
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
/usr/bin/python3 "$(dirname "$0")/orca.py" "$LOK_ORCA_LOG" || fail "see above"
wait_for_content "$dir/Statistik.log" '103 245-7\r\n218 001-6\r\n'
