"""Walks the running program by keyboard while Orca reads it, as a blind user does, and judges
each step by what Orca spoke (the SPEECH OUTPUT lines of its debug log).

Argument: Orca's debug log. Exits with 1 and says what was spoken instead on the first fault."""
import re
import subprocess
import sys
import time

LOG = sys.argv[1]
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)'(\{|$)")


def spoken():
    with open(LOG, encoding="utf-8", errors="replace") as log:
        return [m.group(1) for m in map(SPOKEN.search, log) if m]


def keys(*args):
    subprocess.run(["xdotool", *args], check=True)


# Orca's own commands are pressed with its modifier, Insert.
def orca_key(key, times=1):
    # Orca counts presses of one key within half a second as one double press: the key pressed
    # before must not count.
    time.sleep(1.0)
    presses = ["key", key]
    for _ in range(times - 1):
        presses += ["sleep", "0.15", "key", key]
    keys("keydown", "Insert", *presses, "keyup", "Insert")


def step(what, action, *expected, within=10.0, since=None):
    """Runs action, then waits until everything in expected has been spoken since (or since the
    utterance numbered since)."""
    before = len(spoken()) if since is None else since
    action()
    end = time.monotonic() + within
    while True:
        said = " | ".join(spoken()[before:])
        if all(e in said for e in expected):
            return
        if time.monotonic() > end:
            print("FAIL: %s: Orca said %r, not %r" % (what, said, list(expected)),
                  file=sys.stderr)
            sys.exit(1)
        time.sleep(0.1)


def typed(text):
    return lambda: keys("type", "--delay", "120", text)


def pressed(*names):
    return lambda: keys("key", "--delay", "200", *names)


# The window opens (it was started before this walk) with the focus in Baureihe.
step("the window opens", lambda: None, "Loknumerator 1.1.0", "Baureihe", since=0)

# The result of a calculation, by Enter in the second field and by Space on Berechnen, with
# the count the list now has.
step("103, then the move to the second field", typed("103"), "Ordnungsnummer")
step("245 and Enter", lambda: (typed("245")(), pressed("Return")()),
     "Ergebnis: 103 245-7, gespeichert. 1 gespeicherte Loknummer.")
step("218", typed("218"), "Ordnungsnummer")
step("001 and Tab to Berechnen", lambda: (typed("001")(), pressed("Tab")()), "Berechnen Druckknopf")
step("Space on Berechnen", pressed("space"),
     "Ergebnis: 218 001-6, gespeichert. 2 gespeicherte Loknummern.")
# Enter on Berechnen, for a number the list holds already.
step("103 again", typed("103"), "Ordnungsnummer")
step("245 and Tab to Berechnen", lambda: (typed("245")(), pressed("Tab")()), "Berechnen Druckknopf")
step("Enter on Berechnen", pressed("Return"),
     "Ergebnis: 103 245-7, gespeichert. 2 gespeicherte Loknummern.")

# Back through the buttons to "Info über..", then into the list.
for button in ("Google Suche Druckknopf", "Drucken Druckknopf", "Leeren Druckknopf",
               "Exportieren Druckknopf", "Liste mit 2 Einträgen", "Info über..  Druckknopf"):
    step("Shift+Tab to " + button, pressed("shift+Tab"), button)
step("Tab into the list", pressed("Tab"), "Liste mit 2 Einträgen", "103 245-7")
for key, entry in (("Down", "218 001-6"), ("Up", "103 245-7"), ("End", "218 001-6"),
                   ("Home", "103 245-7"), ("End", "218 001-6")):
    step(key + " in the list", pressed(key), entry)
step("Orca's where-am-I in the list", pressed("KP_Enter"), "218 001-6", "2 von 2")

# Orca's commands for the window's title and its status bar (in the list, where an Enter that a
# busy Orca lets through to the window does nothing).
step("Orca's title command", lambda: orca_key("KP_Enter"), "Loknumerator 1.1.0")
step("Orca's status bar command", lambda: orca_key("KP_Enter", 2),
     "Statusleiste", "2 gespeicherte Loknummern")

# The list's menu from the keyboard, and its first item.
step("Shift+F10 on the list", pressed("shift+F10"), "Kontextmenü")
step("Down in the menu", pressed("Down"), "Exportieren")
step("Escape from the menu", pressed("Escape"), "Liste")

# "Leeren", and its undo.
step("Tab to Exportieren", pressed("Tab"), "Exportieren Druckknopf")
step("Tab to Leeren", pressed("Tab"), "Leeren Druckknopf")
step("Space on Leeren", pressed("space"), "Liste geleert")
step("Ctrl+Z", pressed("ctrl+z"), "Leeren rückgängig: 2 gespeicherte Loknummern")

# The about window: its name and version with its texts.
for what in ("Exportieren Druckknopf", "Liste mit 2 Einträgen", "Info über..  Druckknopf"):
    step("Shift+Tab to " + what, pressed("shift+Tab"), what)
step("Space on Info über..", pressed("space"), "Über Dialog", "Loknumerator, Version 1.1.0",
     "Erstellt mit Qt")
step("Escape from the about window", pressed("Escape"), "Info über..  Druckknopf")

# A warning names the field it is about: Tab on to Baureihe, 103, Enter with Ordnungsnummer empty.
for what in ("Liste mit 2 Einträgen", "Exportieren Druckknopf", "Leeren Druckknopf",
             "Drucken Druckknopf", "Google Suche Druckknopf", "Baureihe"):
    step("Tab to " + what, pressed("Tab"), what)
step("103 into Baureihe", typed("103"), "Ordnungsnummer")
step("Enter with Ordnungsnummer empty", pressed("Return"), "ist keine gültige Zifferneingabe.",
     "Die Ordnungsnummer ist leer.")
step("OK on the warning", pressed("Return"), "Baureihe")
print("1 passed, 0 failed")
