#!/usr/bin/python3
"""The web edition in a real Chromium (headless, through chromedriver and selenium), at a phone's
size with touch and at a desktop's: the calculation, the window's warnings, the list, Leeren and
Rückgängig, export and import byte for byte, the tools against loknummer, offline, a million
numbers. Screenshots go to SHOTS.

browser.py WEB_DIR LOKNUMMER HISTORYUNION SHOTS"""
import base64
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from chromium import Server, browser, check, equal, outcome, text, wait_ready
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

WEB_DIR, LOKNUMMER, HISTORYUNION, SHOTS = (Path(a) for a in sys.argv[1:5])
SHOTS.mkdir(parents=True, exist_ok=True)
def by_id(d, i):
    return d.find_element(By.ID, i)


def focused(d):
    return d.execute_script("return document.activeElement && document.activeElement.id")


def list_entries(d):
    """The rows drawn in the list box, in order."""
    return d.execute_script("return [...document.querySelectorAll('#ListBox1 .row')].map(r => r.textContent)")


def all_entries(d):
    """Every entry of the list, scrolled through from top to bottom."""
    seen = []
    height = d.execute_script("return document.getElementById('ListBox1').scrollHeight")
    step = d.execute_script("return document.getElementById('ListBox1').clientHeight")
    for top in range(0, height + step, step):
        d.execute_script("const l = document.getElementById('ListBox1'); l.scrollTop = arguments[0];"
                         "l.dispatchEvent(new Event('scroll'))", top)
        seen += [e for e in list_entries(d) if e not in seen]
    return seen


def tap(d, i):
    """A tap on a control, scrolled into the middle of the screen as a thumb would bring it: at
    the phone's size a touch, at the desktop's a click."""
    d.execute_script("document.getElementById(arguments[0]).scrollIntoView({block: 'center'})", i)
    element = by_id(d, i)
    if not getattr(d, "phone", False):
        element.click()
        return
    actions = ActionBuilder(d, mouse=PointerInput(interaction.POINTER_TOUCH, "finger"))
    actions.pointer_action.move_to(element).pointer_down().pointer_up()
    actions.perform()


def type_number(d, baureihe, ordnungsnummer, submit=Keys.ENTER):
    by_id(d, "Edit1").send_keys(baureihe)
    d.switch_to.active_element.send_keys(ordnungsnummer)
    if submit is None:
        tap(d, "ButtonRECH")
    else:
        d.switch_to.active_element.send_keys(submit)


def message(d):
    """The open message box's title and text, closed with OK; None when none is open."""
    try:
        WebDriverWait(d, 3).until(lambda d: d.execute_script("return document.getElementById('messageBox').open"))
    except TimeoutException:
        return None
    said = (text(d, "messageTitle"), text(d, "messageText"))
    tap(d, "messageOk")
    return said


def wait_download(folder, name, timeout=10):
    path = folder / name
    end = time.time() + timeout
    while time.time() < end:
        if path.exists() and not list(folder.glob("*.crdownload")):
            return path.read_bytes()
        time.sleep(0.1)
    return None


def import_files(d, paths):
    d.execute_script("document.getElementById('importFile').hidden = false")
    by_id(d, "importFile").send_keys("\n".join(str(p) for p in paths))
    d.execute_script("document.getElementById('importFile').hidden = true")


def calculation(d, size):
    wait_ready(d)
    equal(focused(d), "Edit1", f"{size}: the caret after start")
    equal(by_id(d, "Edit1").get_attribute("inputmode"), "numeric", f"{size}: the numeric keyboard")
    by_id(d, "Edit1").send_keys("103")
    equal(focused(d), "Edit2", f"{size}: three digits move to the Ordnungsnummer")
    check("complete" in by_id(d, "Edit1").get_attribute("class"), f"{size}: a complete group turns green")
    d.switch_to.active_element.send_keys("245", Keys.ENTER)
    equal(text(d, "Label3"), "103 245-7", f"{size}: Enter calculates")
    equal(text(d, "workingEvn"), "EVN (Typ 91, Elektrolokomotive, wie für diese Baureihen üblich): 91 80 6103 245-7",
          f"{size}: the result's EVN")
    check(text(d, "workingText").startswith("Ziffer       1   0   3   2   4   5"), f"{size}: the result's working")
    equal(d.execute_script("return getComputedStyle(document.getElementById('Label3')).color"),
          "rgb(255, 255, 255)", f"{size}: the number in white")
    equal((by_id(d, "Edit1").get_attribute("value"), by_id(d, "Edit2").get_attribute("value"), focused(d)),
          ("", "", "Edit1"), f"{size}: the fields emptied, the caret back")
    type_number(d, "218", "001", submit=None)
    equal(text(d, "Label3"), "218 001-6", f"{size}: Berechnen calculates")
    type_number(d, "000", "005")
    type_number(d, "103", "245")
    equal(list_entries(d), ["000 005-9", "103 245-7", "218 001-6"], f"{size}: the list sorted, once each")
    equal(text(d, "StatusPanel3"), "3 gespeicherte Loknummern", f"{size}: the count")
    try:
        WebDriverWait(d, 2).until(lambda d: text(d, "announce") != "")
    except TimeoutException:
        pass
    equal((by_id(d, "announce").get_attribute("aria-live"), text(d, "announce")),
          ("polite", "Ergebnis: 103 245-7"), f"{size}: the result announced")
    wait_stored(d)
    d.refresh()
    wait_ready(d)
    equal(list_entries(d), ["000 005-9", "103 245-7", "218 001-6"], f"{size}: the list kept by the browser")


def stored_list(d):
    """The list's bytes as IndexedDB holds them."""
    return bytes(d.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const open = indexedDB.open('loknumerator');
        open.onsuccess = () => {
          const get = open.result.transaction('liste').objectStore('liste').get('Statistik.log');
          get.onsuccess = () => { done(Array.from(get.result ? get.result.content : [])); open.result.close(); };
        };"""))


def wait_stored(d):
    """Until the stored list is the one shown (a change is stored a moment after it is shown)."""
    try:
        WebDriverWait(d, 5).until(lambda d: stored_list(d).decode("utf-8", "replace").splitlines() == list_entries(d))
    except TimeoutException:
        pass


def two_tabs(d, size, server):
    """The page open twice (a tab and the installed app): a number computed in either is in both
    lists, and stays in the stored one."""
    first = d.current_window_handle
    d.switch_to.new_window("tab")
    d.get(server.url)
    wait_ready(d)
    type_number(d, "333", "444")
    computed = text(d, "Label3")
    d.switch_to.window(first)
    try:
        WebDriverWait(d, 5).until(lambda d: computed in list_entries(d))
    except TimeoutException:
        pass
    check(computed in list_entries(d), f"{size}: a number from the other tab shown")
    type_number(d, "555", "666")
    both = list_entries(d)
    d.switch_to.window(d.window_handles[-1])
    try:
        WebDriverWait(d, 5).until(lambda d: list_entries(d) == both)
    except TimeoutException:
        pass
    equal(list_entries(d), both, f"{size}: the other tab's list")
    wait_stored(d)
    d.close()
    d.switch_to.window(first)
    d.refresh()
    wait_ready(d)
    equal(list_entries(d), both, f"{size}: both tabs' numbers stored")
    tap(d, "Button3")
    wait_stored(d)
    d.refresh()
    wait_ready(d)
    for entry in ("000 005-9", "103 245-7", "218 001-6"):
        type_number(d, entry[:3], entry[4:7])
    wait_stored(d)


WARNINGS = [
    ("xyz", "245", '"xyz" ist keine gültige Zifferneingabe.', "Edit1"),
    ("103", "xyz", '"xyz" ist keine gültige Zifferneingabe.', "Edit1"),
    ("", "245", '"" ist keine gültige Zifferneingabe.', "Edit1"),
    ("12", "245", "Sie müssen die korrekte Loknummer eingeben, gegebenenfalls mit einer 0 am Beginn.", None),
    ("103", "$F", "Sie müssen die korrekte Loknummer eingeben, gegebenenfalls mit einer 0 am Beginn.", None),
    ("-12", "245", '"-12" ist keine gültige Zifferneingabe.', "Edit1"),
    ("103", "0x1", '"0x1" ist keine gültige Zifferneingabe.', "Edit1"),
    ("103", "12 ", '"12 " ist keine gültige Zifferneingabe.', "Edit1"),
]


def warnings(d, size):
    before = text(d, "StatusPanel3")
    for e1, e2, said, focus in WARNINGS:
        d.execute_script("document.getElementById('Edit1').value = arguments[0];"
                         "document.getElementById('Edit2').value = arguments[1];"
                         "document.getElementById('Edit2').focus()", e1, e2)
        d.switch_to.active_element.send_keys(Keys.ENTER)
        equal(message(d), ("Warnung", said), f"{size}: the warning for {e1!r} {e2!r}")
        if focus:
            try:
                WebDriverWait(d, 2).until(lambda d: focused(d) == focus)
            except TimeoutException:
                pass
            equal(focused(d), focus, f"{size}: the caret after the warning for {e1!r} {e2!r}")
    equal(text(d, "StatusPanel3"), before, f"{size}: nothing stored by a bad field")
    # After a warning the caret is in a field that takes typing at once.
    d.execute_script("document.getElementById('Edit1').value = '12'; document.getElementById('Edit2').value = '345'")
    d.switch_to.active_element.send_keys(Keys.ENTER)
    message(d)
    d.switch_to.active_element.send_keys("3")
    equal((by_id(d, "Edit1").get_attribute("value"), focused(d)), ("123", "Edit2"), f"{size}: typing after a warning")
    d.execute_script("document.getElementById('Edit1').value = ''; document.getElementById('Edit2').value = ''")


def clear_and_undo(d, size):
    entries = list_entries(d)
    tap(d, "Button3")
    equal((list_entries(d), text(d, "StatusPanel3")), ([], "keine gespeicherten Loknummern"), f"{size}: Leeren")
    check(by_id(d, "MenuItem6").is_displayed(), f"{size}: Rückgängig offered after Leeren")
    tap(d, "MenuItem6")
    equal(list_entries(d), entries, f"{size}: Rückgängig brings the list back")
    equal(text(d, "StatusPanel3"), f"Leeren rückgängig: {len(entries)} gespeicherte Loknummern", f"{size}: the count after Rückgängig")
    check(not by_id(d, "MenuItem6").is_displayed(), f"{size}: Rückgängig once")
    # Ctrl+Z outside the fields takes it back too.
    tap(d, "Button3")
    by_id(d, "ListBox1").click()
    d.switch_to.active_element.send_keys(Keys.CONTROL, "z")
    equal(list_entries(d), entries, f"{size}: Ctrl+Z takes Leeren back")


def list_actions(d, size):
    tap(d, "Button4")
    equal(message(d), ("Fehler", "Bitte Lok aus der Liste auswählen."), f"{size}: web search without a selection")
    d.execute_script("document.querySelector('#ListBox1 .row[data-index=\"1\"]').click()")
    d.execute_script("window.open = (url, target, features) => { window.opened = [url, target, features]; }")
    tap(d, "Button4")
    equal(d.execute_script("return window.opened"),
          ["https://www.google.com/search?q=103%20245-7", "_blank", "noopener,noreferrer"], f"{size}: the web search address")
    d.execute_script("navigator.clipboard.writeText = (t) => { window.copied = t; return Promise.resolve(); }")
    tap(d, "MenuItem5")
    equal(d.execute_script("return window.copied"), "103 245-7", f"{size}: Kopieren")
    # A number computed before the selected one leaves that one selected.
    type_number(d, "000", "001")
    equal(d.execute_script("return document.querySelector('#ListBox1 [aria-selected=true]')?.textContent"),
          "103 245-7", f"{size}: the selection kept by a calculation")
    tap(d, "Button3")
    for entry in ("000 005-9", "103 245-7", "218 001-6"):
        type_number(d, entry[:3], entry[4:7])


def export_import(d, size, folder):
    downloads = folder / "downloads"
    tap(d, "Button2")
    equal(wait_download(downloads, "Statistik.log"), b"000 005-9\r\n103 245-7\r\n218 001-6\r\n", f"{size}: Exportieren, CR LF")
    (downloads / "Statistik.log").unlink()
    files = {
        "ansi.log": b"\xd6lzug nach Hamburg\r\n103 245-7\r\nBR 218 \x96 Museum\r\n",
        "unicode.log": "\ufeff120 001-5\r\nGrüße aus Köln\r\n218 001-6\r\n".encode("utf-16-le"),
        "ohne-bom.log": "444 555-2\r\n218 001-6\r\n".encode("utf-16-be"),
        "richtung.log": "\u202e7-542 301\r\n".encode(),
        "handarbeit.log": b"999 999-6\n\n703 222-2\r\nzzz\r\r\n\xc3\x96lzug nach Hamburg\n000 005-9\n103 245-7\nnotiz\nNOTIZ",
    }
    paths = []
    for name, content in files.items():
        (folder / name).write_bytes(content)
        paths.append(folder / name)
    mine = folder / "mine.log"
    mine.write_bytes(b"000 005-9\r\n103 245-7\r\n218 001-6\r\n")
    import_files(d, paths)
    WebDriverWait(d, 10).until(lambda d: text(d, "importSummary") != "")
    summary = text(d, "importSummary")
    check('"ansi.log": 3 Einträge gelesen, davon 2 neu in der Liste.' in summary, f"{size}: the import's summary: {summary!r}")
    expected = subprocess.run([str(HISTORYUNION), str(mine), *map(str, paths)], check=True, capture_output=True).stdout
    tap(d, "Button2")
    exported = wait_download(downloads, "Statistik.log")
    equal(exported, expected, f"{size}: the merged list exported as the window writes the union")
    (downloads / "Statistik.log").unlink()
    check("<U+202E>7-542 301" in all_entries(d), f"{size}: a direction control shown as its code")
    check(exported is not None and all(b"\r\n" + line in b"\r\n" + exported for line in
                                       [b"\xd6lzug nach Hamburg", b"BR 218 \x96 Museum", "Grüße aus Köln".encode()]),
          f"{size}: hand-written lines kept byte for byte")


# The tools' answers and loknummer's, over a table of inputs.
TOOL_CASES = [
    ("check", "103 245-7"), ("check", "103 245-8"), ("check", "1032457"), ("check", "103 24"),
    ("check", "103 245-7\n\n  \r218 001-5\r\nabc\n\t\n91 80 6103 245-7 D-DB"),
    ("check", "91 80 6103 245-7"), ("check", "92 80 1103 245-4"), ("check", "abc"), ("check", "103 2x5-7"),
    ("evn", "103 245-7"), ("evn", "218 001-6"), ("evn", "95 80 0642 582-0"), ("evn", "103 245-8"),
    ("evn", "403 001-8"), ("evn", "91 80 6103 245-7"), ("evn", "91 81 6103 245-7"), ("evn", "103 245"),
    ("solve", "103 2?5-7"), ("solve", "103 245-?"), ("solve", "1?3 ?45-7"), ("solve", "abc"),
    ("explain", "103 245"), ("explain", "103 245-8"), ("explain", "91 80 6103 245-7"), ("explain", "x"),
    ("explain", "901 234-5"),
    ("find", "Heute 103 245-7 und 218 001-6 gesehen, am 20.06.2018\nTel. 0171-1032457, EVN 91 80 6103 245-7 D-DB"),
]


def tools(d, size):
    results = d.execute_async_script("""
        const done = arguments[arguments.length - 1];
        Promise.all([import('./loknumber.js'), import('./tools.js')]).then(async ([m, t]) => {
          const model = await m.default();
          done(arguments[0].map(([c, input]) => t.answer(model, c, input, 0)));
        }).catch((e) => done(String(e)));""", TOOL_CASES)
    check(isinstance(results, list), f"{size}: the tools answer: {results!r}")
    if not isinstance(results, list):
        return
    for (command, given), got in zip(TOOL_CASES, results):
        # Texts of lines through standard input, as they would come from a file.
        piped = command in ("check", "find")
        args = [str(LOKNUMMER), command] + (["-"] if piped else [given])
        run = subprocess.run(args, input=given if piped else None, capture_output=True, text=True,
                             env={**os.environ, "LANG": "de_DE.UTF-8", "LC_ALL": "de_DE.UTF-8"})
        equal(got["out"], run.stdout, f"{size}: loknummer {command} {given!r}, standard output")
        if command in ("evn", "explain") or (command == "solve" and run.stdout == ""):
            messages = "".join(l.removeprefix("loknummer: ") + "\n" for l in run.stderr.splitlines())
            equal(got["err"], messages, f"{size}: loknummer {command} {given!r}, its messages")
    # The page's own form gives the same.
    d.execute_script("document.getElementById('tools').scrollIntoView()")
    by_id(d, "toolInput").send_keys("103 245-8")
    tap(d, "toolRun")
    run = subprocess.run([str(LOKNUMMER), "check", "103 245-8"], capture_output=True, text=True)
    equal(text(d, "toolOutput"), run.stdout, f"{size}: the page's tool form")


def offline(d, size, server):
    d.execute_async_script("""const done = arguments[arguments.length - 1];
        navigator.serviceWorker.ready.then(() => done(true));""")
    WebDriverWait(d, 10).until(lambda d: d.execute_script("return !!navigator.serviceWorker.controller"))
    server.stop()
    try:
        d.refresh()
        wait_ready(d)
        type_number(d, "120", "001")
        equal(text(d, "Label3"), "120 001-3", f"{size}: calculating offline")
        check("120 001-3" in list_entries(d) or int(text(d, "StatusPanel3").split()[0]) > 3,
              f"{size}: the list offline")
    finally:
        server.start()


def million(d, size, folder):
    big = folder / "million.log"
    if not big.exists():
        out = subprocess.run([str(LOKNUMMER), "solve", "??? ???-?"], capture_output=True, check=True).stdout
        big.write_bytes(out.replace(b"\n", b"\r\n"))
    tap(d, "Button3")
    start = time.time()
    import_files(d, [big])
    WebDriverWait(d, 30).until(lambda d: "1000000" in text(d, "StatusPanel3"))
    print(f"{size}: a million numbers imported in {time.time() - start:.2f} s", flush=True)
    equal(text(d, "StatusPanel3"), "1000000 gespeicherte Loknummern", f"{size}: the count of a million")
    rows = d.execute_script("return document.querySelectorAll('#ListBox1 .row').length")
    check(0 < rows < 60, f"{size}: only the rows in sight are drawn ({rows})")
    equal(list_entries(d)[0], "000 000-0", f"{size}: the first of a million")
    d.execute_script("const l = document.getElementById('ListBox1'); l.scrollTop = l.scrollHeight; l.dispatchEvent(new Event('scroll'))")
    time.sleep(0.2)
    check("999 999-6" in list_entries(d), f"{size}: scrolled to the end: {list_entries(d)[-3:]}")
    d.execute_script("const l = document.getElementById('ListBox1'); l.scrollTop = l.scrollHeight / 2; l.dispatchEvent(new Event('scroll'))")
    time.sleep(0.2)
    middle = list_entries(d)
    check(middle and "400 000" <= middle[0] <= "600 000", f"{size}: scrolled to the middle: {middle[:2]}")
    by_id(d, "ListBox1").send_keys(Keys.END)
    equal(d.execute_script("return document.querySelector('#ListBox1 [aria-selected=true]')?.textContent"),
          "999 999-6", f"{size}: End selects the last")
    tap(d, "Button3")


def bad_import(d, size, folder):
    """A file no list can be is refused with a clear message, and the list stays as it was."""
    before = (list_entries(d), text(d, "StatusPanel3"))
    huge = folder / "Video.log"
    with open(huge, "wb") as f:
        f.truncate(65_000_000)
    import_files(d, [huge])
    equal(message(d), ("Fehler", '"Video.log" ist 65 MB groß, eine Liste der Loknummern höchstens 64 MB; '
                                 "sie wird nicht übernommen. An der Liste ist nichts geändert."),
          f"{size}: a file too large to be a list")
    equal((list_entries(d), text(d, "StatusPanel3")), before, f"{size}: the list after a refused import")


def printed(d, size):
    """Drucken: the list alone, every entry on its line."""
    pdf = base64.b64decode(d.execute_cdp_cmd("Page.printToPDF", {})["data"])
    words = subprocess.run(["pdftotext", "-layout", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()
    equal([l.strip() for l in words.splitlines() if l.strip()], list_entries(d), f"{size}: the printed list")


def installable(d, size):
    """What Chromium checks before it offers to install the page, and the names a screen reader
    hears."""
    errors = d.execute_cdp_cmd("Page.getInstallabilityErrors", {}).get("installabilityErrors", [])
    equal(errors, [], f"{size}: installable")
    manifest = d.execute_cdp_cmd("Page.getAppManifest", {})
    equal(manifest.get("errors", []), [], f"{size}: the manifest")
    tree = d.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
    named = {(n.get("role", {}).get("value"), n.get("name", {}).get("value")) for n in tree}
    for role, name in [("textbox", "Baureihe"), ("textbox", "Ordnungsnummer"), ("button", "Berechnen"),
                       ("listbox", "Komplett berechnete Loknummern:"), ("button", "Exportieren"),
                       ("button", "Importieren"), ("button", "Leeren"), ("button", "Google Suche"),
                       ("button", "Kopieren"), ("button", "Drucken"), ("option", "103 245-7")]:
        check((role, name) in named, f"{size}: a {role} named {name!r} for screen readers")
    unnamed = [n.get("role", {}).get("value") for n in tree
               if n.get("role", {}).get("value") in ("button", "textbox", "combobox", "listbox")
               and not n.get("name", {}).get("value") and not n.get("ignored")]
    equal(unnamed, [], f"{size}: controls without a name")


def update(size):
    """A new version on the server: fetched beside the page, said, and taken on the next start."""
    with tempfile.TemporaryDirectory() as t:
        folder = Path(t) / "web"
        shutil.copytree(WEB_DIR, folder)
        server = Server(folder)
        server.start()
        try:
            with browser(size == "phone", Path(t)) as d:
                d.get(server.url)
                wait_ready(d)
                d.execute_async_script("navigator.serviceWorker.ready.then(() => arguments[0]())")
                WebDriverWait(d, 10).until(lambda d: d.execute_script("return !!navigator.serviceWorker.controller"))
                style = folder / "style.css"
                style.write_text(style.read_text() + "\n/* neu */\n")
                sw = folder / "sw.js"
                sw.write_text(sw.read_text().replace('const CACHE = "loknumerator-', 'const CACHE = "loknumerator-neu-'))
                d.refresh()
                wait_ready(d)
                try:
                    WebDriverWait(d, 10).until(lambda d: text(d, "notice") != "")
                except TimeoutException:
                    pass
                equal(text(d, "notice"), "Eine neue Version von Loknumerator ist geladen; sie gilt ab dem nächsten Start.",
                      f"{size}: an update said")
                server.stop()
                d.refresh()
                wait_ready(d)
                css = d.execute_async_script("fetch('style.css').then(r => r.text()).then(arguments[0])")
                check(css.endswith("/* neu */\n"), f"{size}: the update taken on the next start, offline too")
                equal(text(d, "notice"), "", f"{size}: the update said once")
                server.start()
        finally:
            server.stop()


def no_storage(size, server):
    """A browser that keeps nothing: the page says so and calculates all the same."""
    with tempfile.TemporaryDirectory() as t:
        with browser(size == "phone", Path(t)) as d:
            d.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source":
                "indexedDB.open = () => { throw new DOMException('Der Zugriff wurde verweigert.', 'SecurityError'); };"})
            d.get(server.url)
            wait_ready(d)
            equal(message(d), ("Fehler", "Dieser Browser speichert die Liste nicht (Der Zugriff wurde verweigert.); "
                                         "sie gilt nur, solange die Seite offen ist. Mit Exportieren bleibt sie erhalten."),
                  f"{size}: a browser without storage")
            type_number(d, "103", "245")
            equal((text(d, "Label3"), list_entries(d)), ("103 245-7", ["103 245-7"]), f"{size}: calculating without storage")


def screenshots(d, size):
    type_number(d, "103", "245")
    for scheme in ("light", "dark"):
        d.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [{"name": "prefers-color-scheme", "value": scheme}]})
        d.execute_script("window.scrollTo(0, 0)")
        time.sleep(0.2)
        d.save_screenshot(str(SHOTS / f"{size}-{scheme}.png"))
    d.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})


def no_foreign_requests(d, size):
    foreign = d.execute_script(
        "return performance.getEntriesByType('resource').map(e => e.name).filter(u => !u.startsWith(location.origin))")
    equal(foreign, [], f"{size}: no request leaves the page")
    csp = [l["message"] for l in d.get_log("browser") if "Content Security Policy" in l["message"]]
    equal(csp, [], f"{size}: nothing the Content-Security-Policy refused")


def main():
    server = Server(WEB_DIR)
    server.start()
    try:
        for size, phone in (("phone", True), ("desktop", False)):
            with tempfile.TemporaryDirectory() as t:
                folder = Path(t)
                (folder / "downloads").mkdir()
                with browser(phone, folder / "downloads") as d:
                    d.get(server.url)
                    calculation(d, size)
                    two_tabs(d, size, server)
                    warnings(d, size)
                    clear_and_undo(d, size)
                    list_actions(d, size)
                    installable(d, size)
                    printed(d, size)
                    screenshots(d, size)
                    export_import(d, size, folder)
                    bad_import(d, size, folder)
                    tools(d, size)
                    no_foreign_requests(d, size)
                    offline(d, size, server)
                    million(d, size, folder)
            update(size)
            no_storage(size, server)
    finally:
        server.stop()
    return outcome()


if __name__ == "__main__":
    sys.exit(main())
