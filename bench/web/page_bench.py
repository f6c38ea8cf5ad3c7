#!/usr/bin/python3
"""Figures of the browser page in headless chromium, printed, not judged:
start-up beside a blank page, a turn at level 19, what runs while idle, the
file's size and the JS heap after a whole game. Needs the page (make web)
and the test build's referee (make test builds build/release/tests/web).
Usage: bench/web/page_bench.py [RUNS]"""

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

# Counts every timer and frame callback the page runs, on the real clock.
COUNT_CALLBACKS = """
(() => {
    const counts = { callbacks: 0 };
    const wrap = (name) => {
        const real = window[name].bind(window);
        window[name] = (fn, ...rest) => real((...a) => { counts.callbacks += 1; return fn(...a); }, ...rest);
    };
    ['setTimeout', 'setInterval', 'requestAnimationFrame', 'requestIdleCallback'].forEach(wrap);
    window.__counts = counts;
})();
"""

TITLE_DRAWN = """
const mark = performance.getEntriesByName('velmora-title')[0];
const paint = performance.getEntriesByName('first-contentful-paint')[0];
return mark && paint ? Math.max(mark.startTime, paint.startTime) : null;
"""


def wait(browser, script, timeout=10):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = browser.js(script)
        if value is not None:
            return value
        time.sleep(0.005)
    raise SystemExit(f"timed out waiting for: {script}")


def start_up(runs):
    blank = Path(tempfile.mkdtemp(prefix="velmora-bench-")) / "blank.html"
    blank.write_text("<!DOCTYPE html><html lang=en><title>blank</title></html>")
    page_ms, blank_ms = [], []
    browser = Browser()
    try:
        for _ in range(runs):
            browser.open(blank.as_uri())
            blank_ms.append(wait(browser, "const n = performance.getEntriesByType('navigation')[0];"
                                          "return n.loadEventEnd > 0 ? n.loadEventEnd : null;"))
            browser.open()
            page_ms.append(wait(browser, TITLE_DRAWN))
    finally:
        browser.close()
    return statistics.median(page_ms), statistics.median(blank_ms)


def metric(browser, name):
    browser.cdp("Performance.enable")
    return {m["name"]: m["value"] for m in browser.cdp("Performance.getMetrics")["metrics"]}[name]


def idle(seconds):
    browser = Browser()
    try:
        browser.before_load(COUNT_CALLBACKS)
        browser.open()
        wait(browser, TITLE_DRAWN)
        out = {}
        for state in ("title screen", "in play"):
            if state == "in play":
                browser.js("document.getElementById('Cmdstart').click()")
            before = browser.js("return window.__counts.callbacks")
            script = metric(browser, "ScriptDuration")
            time.sleep(seconds)
            out[state] = (browser.js("return window.__counts.callbacks") - before,
                          (metric(browser, "ScriptDuration") - script) * 1000)
        return out
    finally:
        browser.close()


def level_19_and_heap(turns):
    page = Page()
    try:
        page.mouse("Cmdstart")
        for _ in range(1, 19):
            page.model = page.referee.ask("model")
            for name in page.solve():
                page.browser.js("document.getElementById(arguments[0]).click()", name)
                page.after_click(name)
            page.browser.js("document.getElementById('Cmdnext').click()")
            page.after_click("Cmdnext")
        # performance.now() is coarse (0.1 ms), so turns are timed in batches.
        times = page.browser.js("""
            const now = window.__clock.realNow;
            const forwards = document.getElementById('Cmdm19');
            const backwards = document.getElementById('Cmdv19');
            const [batches, size] = arguments;
            const handler = [], layout = [];
            for (const [out, settle] of [[handler, false], [layout, true]]) {
                for (let b = 0; b < batches; b += 1) {
                    const t0 = now();
                    for (let i = 0; i < size; i += 1) {
                        (i % 2 ? backwards : forwards).click();
                        if (settle)
                            document.body.offsetHeight;
                    }
                    out.push((now() - t0) / size);
                }
            }
            return [handler, layout];""", *turns)
        still_playing = not page.browser.js("return document.getElementById('Cmdm19').hidden")
        # Finish the game: a turn back if the count was odd, then level 19 solved.
        page.model = page.referee.ask("model")
        for name in page.solve() or []:
            page.browser.js("document.getElementById(arguments[0]).click()", name)
        page.browser.cdp("HeapProfiler.enable")
        page.browser.cdp("HeapProfiler.collectGarbage")
        heap = metric(page.browser, "JSHeapUsedSize")
        over = page.browser.js("return !document.getElementById('Cmdnew').hidden")
        return times, still_playing, heap, over
    finally:
        page.close()


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 20
    size = page_path().stat().st_size
    print(f"page file: {size} bytes ({size / 1024:.1f} KiB), {page_path()}")
    page_ms, blank_ms = start_up(runs)
    print(f"start-up, median of {runs}: title screen drawn {page_ms:.1f} ms after navigation; "
          f"blank page loaded {blank_ms:.1f} ms; difference {page_ms - blank_ms:.1f} ms")
    (handler, layout), playing, heap, over = level_19_and_heap((40, 50))
    print(f"turn at level 19, median of 40 batches of 50: {statistics.median(handler) * 1000:.0f} us for model "
          f"and DOM; {statistics.median(layout) * 1000:.0f} us with style and layout, slowest batch "
          f"{max(layout) * 1000:.0f} us (still playing after: {playing})")
    print(f"JS heap after a whole game (garbage collected): {heap / 1024 / 1024:.2f} MiB (game completed: {over})")
    for state, (callbacks, script_ms) in idle(20).items():
        print(f"idle 20 s, {state}: {callbacks} timer or frame callbacks, {script_ms:.1f} ms of script")


if __name__ == "__main__":
    main()
