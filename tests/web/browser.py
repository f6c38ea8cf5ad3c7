"""Debian's chromium, headless, driven through selenium and its DevTools
protocol commands: start-up, a page opened with the clock under the test's
hand, clicks and taps at a point, and reads of what the page shows. Shared
by the page tests and the page benchmark."""

import os
import shutil
import tempfile
import time
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent


def page_path():
    """The one page file: VELMORA_PAGE, else build/web/velmora.html."""
    path = Path(os.environ.get("VELMORA_PAGE", ROOT / "build" / "web" / "velmora.html")).resolve()
    if not path.is_file():
        raise SystemExit(f"no page at {path}: run make web")
    return path


def find_chromium():
    for name in (os.environ.get("VELMORA_CHROMIUM"), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    raise SystemExit("no chromium on PATH (scripts/install-deps.sh test installs it)")


class Browser:
    """One headless chromium with a fresh profile, closed by close()."""

    def __init__(self, width=801, height=582, scale=1, logging=False, mobile=False):
        self.profile = tempfile.mkdtemp(prefix="velmora-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = find_chromium()
        for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--disable-features=Translate,MediaRouter", "--hide-scrollbars",
                     "--font-render-hinting=none", f"--user-data-dir={self.profile}"):
            options.add_argument(flag)
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        if logging:
            options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
        driver = shutil.which("chromedriver") or "/usr/bin/chromedriver"
        self.driver = webdriver.Chrome(service=Service(driver), options=options)
        self.resize(width, height, scale, mobile)

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def cdp(self, command, **params):
        return self.driver.execute_cdp_cmd(command, params)

    def resize(self, width, height, scale=1, mobile=False):
        self.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height,
                 deviceScaleFactor=scale, mobile=mobile)
        self.cdp("Emulation.setTouchEmulationEnabled", enabled=mobile, maxTouchPoints=5 if mobile else 1)

    def click_at(self, x, y):
        """A left mouse button pressed and released at (x, y), CSS pixels."""
        for kind in ("mousePressed", "mouseReleased"):
            self.cdp("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def tap_at(self, x, y):
        """A finger down and up at (x, y), CSS pixels."""
        self.cdp("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        self.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def press_release_at(self, x, y, hold=0.1, pointer="mouse"):
        """A left button, or a pen's tip (pointer "pen"), pressed at (x, y),
        CSS pixels, and released `hold` seconds later, as a hand does: sent
        back to back, the press's own frame would be timed with the release."""
        for kind in ("mousePressed", "mouseReleased"):
            self.cdp("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1,
                     pointerType=pointer)
            if kind == "mousePressed":
                time.sleep(hold)

    def tap_gesture_at(self, x, y, hold_ms=100):
        """A finger's tap as the browser's own gesture synthesizer makes it.
        It sends the lift on its next frame tick, stamped with the time it was
        due, so up to a frame passes between the stamp and its delivery."""
        self.cdp("Input.synthesizeTapGesture", x=x, y=y, duration=hold_ms, gestureSourceType="touch")

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def before_load(self, source):
        """Runs `source` in every document before the page's own scripts."""
        self.cdp("Page.addScriptToEvaluateOnNewDocument", source=source)

    def open(self, url=None):
        self.driver.get(url or page_path().as_uri())

    def screenshot(self, path):
        Path(path).write_bytes(self.driver.get_screenshot_as_png())
