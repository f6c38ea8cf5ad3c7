"""The page under test beside its referee: the page in headless chromium
with its clock in the test's hand, and the native core (velmora_webref) fed
the same events at the same clock readings. After every event check() says
whether the page shows exactly what the model holds. Shared by the tests."""

import json
import os
import subprocess
import time
import unittest

from browser import Browser

START_MS = 3600000

# Before the page's own scripts: performance.now() and the timers follow a
# clock that only advance() moves, and every timer or frame request is
# counted, so a test can tell what would run while the page is idle.
FAKE_CLOCK = """
(() => {
    let now = %d;
    let next = 1;
    const timers = new Map();
    const counts = { timeouts: 0, intervals: 0, frames: 0, idle: 0 };
    const realNow = performance.now.bind(performance);
    performance.now = () => now;
    window.setTimeout = (fn, ms) => {
        counts.timeouts += 1;
        const id = next++;
        timers.set(id, { fn, at: now + Math.max(0, Number(ms) || 0) });
        return id;
    };
    window.clearTimeout = (id) => { timers.delete(id); };
    window.setInterval = () => { counts.intervals += 1; return 0; };
    window.requestAnimationFrame = () => { counts.frames += 1; return 0; };
    window.requestIdleCallback = () => { counts.idle += 1; return 0; };
    window.__clock = {
        counts,
        now: () => now,
        realNow,
        pending: () => timers.size,
        // Time passes with no timer run, as for a page in the background.
        sleep(ms) { now += ms; },
        advance(ms) {
            const end = now + ms;
            const fired = [];
            for (;;) {
                let first = null;
                for (const [id, t] of timers)
                    if (t.at <= end && (!first || t.at < first[1].at))
                        first = [id, t];
                if (!first)
                    break;
                timers.delete(first[0]);
                now = Math.max(now, first[1].at);
                fired.push(now);
                first[1].fn();
            }
            now = end;
            return fired;
        },
    };
})();
""" % START_MS

# The page as the test sees it: for every control its element's display,
# disabled flag, text and spoken name, in slot order.
READ_PAGE = """
const out = { shown: '', enabled: '', texts: [], names: [] };
const names = arguments[0];
for (const name of names) {
    const el = document.getElementById(name);
    if (!el) { out.shown += '?'; out.enabled += '?'; out.texts.push(null); out.names.push(null); continue; }
    const shown = getComputedStyle(el).display !== 'none';
    out.shown += shown ? '1' : '0';
    out.enabled += el.disabled ? '0' : '1';
    if (el instanceof SVGElement) { out.texts.push(''); out.names.push(''); continue; }
    const text = el.tagName === 'BUTTON' ? el.textContent : el.firstChild.textContent;
    out.texts.push(text);
    const spoken = el.querySelector('.spoken');
    out.names.push(spoken ? spoken.textContent : (el.getAttribute('aria-label') || text));
}
out.pending = window.__clock ? window.__clock.pending() : null;
return out;
"""


class Referee:
    """velmora_webref: the native core, one command and one reply a line."""

    def __init__(self):
        self.proc = subprocess.Popen([os.environ["VELMORA_WEBREF"]], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True)

    def ask(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        return json.loads(self.proc.stdout.readline())

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=10)
        self.proc.stdout.close()


class Page:
    def __init__(self, width=801, height=582, scale=1, fake_clock=True, mobile=False, url=None):
        self.browser = Browser(width, height, scale, mobile=mobile)
        self.fake_clock = fake_clock
        if fake_clock:
            self.browser.before_load(FAKE_CLOCK)
        self.referee = Referee()
        self.browser.open(url)
        self.restart()

    def restart(self):
        """After the page is opened or reloaded: a fresh referee game."""
        self.wait_ready()
        self.referee.ask(f"start {START_MS}")
        self.model = self.referee.ask("model")
        # Object names in slot order, and back.
        self.slots = self.referee.ask("names")
        self.slot = {name: slot for slot, name in enumerate(self.slots)}
        # A game-flow button an event has just shown ignores a finger for
        # fresh_ms: a player's tap on it comes after that.
        design = self.browser.js("return JSON.parse(document.getElementById('velmora-design').textContent)")
        self.flow = set(design["flowSlots"])
        self.fresh_ms = design["freshFlowMs"]
        self.events = 0

    def wait_ready(self):
        for _ in range(1500):
            if self.browser.js("return performance.getEntriesByName('velmora-ready').length > 0"):
                return
            time.sleep(0.01)
        raise AssertionError("the page never became ready")

    def close(self):
        self.referee.close()
        self.browser.close()

    # ---- events, each given to the page for real and to the referee alike

    def centre(self, name):
        r = self.browser.js("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                            "return [r.left + r.width / 2, r.top + r.height / 2];", name)
        return r

    def mouse(self, name):
        self.browser.click_at(*self.centre(name))
        self.after_click(name)

    def tap(self, name):
        """A tap on an enabled button on view; returns once its click has come."""
        if self.slot[name] in self.flow:
            self.wait_fresh()
        x, y = self.centre(name)
        self.browser.js("window.__clicks = 0;"
                        "if (!window.__counting) document.addEventListener('click', () => { window.__clicks += 1; }, true);"
                        "window.__counting = true;")
        self.browser.tap_at(x, y)
        # The browser makes the click of a tap a moment after the touch ends.
        end = time.monotonic() + 5
        while not self.browser.js("return window.__clicks") and time.monotonic() < end:
            time.sleep(0.002)
        if self.browser.js("return window.__clicks") != 1:
            raise AssertionError(f"a tap on {name} made {self.browser.js('return window.__clicks')} clicks")
        self.after_click(name)

    def wait_fresh(self):
        """Lets a just-shown game-flow button answer a finger: the clock moved
        on, or with the browser's own clock, real time passing."""
        if self.fake_clock:
            self.advance(self.fresh_ms)
        else:
            time.sleep(self.fresh_ms / 1000)

    def after_click(self, name):
        self.referee.ask(f"click {self.slot[name]}")
        self.events += 1

    def advance(self, ms):
        """Moves both clocks on; the page's countdown ticks as it falls due."""
        fired = self.browser.js("return window.__clock.advance(arguments[0])", ms)
        for at in fired:
            self.referee.ask(f"clock {int(at)}")
            self.referee.ask("tick")
        self.referee.ask(f"clock {int(self.browser.js('return window.__clock.now()'))}")
        self.events += len(fired)
        return len(fired)

    # ---- what the page shows

    def read(self):
        return self.browser.js(READ_PAGE, self.slots)

    def sides(self):
        """The side labels' texts on view, the hidden ones' from the model."""
        page = self.read()
        model = self.referee.ask("model")
        return [page["texts"][slot] if page["shown"][slot] == "1" else model["captions"][slot]
                for slot in (self.slot[f"Lblnumb{s}"] for s in range(120))]

    def difference(self):
        """"" when the page shows exactly what the model holds; else the first difference."""
        self.model = self.referee.ask("model")
        page = self.read()
        m = self.model
        for slot, name in enumerate(self.slots):
            if page["shown"][slot] != m["shown"][slot]:
                return f"{name}: shown {page['shown'][slot]}, the model {m['shown'][slot]}"
            if name.startswith("Cmd") and page["enabled"][slot] != m["enabled"][slot]:
                return f"{name}: enabled {page['enabled'][slot]}, the model {m['enabled'][slot]}"
            # What a hidden control would show or say, no one sees or hears.
            if not name.startswith("Line") and m["shown"][slot] == "1":
                if page["texts"][slot] != m["captions"][slot]:
                    return f"{name}: shows {page['texts'][slot]!r}, the model {m['captions'][slot]!r}"
                if page["names"][slot] != m["names"][slot]:
                    return f"{name}: named {page['names'][slot]!r}, the model {m['names'][slot]!r}"
        if page["pending"] != (1 if m["countdown"] else 0):
            return f"{page['pending']} timers pending, the countdown flag {m['countdown']}"
        return ""

    def solve(self):
        """The solver's clicks for the board on view, as object names."""
        level = self.model["level"]
        reply = self.referee.ask(f"solve {level} " + "|".join(self.sides()))
        return None if reply is None else [self.slots[s] for s in reply]


class PageTestCase(unittest.TestCase):
    """A test with a fresh page; check() after each event."""

    page_size = (801, 582, 1)
    fake_clock = True

    def setUp(self):
        self.page = Page(*self.page_size, fake_clock=self.fake_clock)

    def tearDown(self):
        self.page.close()

    def check(self, what=""):
        problem = self.page.difference()
        self.assertEqual(problem, "", f"after event {self.page.events} {what}")
