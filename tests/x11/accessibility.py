"""Reads the running program through AT-SPI, as a screen reader does, while xdotool types.

Argument: the X id of the main window, focused. Exits with 1 and says why on the first fault."""
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

WINDOW = sys.argv[1]
events = []


def fail(why):
    print("FAIL: " + why, file=sys.stderr)
    sys.exit(1)


def pump(seconds):
    """Lets the events that have come in reach the listener."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def on_event(event):
    try:
        source = event.source
        events.append((event.type, event.detail1, source.get_role(), source.get_name(),
                       source.get_description()))
    except GLib.Error:
        pass


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def program():
    """The program's application on the bus: the one with the main window."""
    for _ in range(100):
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is None:
                continue
            for j in range(app.get_child_count()):
                window = app.get_child_at_index(j)
                if window is not None and window.get_name() == "Loknumerator 1.1.0":
                    return app
        time.sleep(0.1)
    fail("the program is not on the accessibility bus")


def descendants(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield child
            yield from descendants(child)


def window_named(app, name):
    for _ in range(100):
        for i in range(app.get_child_count()):
            window = app.get_child_at_index(i)
            if window is not None and window.get_name() == name:
                return window
        time.sleep(0.1)
    fail("no window \"%s\" on the accessibility bus" % name)


app = program()
listener = Atspi.EventListener.new(on_event)
for kind in ("object:property-change:accessible-name",
             "object:property-change:accessible-description",
             "object:state-changed:focused"):
    listener.register(kind)
# The program learns of the listeners over the bus.
pump(1.0)

# Between calculations the window tells nothing: the clock ticks quietly.
events.clear()
pump(2.5)
told = [e for e in events if e[0] == "object:property-change:accessible-name"]
if told:
    fail("the idle window announced %s" % [(e[3]) for e in told])

# The result, once, with the field the focus comes back to.
events.clear()
xdotool("type", "--delay", "30", "103")
xdotool("type", "--delay", "30", "245")
xdotool("key", "Return")
pump(1.5)
xdotool("key", "Tab")
pump(0.5)
xdotool("key", "shift+Tab")
pump(1.0)
focused = [e for e in events if e[0] == "object:state-changed:focused" and e[1] == 1]
baureihe = [e for e in focused if e[2] == Atspi.Role.TEXT and e[3] == "Baureihe"]
if len(baureihe) != 2:
    fail("\"Baureihe\" was focused %d times, not twice: %s" % (len(baureihe), focused))
if baureihe[0][4] != "Ergebnis: 103 245-7, gespeichert. 1 gespeicherte Loknummer.":
    fail("\"Baureihe\" came back with the description %r" % baureihe[0][4])
if baureihe[1][4] != "":
    fail("the result was told again: %r" % baureihe[1][4])

# The about window's links: links, opened by their action.
xdotool("mousemove", "--window", WINDOW, "552", "16", "click", "1")
about = window_named(app, "Über")
links = {node.get_name(): node for node in descendants(about)
         if node.get_role() == Atspi.Role.LINK}
if sorted(links) != ["Lizenz: LICENSE.txt (MIT)", "Projektseite auf GitHub"]:
    fail("the about window's links are %s" % sorted(links))
page = links["Projektseite auf GitHub"]
actions = page.get_action_iface()
if actions is None:
    fail("the link has no actions")
names = [actions.get_action_name(i) for i in range(actions.get_n_actions())]
press = [i for i, name in enumerate(names) if name.lower() == "press"]
if not press:
    fail("the link's actions are %s" % names)
actions.do_action(press[0])
pump(0.5)
