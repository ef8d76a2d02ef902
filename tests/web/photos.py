#!/usr/bin/python3
"""The web edition's photo reader in a real Chromium (headless): every photo fixture read in the
browser against `loknummer foto` on the same files, a photo taken through the camera's file input
at a phone's size, the dialog's ticks and "Übernehmen" storing exactly the numbers ticked,
"Abbrechen" storing none, a photo without a number and a file that is none each with their row,
a photo of 48 megapixels scaled down rather than refused, one stored sideways with an Exif
orientation tag read upright, the reader fetched only when first
used and working offline after that.

photos.py WEB_DIR LOKNUMMER PHOTOS SHOTS"""
import subprocess
import sys
import tempfile
from pathlib import Path

from chromium import Server, browser, check, equal, outcome, text, wait_ready
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

WEB_DIR, LOKNUMMER, PHOTOS, SHOTS = (Path(a) for a in sys.argv[1:5])
SHOTS.mkdir(parents=True, exist_ok=True)
READER_FILES = ("photoworker.js", "lokfoto.js", "lokfoto.wasm", "eng.traineddata")

# Where the browser's recogniser reads otherwise than loknummer foto on Linux. Both are the same
# code; Tesseract is not: Debian's own library on Linux, and for the browser (as for Windows) the
# one built from Debian's source with generic code, whose confidences differ by a point here and
# there. The Windows program reads these photos exactly as the browser does. Each is given whole,
# so that any other change shows.
OTHERWISE = {
    "images/0000-wrong.jpg": ["283 311-0\tunsicher: Kontrollziffer falsch, vielleicht 282 311-0"],
    "images/0003-wrong.jpg": ["272 572-0\tunsicher: Kontrollziffer falsch, vielleicht 271 572-0"],
    "taken/0000-mast.jpg": ["92 80 1228 845-4\tunsicher: eine Ziffer verdeckt, vielleicht 92 80 1228 845-4"],
    "taken/0006-logo.jpg": [],
    "taken/0102-small.jpg": ["129 615-1\tunsicher: undeutlich, vielleicht 129 615-1"],
}


def choose(d, input_id, paths):
    d.find_element(By.ID, input_id).send_keys("\n".join(str(p) for p in paths))


def wait_read(d, timeout=600):
    """Until every photo chosen is read; the dialog's status line then."""
    WebDriverWait(d, timeout).until(lambda d: d.execute_script(
        "const p = document.getElementById('ProgressBar1'); return p.value === p.max"))
    return text(d, "Label2F")


def rows(d):
    return d.execute_script("""return [...document.querySelectorAll('#ListView1 li')].map(li => ({
        text: li.innerText.split('\\n'), number: li.dataset.number ?? null, verdict: li.dataset.verdict ?? null,
        box: li.querySelector('input') ? li.querySelector('input').checked : null,
        crop: [li.querySelector('canvas').width, li.querySelector('canvas').height]}))""")


def stored(d):
    return d.execute_script("return [...document.querySelectorAll('#ListBox1 .row')].map(r => r.textContent)")


def fetched(d):
    return d.execute_script("return performance.getEntriesByType('resource').map(e => new URL(e.name).pathname.slice(1))")


def every_fixture(d):
    photos = sorted(p for sub in ("images", "taken") for p in (PHOTOS / sub).iterdir()
                    if p.suffix in (".jpg", ".png"))
    cli = subprocess.run([str(LOKNUMMER), "foto", *map(str, photos)], capture_output=True, text=True)
    linux = {p.relative_to(PHOTOS).as_posix(): [] for p in photos}
    for line in cli.stdout.splitlines():
        path, number, verdict = line.split("\t")
        if number != "-":
            linux[Path(path).relative_to(PHOTOS).as_posix()].append(f"{number}\t{verdict}")
    choose(d, "photoFiles", photos)
    status = wait_read(d)
    web = {name: [] for name in linux}
    by_name = {p.name: p.relative_to(PHOTOS).as_posix() for p in photos}
    for r in rows(d):
        if r["number"] is not None:
            web[by_name[r["text"][-1]]].append(f"{r['number']}\t{r['verdict']}")
    for name in linux:
        expected = OTHERWISE.get(name, linux[name])
        equal(sorted(web[name]), sorted(expected), f"{name} in the browser")
    sure = sum(v.endswith("\tsicher") for reads in web.values() for v in reads)
    check(status.startswith(f"{len(photos)} von {len(photos)} Fotos gelesen: {sure} sicher"), f"the status: {status}")
    d.save_screenshot(str(SHOTS / "photos-desktop.png"))
    d.find_element(By.ID, "Button2F").click()


def ticks_and_taking(d, folder):
    """At a phone's size, through the camera's input: the sure ones ticked, an EVN ticked as its
    DB number, a wrong check digit unticked; what is ticked, and only that, stored, calculated as
    typed (the misread check digit not taken)."""
    before = stored(d)
    choose(d, "cameraFile", [PHOTOS / "images/0000-clear.jpg"])
    wait_read(d)
    choose_more = [PHOTOS / "images/0001-clear.jpg", PHOTOS / "images/0000-wrong.jpg",
                   PHOTOS / "images/no-number.png", folder / "kaputt.jpg"]
    d.find_element(By.ID, "Button2F").click()
    choose(d, "photoFiles", choose_more)
    status = wait_read(d)
    r = rows(d)
    equal([x["text"][0] for x in r],
          ["91 80 6139 696-9 (139 696-9)", "283 311-0", "keine Nummer gefunden",
           "kaputt.jpg kann nicht gelesen werden: kein Foto in einem Format, das der Browser liest, oder beschädigt"],
          "the rows")
    equal([x["box"] for x in r], [True, False, None, None], "ticked where sure")
    check(all(x["crop"][1] > 1 for x in r[:3]), f"each read photo's crop: {[x['crop'] for x in r]}")
    equal(status, "3 von 4 Fotos gelesen: 1 sicher, 1 unsicher", "the status")
    d.save_screenshot(str(SHOTS / "photos-phone.png"))
    # The EVN unticked, the wrong one ticked: the wrong one alone is stored, calculated.
    boxes = d.find_elements(By.CSS_SELECTOR, "#ListView1 input[type=checkbox]")
    boxes[0].click()
    boxes[1].click()
    d.find_element(By.ID, "Button1F").click()
    WebDriverWait(d, 10).until(lambda d: "283 311-9" in stored(d))
    equal(sorted(set(stored(d)) - set(before)), ["283 311-9"], "exactly the ticked number stored")
    equal(d.execute_script("return document.getElementById('TForm3').open"), False, "the dialog closed")
    WebDriverWait(d, 5).until(lambda d: "aus Fotos gespeichert" in text(d, "announce"))
    equal(text(d, "announce"), f"283 311-9 aus Fotos gespeichert. {text(d, 'StatusPanel3')}.", "what is said")
    # Abbrechen: the sure ones ticked, none stored.
    before = stored(d)
    choose(d, "photoFiles", [PHOTOS / "taken/0000-closeup.jpg"])
    wait_read(d)
    d.find_element(By.ID, "Button2F").click()
    equal(stored(d), before, "Abbrechen stores nothing")


def large_photo(d, folder):
    """A photo of 48 megapixels: scaled down as the desktop program decodes it, and read."""
    big = folder / "gross.jpg"
    subprocess.run(["convert", str(PHOTOS / "taken/0102-far.jpg"), "-resize", "8000x6000", "-quality", "90", str(big)], check=True)
    choose(d, "photoFiles", [big])
    wait_read(d)
    equal([(x["number"], x["verdict"]) for x in rows(d)], [("129 615-1", "sicher")], "a photo of 48 megapixels")
    d.find_element(By.ID, "Button2F").click()


def orientation_tag(d, folder):
    """A phone held upright stores its photo sideways, with an Exif tag that says how to turn it
    (orientation 6: a quarter clockwise): read upright, its crop as wide as a number's row."""
    sideways = subprocess.run(["convert", str(PHOTOS / "images/0002-clear.jpg"), "-rotate", "-90", "jpg:-"],
                              capture_output=True, check=True).stdout
    exif = (b"\xff\xe1\x00\x22Exif\x00\x00MM\x00\x2a\x00\x00\x00\x08"
            b"\x00\x01\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00\x00\x00\x00\x00")
    path = folder / "IMG_0001.JPG"
    path.write_bytes(sideways[:2] + exif + sideways[2:])
    choose(d, "photoFiles", [path])
    wait_read(d)
    r = rows(d)
    equal([(x["number"], x["verdict"]) for x in r], [("163 779-2", "sicher")], "a photo with an orientation tag")
    check(r and r[0]["crop"][0] > 2 * r[0]["crop"][1], f"its crop upright: {r and r[0]['crop']}")
    d.find_element(By.ID, "Button2F").click()


def offline_after_first_use(d, server):
    d.execute_async_script("""const done = arguments[arguments.length - 1];
        navigator.serviceWorker.ready.then(() => done(true));""")
    WebDriverWait(d, 10).until(lambda d: d.execute_script("return !!navigator.serviceWorker.controller"))
    d.refresh()
    wait_ready(d)
    equal([f for f in fetched(d) if f in READER_FILES], [], "the reader not fetched with the page")
    choose(d, "photoFiles", [PHOTOS / "images/0002-clear.jpg"])
    wait_read(d)
    d.find_element(By.ID, "Button2F").click()
    server.stop()
    try:
        d.refresh()
        wait_ready(d)
        choose(d, "photoFiles", [PHOTOS / "images/0003-clear.jpg"])
        wait_read(d, 60)
        equal([x["number"] for x in rows(d)], ["92 80 1272 572-9"], "a photo read offline")
    finally:
        server.start()


def main():
    server = Server(WEB_DIR)
    server.start()
    try:
        with tempfile.TemporaryDirectory() as t:
            folder = Path(t)
            (folder / "kaputt.jpg").write_bytes(b"kein Foto\n")
            with browser(False, folder) as d:
                d.get(server.url)
                wait_ready(d)
                equal([f for f in fetched(d) if f in READER_FILES], [], "the first load without the reader")
                every_fixture(d)
                large_photo(d, folder)
                orientation_tag(d, folder)
            with browser(True, folder) as d:
                d.get(server.url)
                wait_ready(d)
                ticks_and_taking(d, folder)
                offline_after_first_use(d, server)
    finally:
        server.stop()
    return outcome()


if __name__ == "__main__":
    sys.exit(main())
