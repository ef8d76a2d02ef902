#!/usr/bin/env bash
# The real program as a screen reader meets it, through AT-SPI: the result of a calculation told
# once with the field the focus comes back to, a status bar that keeps quiet between, and the
# about window's links as links that open with their action. Always on a session bus of its own
# (lib.sh starts one where there is none), never on a desktop's, where the user's own copy of the
# program may be running.
if [ -z "${LOK_OWN_ACCESSIBILITY_BUS:-}" ]; then
    export LOK_OWN_ACCESSIBILITY_BUS=1
    unset DBUS_SESSION_BUS_ADDRESS
fi
source "$(dirname "$0")/lib.sh"
# The desktop's accessibility bus, where a developer's session has one, is not this test's.
unset AT_SPI_BUS_ADDRESS
/usr/bin/python3 -c "import gi; gi.require_version('Atspi', '2.0')" 2>/dev/null ||
    fail "Python's AT-SPI bindings are missing (./test.sh installs gir1.2-atspi-2.0)"
start_x
install_opener

# The accessibility bus is started as a desktop starts it, before the program, which then joins.
dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null || fail "no accessibility bus"
dir="$WORK/Programm"
copy_program "$dir"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program "$dir"
win=$(wait_window "Loknumerator 1.1.0")
xdotool windowfocus --sync "$win"
/usr/bin/python3 "$(dirname "$0")/accessibility.py" "$win" || fail "see above"
wait_for_content "$WORK/opened" "https://github.com/loknumerator/loknumerator\n"
wait_for_content "$dir/Statistik.log" '103 245-7\r\n'
echo "1 passed, 0 failed"
