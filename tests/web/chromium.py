"""The web edition's folder served on the loopback, and a headless Chromium driven through
chromedriver and selenium (Debian's), at a phone's size with touch or at a desktop's: shared by
the browser tests and the web edition's benchmark; and the tests' checks, which go on past a
failed one and are counted at the end."""
import contextlib
import http.server
import socket
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)


def equal(actual, expected, what):
    check(actual == expected, f"{what}: {actual!r}, expected {expected!r}")


def outcome():
    """How the checks went, said; the test's exit code."""
    if failures:
        print(f"{len(failures)} failed")
        return 1
    print("all passed")
    return 0


def wait_ready(d, timeout=10):
    WebDriverWait(d, timeout).until(lambda d: d.execute_script("return document.documentElement.dataset.ready === 'true'"))


def text(d, i):
    return d.execute_script("return document.getElementById(arguments[0]).textContent", i)


class Server:
    """The folder served on the loopback, as a web host serves it; stopped and started again on
    the same port for the offline test."""

    def __init__(self, folder, port=0):
        self.folder = folder
        with socket.socket() as s:
            s.bind(("127.0.0.1", port))
            self.port = s.getsockname()[1]
        self.httpd = None

    def start(self):
        folder = str(self.folder)

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *a, **k):
                super().__init__(*a, directory=folder, **k)

            def log_message(self, *a):
                pass  # the test's output is its own

        http.server.ThreadingHTTPServer.allow_reuse_address = True
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", self.port), Handler)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()

    @property
    def url(self):
        return f"http://127.0.0.1:{self.port}/"


@contextlib.contextmanager
def browser(phone, downloads):
    options = webdriver.ChromeOptions()
    for a in ("--headless=new", "--no-sandbox", "--disable-gpu", "--lang=de-DE",
              "--window-size=" + ("360,740" if phone else "1280,860")):
        options.add_argument(a)
    options.add_experimental_option("prefs", {"download.default_directory": str(downloads),
                                              "download.prompt_for_download": False,
                                              "intl.accept_languages": "de-DE,de"})
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                               {"behavior": "allow", "downloadPath": str(downloads)})
        if phone:
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                   {"width": 360, "height": 740, "deviceScaleFactor": 2, "mobile": True})
            driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        driver.phone = phone
        yield driver
    finally:
        driver.quit()
