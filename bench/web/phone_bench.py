#!/usr/bin/python3
"""The page on a slow processor: headless chromium under CDP CPU throttling
at 1x, 4x and 6x, printed, not judged, at 801 x 582 with the mouse and at
844 x 390 @3 in phone emulation with a pen's taps (the page's touch path).

Every figure is a median over fresh pages, one browser and profile each,
throttled before it loads. Each run opens, in an order that turns round
from run to run, the game, a blank page, a page whose click shows as many
plain boxes of one character as the game's first Start draws, and the same
boxes painted at load on a layer of their own and revealed by opacity:
the game's figures beside what the browser takes for nothing, for that
much new text, and for showing it the cheapest way it has. The title
screen's time from navigation is printed beside the blank page's first
paint from the same runs.

A press and its release are 100 ms apart, as a hand's are, so the press's
own frame is done before the release; a click is timed from its event's
time stamp to the end of the main thread's work on the next frame. Beside
each figure, medians of its parts: the delay to the first listener; the
page's handlers; from them to the frame's callbacks (the wait for the next
frame, and whatever the browser runs in it before them, which can be the
style and layout of what the handlers changed); from there to
the frame's work done (style, layout, paint); and the browser's Event
Timing duration, to the frame on screen in steps of 8 ms (it reports
none under 16 ms).

Needs the page (make web) and the test build's referee (make test).
Usage: bench/web/phone_bench.py [PAGES [RATE,RATE,...]] [--gesture]
--gesture sends taps by Input.synthesizeTapGesture instead of a pen; it
delivers a lift up to a frame after its time stamp, which is then counted."""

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
from pagetest import Page, Referee  # noqa: E402
from page_bench import wait  # noqa: E402

RATES = (1, 4, 6)
PAGES = 7
HOLD = 0.1
# Name, viewport, whether it is a phone (emulated, and tapped).
SIZES = (("801 x 582, mouse", 801, 582, 1, False), ("844 x 390 @3, taps", 844, 390, 3, True))

# Before any page's own scripts. For each trusted click (the mouse's) or
# lift (a finger's or pen's: the event the page acts on), the times after
# its stamp at which the first listener saw it, the last one had run, the
# next frame began and that frame's main-thread work was done (a task
# posted from the frame callback runs once its style, layout and paint
# are). Whether the press's own frame was done before the lift, and the
# browser's Event Timing entries, are kept too.
RECORD = """
(() => {
    const inputs = window.__inputs = [];
    const timing = window.__timing = [];
    let press = null;
    let current = null;
    const afterFrame = (then) => requestAnimationFrame(() => {
        const frame = performance.now();
        const channel = new MessageChannel();
        channel.port1.onmessage = () => then(frame, performance.now());
        channel.port2.postMessage(0);
    });
    const acts = (e) => e.isTrusted && (e.type === 'click' ? e.pointerType === 'mouse' : e.pointerType !== 'mouse');
    addEventListener('pointerdown', (e) => {
        if (!e.isTrusted)
            return;
        const p = press = { done: null };
        afterFrame((frame, end) => { p.done = end; });
    }, true);
    for (const type of ['click', 'pointerup']) {
        addEventListener(type, (e) => {
            if (!acts(e))
                return;
            const t0 = e.timeStamp;
            const entry = current = { event: e, type, start: t0, first: performance.now() - t0, last: null,
                                      pressDone: press !== null && press.done !== null && press.done <= t0 };
            afterFrame((frame, end) => {
                inputs.push({ type, start: t0, first: entry.first, last: entry.last ?? entry.first,
                              frame: frame - t0, end: end - t0, pressDone: entry.pressDone });
            });
        }, true);
        addEventListener(type, (e) => {
            if (current && current.event === e)
                current.last = performance.now() - current.start;
        });
    }
    new PerformanceObserver((list) => {
        for (const e of list.getEntries())
            timing.push([e.name, e.startTime, e.duration]);
    }).observe({ type: 'event', durationThreshold: 16, buffered: true });
})();
"""

TITLE_DRAWN = """
const mark = performance.getEntriesByName('velmora-title')[0];
const paint = performance.getEntriesByName('first-contentful-paint')[0];
return mark && paint ? Math.max(mark.startTime, paint.startTime) : null;
"""
FIRST_PAINT = """
const paint = performance.getEntriesByName('first-contentful-paint')[0];
return paint && document.readyState === 'complete' ? paint.startTime : null;
"""

# What a page's first Start puts on view: the elements in the client area
# drawn after it that were not drawn before.
MARK_DRAWN = """
window.__drawn = new Set([...document.querySelectorAll('#client *')].filter((e) => e.getClientRects().length));
"""
COUNT_NEWLY_DRAWN = """
return [...document.querySelectorAll('#client *')].filter((e) => e.getClientRects().length && !window.__drawn.has(e)).length;
"""

HEAD = "<!DOCTYPE html><html lang=en><meta name=viewport content='width=device-width'><title>{}</title>"
BLANK = HEAD.format("blank") + "<p>blank</p><div style='height:100vh'></div></html>"


def boxes_page(count, width, height, layer):
    """A page whose one button shows `count` positioned boxes of one
    character each, in a face laid out once before, as the game's are
    (a tap by the gesture synthesizer brings no click, so its lift acts);
    with `layer`, the boxes are painted at load on a layer of their own,
    transparent, and the click only makes that layer opaque."""
    boxes = "".join(f'<div style="left:{(i * 37) % (width - 40)}px;top:{(i * 53) % (height - 80)}px">'
                    f'{chr(65 + i % 26)}</div>' for i in range(count))
    hidden, show = ("style='opacity:0;will-change:opacity'", "boxes.style.opacity = 1") if layer else \
        ("hidden", "boxes.hidden = false")
    return (HEAD.format("boxes") +
            "<style>body{margin:0;font:700 13px sans-serif} #boxes{pointer-events:none}"
            " #boxes>div{position:absolute;width:25px;height:17px;display:flex;align-items:center;"
            "justify-content:center;background:#ff8000} #boxes[hidden]{display:none}</style>"
            "<span style='visibility:hidden'>ABCDEFGHIJKLMNOPQRSTUVWXYZ</span>"
            f"<button id=go style='position:absolute;left:{width // 2 - 100}px;top:{height - 45}px;"
            "width:200px;height:30px'>Show</button>"
            f"<div id=boxes {hidden}>{boxes}</div>"
            # As the game does: a finger's or pen's lift acts, the mouse's click.
            f"<script>const show = () => {{ {show}; }};"
            "go.onclick = (e) => { if (e.pointerType === 'mouse') show(); };"
            "go.onpointerup = (e) => { if (e.pointerType !== 'mouse') show(); };</script></html>")


class GamePage(Page):
    """The game on a fresh profile, recorded and throttled before it loads."""

    def __init__(self, size, rate, taps):
        _, width, height, scale, phone = size
        self.phone = phone
        self.taps = taps
        self.fake_clock = False
        self.browser = Browser(width, height, scale, mobile=phone)
        self.browser.before_load(RECORD)
        self.browser.cdp("Emulation.setCPUThrottlingRate", rate=rate)
        self.referee = Referee()
        self.browser.open()
        self.restart()


def press_at(page_browser, x, y, phone, taps):
    """One press and release (a tap on a phone); its record once its frame is done."""
    before = page_browser.js("return window.__inputs.length")
    if phone and taps == "gesture":
        page_browser.tap_gesture_at(x, y, int(HOLD * 1000))
    else:
        page_browser.press_release_at(x, y, HOLD, "pen" if phone else "mouse")
    wait(page_browser, f"return window.__inputs.length > {before} ? window.__inputs[{before}] : null", timeout=60)
    return page_browser.js(f"return window.__inputs[{before}]")


def with_event_timing(browser, records):
    """Each record with its Event Timing duration, where the browser gave one."""
    # The browser reports an entry once the frame after it is on screen.
    time.sleep(0.3)
    entries = browser.js("return window.__timing")
    for r in records:
        durations = [d for name, start, d in entries if name == r["type"] and abs(start - r["start"]) < 0.5]
        r["timing"] = durations[0] if durations else None
    return records


def settle(browser):
    """A moment for what a page does after load, as before a player's first act."""
    wait(browser, "return document.readyState === 'complete' ? true : null", timeout=60)
    time.sleep(0.5)


def run_game(size, rate, taps):
    """One fresh page: its cold title, then a session's timed clicks by kind."""
    page = GamePage(size, rate, taps)
    try:
        title = wait(page.browser, TITLE_DRAWN, timeout=60)
        settle(page.browser)
        out = {}

        def timed(kind, name):
            # A turn can solve level 1 (two combs, one seam), which disables
            # the combs: a press on a disabled button does nothing to time.
            if page.browser.js("return document.getElementById(arguments[0]).disabled", name):
                return
            # A game-flow button an event has just shown ignores a finger or
            # pen for a moment; a player's tap on it comes after that.
            if page.phone and page.slot[name] in page.flow:
                page.wait_fresh()
            record = press_at(page.browser, *page.centre(name), page.phone, page.taps)
            page.after_click(name)
            out.setdefault(kind, []).append(record)

        def untimed(name):
            page.browser.js("document.getElementById(arguments[0]).click()", name)
            page.after_click(name)

        page.browser.js(MARK_DRAWN)
        timed("Start", "Cmdstart")
        drawn = page.browser.js(COUNT_NEWLY_DRAWN)
        for name in ["Cmdm0"] * 6 + ["Cmdv0"] * 6:
            timed("turn", name)
        for kind, name in (("pick", "Cmds0"), ("change place", "Cmds1"), ("pick", "Cmds1"),
                           ("change place", "Cmds0")):
            timed(kind, name)
        page.model = page.referee.ask("model")
        for name in page.solve():
            untimed(name)
        time.sleep(0.2)
        timed("Next level", "Cmdnext")
        timed("Quit", "Cmdquit")
        timed("Try again", "Cmdtryagain")
        # The last two lives, to the end of the game.
        for name in ("Cmdquit", "Cmdtryagain", "Cmdquit", "Cmdquit"):
            if page.browser.js("return !document.getElementById(arguments[0]).hidden", name):
                untimed(name)
        time.sleep(0.2)
        timed("New game", "Cmdnew")
        # Had a press missed or acted twice, what the page shows would part from the model's.
        if page.read()["shown"] != page.referee.ask("model")["shown"]:
            raise SystemExit(f"the page at {size[0]} does not show what its clicks should have")
        with_event_timing(page.browser, [r for records in out.values() for r in records])
        return title, drawn, out
    finally:
        page.close()


def run_plain(size, rate, taps, url, at):
    """A fresh plain page (blank or boxes): its first paint and its first click."""
    _, width, height, scale, phone = size
    browser = Browser(width, height, scale, mobile=phone)
    try:
        browser.before_load(RECORD)
        browser.cdp("Emulation.setCPUThrottlingRate", rate=rate)
        browser.open(url)
        paint = wait(browser, FIRST_PAINT, timeout=60)
        settle(browser)
        records = [press_at(browser, *at, phone, taps)]
        if not browser.js("const b = document.getElementById('boxes');"
                          "return !b || (!b.hidden && getComputedStyle(b).opacity === '1');"):
            raise SystemExit(f"the boxes at {url} were not shown by the press")
        return paint, with_event_timing(browser, records)
    finally:
        browser.close()


def count_drawn(size):
    """How many elements the first Start draws at this size, unthrottled."""
    page = GamePage(size, 1, "pen")
    try:
        page.browser.js(MARK_DRAWN)
        page.browser.js("document.getElementById('Cmdstart').click()")
        return page.browser.js(COUNT_NEWLY_DRAWN)
    finally:
        page.close()


def summary(records):
    """Median, slowest and the median of each part, over a kind's records."""
    def med(key):
        return statistics.median(r[key] for r in records)
    timings = [r["timing"] for r in records if r["timing"] is not None]
    return {
        "n": len(records), "median": med("end"), "slowest": max(r["end"] for r in records),
        "delay": med("first"), "handlers": statistics.median(r["last"] - r["first"] for r in records),
        "wait": statistics.median(r["frame"] - r["last"] for r in records),
        "frame": statistics.median(r["end"] - r["frame"] for r in records),
        "timing": statistics.median(timings) if len(timings) * 2 > len(records) else None,
        "late press": sum(not r["pressDone"] for r in records),
    }


def print_size(rate, size, pages, figures, title, paint, drawn):
    print(f"\nCPU {rate:g}x, {size[0]}: median of {pages} fresh pages (turns, picks and changes of place "
          f"pooled); ms from the event's stamp")
    print(f"  title screen drawn {statistics.median(title):.0f} ms after navigation (slowest "
          f"{max(title):.0f}); a blank page's first paint {statistics.median(paint):.0f} (slowest {max(paint):.0f})")
    print(f"  {'ms':28} {'median':>8} {'slowest':>8} | {'delay':>6} {'handlers':>8} {'to frame':>8} "
          f"{'frame':>6} | {'Event Timing':>12}")
    for name, records in figures.items():
        s = summary(records)
        late = f"  ({s['late press']} lifted before the press's frame was done)" if s["late press"] else ""
        timing = f"{s['timing']:.0f}" if s["timing"] is not None else "< 16"
        label = f"{name} ({drawn} boxes)" if "boxes" in name else name
        print(f"  {label:28} {s['median']:>8.1f} {s['slowest']:>8.1f} | {s['delay']:>6.1f} "
              f"{s['handlers']:>8.1f} {s['wait']:>8.1f} {s['frame']:>6.1f} | {timing:>12}{late}")


ORDER = ("game", "blank", "boxes", "boxes on a layer")


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    taps = "gesture" if "--gesture" in sys.argv else "pen"
    pages = int(args[0]) if args else PAGES
    rates = [float(r) for r in args[1].split(",")] if len(args) > 1 else RATES
    began = time.monotonic()
    size = page_path().stat().st_size
    print(f"page file: {size} bytes ({size / 1024:.1f} KiB); taps by {taps}; press to release {HOLD * 1000:.0f} ms; "
          f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
    folder = Path(tempfile.mkdtemp(prefix="velmora-bench-"))
    blank = folder / "blank.html"
    blank.write_text(BLANK)
    urls, drawn = {}, {}
    for s in SIZES:
        drawn[s] = count_drawn(s)
        for layer in (False, True):
            path = folder / f"boxes-{s[1]}x{s[2]}-{'layer' if layer else 'plain'}.html"
            path.write_text(boxes_page(drawn[s], s[1], s[2], layer))
            urls[s, layer] = path.as_uri()
    table = {}
    for rate in rates:
        for s in SIZES:
            figures = {}
            title, paint = [], []
            for run in range(pages):
                turn = run % len(ORDER)
                for variant in ORDER[turn:] + ORDER[:turn]:
                    if variant == "game":
                        ms, count, out = run_game(s, rate, taps)
                        title.append(ms)
                        for kind, records in out.items():
                            figures.setdefault(kind, []).extend(records)
                        if count != drawn[s]:
                            print(f"  (a first Start drew {count} elements, not {drawn[s]})")
                        continue
                    if variant == "blank":
                        ms, records = run_plain(s, rate, taps, blank.as_uri(), (40, 40))
                        paint.append(ms)
                    else:
                        at = (s[1] // 2, s[2] - 30)
                        _, records = run_plain(s, rate, taps, urls[s, variant != "boxes"], at)
                    figures.setdefault(variant + " page" if variant == "blank" else variant, []).extend(records)
            order = ["Start", "plain boxes", "boxes on a layer", "blank page", "Next level", "Try again",
                     "Quit", "New game", "pick", "change place", "turn"]
            figures["plain boxes"] = figures.pop("boxes")
            figures = {k: figures[k] for k in order}
            print_size(rate, s, pages, figures, title, paint, drawn[s])
            table[rate, s] = {k: summary(v) for k, v in figures.items()}
            table[rate, s]["title"] = (statistics.median(title), statistics.median(paint))
        sys.stdout.flush()
    print_table(rates, table, drawn)
    print(f"\nwhole run {time.monotonic() - began:.0f} s; load average {os.getloadavg()[0]:.1f}")


def print_table(rates, table, drawn):
    """All rates and sizes in one table, as the docs give it."""
    print("\n| CPU | | " + " | ".join(f"{r:g}x" for r in rates for _ in SIZES) + " |")
    print("| | | " + " | ".join(s[0] for _ in rates for s in SIZES) + " |")
    print("|---|---|" + "---|" * (len(rates) * len(SIZES)))
    rows = [("cold", "title screen drawn", lambda t: f"{t['title'][0]:.0f}"),
            ("", "blank page's first paint", lambda t: f"{t['title'][1]:.0f}")]
    for name in ("Start", "plain boxes", "boxes on a layer", "blank page", "Next level", "Try again", "Quit",
                 "New game", "pick", "change place"):
        rows.append(("click" if name == "Start" else "", name, lambda t, n=name: f"{t[n]['median']:.1f}"))
    rows.append(("", "turn, median (slowest)",
                 lambda t: f"{t['turn']['median']:.1f} ({t['turn']['slowest']:.1f})"))
    for group, name, cell in rows:
        print(f"| {group} | {name} | " + " | ".join(cell(table[r, s]) for r in rates for s in SIZES) + " |")
    print("boxes: " + ", ".join(f"{drawn[s]} at {s[0]}" for s in SIZES))


if __name__ == "__main__":
    main()
