#!/usr/bin/python3
"""The page on a slow processor: headless chromium under CDP CPU throttling
at 1x, 4x and 6x, printed, not judged. For each rate: the title screen drawn
after a cold navigation (a fresh profile each time) beside a blank page in
the same run, and how long each click or tap takes to reach its next frame
(Start, a turn, a pick and change of place, Next level, Quit, Try again).
A page's first Start does the most work and happens once per page, so it is
timed on as many fresh pages as there are cold runs (median and slowest),
beside a page that does nothing on a click but show as many plain boxes,
each with one character, as that Start puts on view: what the browser
itself takes to style, lay out and paint that much, with no script.
Needs the page (make web) and the test build's referee (make test).
Usage: bench/web/phone_bench.py [COLD-RUNS [RATE,RATE,...]]"""

import os
import statistics
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "web"))
os.environ.setdefault("VELMORA_WEBREF", str(ROOT / "build" / "release" / "tests" / "web" / "velmora_webref"))

from browser import Browser, page_path  # noqa: E402
from pagetest import Page  # noqa: E402
from page_bench import wait  # noqa: E402

RATES = (1, 4, 6)

# From a click's or a release's time stamp to the end of the main thread's
# work on the next frame: a task posted from the frame callback runs once
# style, layout and paint of that frame are done.
RECORD_FRAMES = """
(() => {
    window.__frames = [];
    const record = (e) => {
        const t0 = e.timeStamp;
        requestAnimationFrame(() => {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => window.__frames.push(performance.now() - t0);
            channel.port2.postMessage(0);
        });
    };
    addEventListener('click', record, true);
    addEventListener('pointerup', (e) => { if (e.pointerType !== 'mouse') record(e); }, true);
})();
"""

TITLE_DRAWN = """
const mark = performance.getEntriesByName('velmora-title')[0];
const paint = performance.getEntriesByName('first-contentful-paint')[0];
return mark && paint ? Math.max(mark.startTime, paint.startTime) : null;
"""
BLANK_DRAWN = """
const paint = performance.getEntriesByName('first-contentful-paint')[0];
return paint ? paint.startTime : null;
"""

# What a page's first Start puts on view: the elements in the client area
# drawn after it that were not drawn before.
MARK_DRAWN = """
window.__drawn = new Set([...document.querySelectorAll('#client *')].filter((e) => e.getClientRects().length));
"""
COUNT_NEWLY_DRAWN = """
return [...document.querySelectorAll('#client *')].filter((e) => e.getClientRects().length && !window.__drawn.has(e)).length;
"""


def plain_boxes(path, count):
    """A page whose one button shows `count` positioned boxes of one
    character each, in a face laid out once before, as the game's are."""
    boxes = "".join(f'<div style="left:{(i * 37) % 760}px;top:{(i * 53) % 540}px">{chr(65 + i % 26)}</div>'
                    for i in range(count))
    path.write_text(
        "<!DOCTYPE html><html lang=en><meta name=viewport content='width=device-width'><title>boxes</title>"
        "<style>body{margin:0;font:700 13px sans-serif} #boxes>div{position:absolute;width:25px;height:17px;"
        "display:flex;align-items:center;justify-content:center;background:#ff8000}"
        " #boxes[hidden]{display:none}</style>"
        "<span style='visibility:hidden'>ABCDEFGHIJKLMNOPQRSTUVWXYZ</span>"
        "<button id=go style='position:absolute;left:300px;top:500px;width:200px;height:30px'>Show</button>"
        f"<div id=boxes hidden>{boxes}</div>"
        "<script>go.onclick = () => { boxes.hidden = false; };</script></html>")
    return path.as_uri()


def time_plain_boxes(rate, runs, url):
    """The click on the plain page, on a fresh page each run (median)."""
    out = []
    for _ in range(runs):
        browser = Browser()
        try:
            browser.before_load(RECORD_FRAMES)
            browser.open(url)
            wait(browser, "return window.__frames && document.readyState === 'complete' ? true : null")
            browser.cdp("Emulation.setCPUThrottlingRate", rate=rate)
            browser.click_at(400, 515)
            out.append(wait(browser, "return window.__frames.length ? window.__frames[0] : null", timeout=30))
        finally:
            browser.close()
    return statistics.median(out)


def cold_start(rate, runs, blank):
    page_ms, blank_ms = [], []
    for _ in range(runs):
        for url, script, out in ((None, TITLE_DRAWN, page_ms), (blank.as_uri(), BLANK_DRAWN, blank_ms)):
            browser = Browser()
            try:
                browser.cdp("Emulation.setCPUThrottlingRate", rate=rate)
                browser.open(url)
                out.append(wait(browser, script, timeout=30))
            finally:
                browser.close()
    return statistics.median(page_ms), statistics.median(blank_ms)


class Timed:
    """A page at one throttling rate whose clicks or taps are timed."""

    def __init__(self, rate, phone):
        size = (844, 390, 3) if phone else (801, 582, 1)
        self.phone = phone
        self.page = Page(*size, fake_clock=False, mobile=phone)
        self.page.browser.before_load(RECORD_FRAMES)
        self.page.browser.driver.refresh()
        self.page.restart()
        self.page.browser.cdp("Emulation.setCPUThrottlingRate", rate=rate)

    def close(self):
        self.page.close()

    def press(self, name, at=None):
        page = self.page
        before = page.browser.js("return window.__frames.length")
        x, y = at or page.centre(name)
        if self.phone and name and page.slot[name] in page.flow:
            page.wait_fresh()
        if self.phone:
            page.browser.tap_at(x, y)
        else:
            page.browser.click_at(x, y)
        if name:
            page.after_click(name)
        wait(page.browser, f"return window.__frames.length > {before} ? true : null", timeout=30)
        # A tap's own click comes after its release, and is timed too: the
        # release is the one that acts, so it is the one reported.
        time.sleep(0.05)
        return page.browser.js(f"return window.__frames[{before}]")

    def session(self):
        page = self.page
        page.browser.js(MARK_DRAWN)
        out = {"Start": [self.press("Cmdstart")]}
        self.newly_drawn = page.browser.js(COUNT_NEWLY_DRAWN)
        page.model = page.referee.ask("model")
        out["turn"] = [self.press("Cmdm0") for _ in range(6)] + [self.press("Cmdv0") for _ in range(6)]
        out["pick, change place"] = [self.press("Cmds0"), self.press("Cmds1"), self.press("Cmds1"),
                                     self.press("Cmds0")]
        page.model = page.referee.ask("model")
        for name in page.solve():
            self.press(name)
        out["Next level"] = [self.press("Cmdnext")]
        out["Quit"] = [self.press("Cmdquit")]
        out["Try again"] = [self.press("Cmdtryagain")]
        return out

    def blank(self, url):
        """The same presses on a blank page: what the browser itself takes."""
        self.page.browser.open(url)
        wait(self.page.browser, "return window.__frames ? true : null", timeout=30)
        return [self.press(None, (40, 40)) for _ in range(8)]


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    rates = [float(r) for r in sys.argv[2].split(",")] if len(sys.argv) > 2 else RATES
    size = page_path().stat().st_size
    print(f"page file: {size} bytes ({size / 1024:.1f} KiB)")
    blank = Path(tempfile.mkdtemp(prefix="velmora-bench-")) / "blank.html"
    blank.write_text("<!DOCTYPE html><html lang=en><title>blank</title><p>blank</p></html>")
    blank_input = blank.with_name("input.html")
    blank_input.write_text("<!DOCTYPE html><html lang=en><meta name=viewport content='width=device-width'>"
                           "<title>blank</title><div style='height:100vh'></div></html>")
    for rate in rates:
        page_ms, blank_ms = cold_start(rate, runs, blank)
        print(f"CPU {rate:g}x: title screen drawn {page_ms:.0f} ms after a cold navigation (median of {runs}); "
              f"a blank page's first paint {blank_ms:.0f} ms")
        for phone in (False, True):
            timed = Timed(rate, phone)
            try:
                figures = timed.session()
                newly_drawn = timed.newly_drawn
                figures["on a blank page"] = timed.blank(blank_input.as_uri())
            finally:
                timed.close()
            for _ in range(runs - 1):
                timed = Timed(rate, phone)
                try:
                    figures["Start"].append(timed.press("Cmdstart"))
                finally:
                    timed.close()
            how = "tap at 844 x 390 @3" if phone else "click at 801 x 582"
            print(f"  {how}, to the next frame: " + "; ".join(
                f"{name} {max(ms):.1f} ms" + (f" (median {statistics.median(ms):.1f})" if len(ms) > 1 else "")
                for name, ms in figures.items()))
            if not phone:
                url = plain_boxes(blank.with_name(f"boxes-{newly_drawn}.html"), newly_drawn)
                print(f"  click on a page that only shows {newly_drawn} plain boxes, as many as the first Start "
                      f"draws: {time_plain_boxes(rate, runs, url):.1f} ms (median of {runs})")


if __name__ == "__main__":
    main()
