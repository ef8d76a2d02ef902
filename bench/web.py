#!/usr/bin/python3
"""The web edition's budgets in a headless Chromium on the loopback: its first load compressed
(gzip -9 and brotli, as a web host sends it), the time from the start of the page to a usable
one (first visit and from the service worker's cache), one calculation with 10,000 numbers in
the list (up to the list drawn, and to the next frame), an import of 1,000,000 numbers; and the
photo reader: its download compressed, the time per photo in Chromium beside loknummer foto with
one reader on one core over the same photos (the photo fixtures and every tenth photo of the
benchmark's set, where ./bench.sh has made it), the memory the page's process takes at its peak
reading a photo of 12 megapixels.

web.py WEB_DIR LOKNUMMER [PHOTO...]"""
import gzip
import os
import re
import time
import shutil
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "web"))
from chromium import Server, browser  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

WEB_DIR, LOKNUMMER = Path(sys.argv[1]), Path(sys.argv[2])
PHOTOS = [Path(p).resolve() for p in sys.argv[3:]]
# The photo reader's files, fetched when the first photo is read: as the service worker names them.
READER = re.findall(r'"\./([^"]+)"', re.search(r"const READER = \[(.*?)\];", (WEB_DIR / "sw.js").read_text(), re.S).group(1))


def compressed(files):
    gz = sum(len(gzip.compress(f.read_bytes(), 9)) for f in files)
    br = None
    if shutil.which("brotli"):
        br = sum(len(subprocess.run(["brotli", "-c", "-q", "11", str(f)], capture_output=True, check=True).stdout)
                 for f in files)
    return gz, br


def reader_size():
    files = [WEB_DIR / f for f in READER]
    raw = sum(f.stat().st_size for f in files)
    gz, br = compressed(files)
    print(f"photo reader ({', '.join(READER)}): {raw / 1e6:.2f} MB, gzip -9 {gz / 1e6:.2f} MB"
          + (f", brotli {br / 1e6:.2f} MB" if br else "") + " (budget 4 MB compressed)")


def first_load_size():
    files = [f for f in WEB_DIR.rglob("*") if f.is_file() and f.name not in READER]
    raw = sum(f.stat().st_size for f in files)
    gz = sum(len(gzip.compress(f.read_bytes(), 9)) for f in files)
    gz, br = compressed(files)
    line = f"first load, every file of the edition but the photo reader ({len(files)}): {raw / 1000:.1f} kB, gzip -9 {gz / 1000:.1f} kB"
    if br:
        line += f", brotli {br / 1000:.1f} kB"
    print(line + " (budget 300 kB compressed)")


def usable(d):
    WebDriverWait(d, 10).until(lambda d: d.execute_script("return performance.getEntriesByName('usable').length > 0"))
    return d.execute_script("return performance.getEntriesByName('usable')[0].startTime")


def numbers_file(folder, count):
    out = subprocess.run([str(LOKNUMMER), "solve", "??? ???-?"], capture_output=True, check=True).stdout
    lines = out.splitlines()[:count]
    path = folder / f"{count}.log"
    path.write_bytes(b"".join(line + b"\r\n" for line in lines))
    return path


def import_file(d, path):
    d.execute_script("""
        const input = document.getElementById('importFile');
        window.importTimes = {};
        input.addEventListener('change', () => { window.importTimes.start = performance.now(); }, {capture: true, once: true});
        new MutationObserver((_, o) => { window.importTimes.shown = performance.now(); o.disconnect(); })
          .observe(document.getElementById('importSummary'), {childList: true, characterData: true, subtree: true});
        input.hidden = false;""")
    d.find_element(By.ID, "importFile").send_keys(str(path))
    d.execute_script("document.getElementById('importFile').hidden = true")
    WebDriverWait(d, 30).until(lambda d: d.execute_script("return window.importTimes.shown !== undefined"))
    t = d.execute_script("return window.importTimes")
    # Then until IndexedDB holds it: read back until its size is the file's.
    stored = d.execute_async_script("""
        const [size, done] = arguments;
        const poll = () => {
          const open = indexedDB.open('loknumerator');
          open.onsuccess = () => {
            const get = open.result.transaction('liste').objectStore('liste').get('Statistik.log');
            get.onsuccess = () => {
              open.result.close();
              if (get.result && get.result.content.length === size) done(performance.now());
              else setTimeout(poll, 5);
            };
          };
        };
        poll();""", path.stat().st_size)
    return t["shown"] - t["start"], stored - t["start"]


CALCULATE = """
    const done = arguments[arguments.length - 1];
    const [b, o] = arguments;
    document.getElementById('Edit1').value = b;
    document.getElementById('Edit2').value = o;
    const start = performance.now();
    document.getElementById('calculation').requestSubmit();
    const drawn = performance.now();
    requestAnimationFrame(() => setTimeout(() => done([drawn - start, performance.now() - start]), 0));"""


def renderer_peak():
    """The largest peak resident memory of Chromium's page processes (the page and its workers)."""
    peak = 0
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            cmdline = Path(f"/proc/{pid}/cmdline").read_bytes()
            if b"chrom" not in cmdline or b"--type=renderer" not in cmdline:
                continue
            status = Path(f"/proc/{pid}/status").read_text()
        except OSError:
            continue
        m = re.search(r"VmHWM:\s+(\d+) kB", status)
        peak = max(peak, int(m.group(1)) * 1024 if m else 0)
    return peak


def read_photos(d, photos):
    """The photos read in the page's dialog: the seconds until all are read."""
    start = time.monotonic()
    d.find_element(By.ID, "photoFiles").send_keys("\n".join(str(p) for p in photos))
    WebDriverWait(d, 3600, poll_frequency=0.05).until(lambda d: d.execute_script(
        "const p = document.getElementById('ProgressBar1'); return p.value === p.max"))
    seconds = time.monotonic() - start
    d.find_element(By.ID, "Button2F").click()
    return seconds


def photo_reader(server, folder):
    reader_size()
    if not PHOTOS:
        return
    cores = sorted(os.sched_getaffinity(0))
    core = str(cores[-1])
    start = time.monotonic()
    subprocess.run(["taskset", "-c", core, str(LOKNUMMER), "foto", "-j", "1", *map(str, PHOTOS)],
                   capture_output=True)
    linux = (time.monotonic() - start) / len(PHOTOS)
    with browser(False, folder) as d:
        d.get(server.url)
        usable(d)
        first = read_photos(d, PHOTOS[:1])
        chromium = read_photos(d, PHOTOS) / len(PHOTOS)
    print(f"photo reader over {len(PHOTOS)} photos: Chromium {chromium:.3f} s a photo, loknummer foto -j 1 on "
          f"one core {linux:.3f} s: {chromium / linux:.2f} times (budget 3 times); the first photo with the "
          f"reader's start {first:.2f} s")
    big = next((p for p in PHOTOS if p.name == "0102-far.jpg"), None)
    if big:
        with browser(False, folder) as d:
            d.get(server.url)
            usable(d)
            before = renderer_peak()
            read_photos(d, [big])
            after = renderer_peak()
        print(f"a photo of 12 megapixels ({big.name}): the page's process at most {after / 2**20:.0f} MB, "
              f"{before / 2**20:.0f} MB before it: {(after - before) / 2**20:.0f} MB more (budget 300 MB)")


def main():
    first_load_size()
    server = Server(WEB_DIR)
    server.start()
    try:
        with tempfile.TemporaryDirectory() as t:
            folder = Path(t)
            cold, warm = [], []
            for _ in range(3):
                with browser(False, folder) as d:
                    d.get(server.url)
                    cold.append(usable(d))
                    d.execute_async_script("navigator.serviceWorker.ready.then(() => arguments[0]())")
                    for _ in range(5):
                        d.refresh()
                        warm.append(usable(d))
            print(f"start to a usable page: first visit median {statistics.median(cold):.0f} ms "
                  f"(of {', '.join(f'{x:.0f}' for x in cold)}), from the cache median {statistics.median(warm):.0f} ms "
                  f"(max {max(warm):.0f}) (budget 1000 ms)")
            for phone in (True, False):
                with browser(phone, folder) as d:
                    d.get(server.url)
                    usable(d)
                    import_file(d, numbers_file(folder, 10_000))
                    runs = [d.execute_async_script(CALCULATE, f"{100 + i % 800:03d}", f"{(37 * i) % 1000:03d}")
                            for i in range(30)]
                    drawn = statistics.median(r[0] for r in runs)
                    frame = statistics.median(r[1] for r in runs)
                    size = "phone 360x740" if phone else "desktop"
                    print(f"{size}: one calculation with 10,000 numbers: median {drawn:.2f} ms to the list "
                          f"drawn (the first {runs[0][0]:.2f}, max {max(r[0] for r in runs):.2f}), {frame:.1f} ms "
                          f"to the next frame (budget 5 ms)")
                    d.execute_script("document.getElementById('Button3').click()")
                    times = []
                    big = numbers_file(folder, 1_000_000)
                    for _ in range(3):
                        d.execute_script("document.getElementById('Button3').click()")
                        times.append(import_file(d, big))
                    # A calculation with the million in the list (the list is stored after it).
                    runs = [d.execute_async_script(CALCULATE, "999", f"{i:03d}") for i in range(10)]
                    print(f"{size}: one calculation with 1,000,000 numbers: median "
                          f"{statistics.median(r[0] for r in runs):.2f} ms to the list drawn, "
                          f"{statistics.median(r[1] for r in runs):.1f} ms to the next frame")
                    shown = [t[0] for t in times]
                    stored = [t[1] for t in times]
                    print(f"{size}: import of 1,000,000 numbers into an empty list: median "
                          f"{statistics.median(shown):.0f} ms to the list shown (of {', '.join(f'{x:.0f}' for x in shown)}), "
                          f"{statistics.median(stored):.0f} ms to the list stored (budget 2000 ms)")
            photo_reader(server, folder)
    finally:
        server.stop()


if __name__ == "__main__":
    main()
