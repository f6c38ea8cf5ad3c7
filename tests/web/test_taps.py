"""Taps that cannot cost a life, and a countdown that holds while the page is
out of sight. A hasty double tap on Start, Try again or Next level makes one
press, never a press of what appears next; no pressed shade is left once a
finger lifts; hidden or frozen, the page's countdown stands still. Checked
against the native core after every event."""

import sys
import time
import unittest

from test_touch import MARGIN, PhonePage

GAP = 8  # CSS pixels between any two game-flow targets

# Every shown button whose fill is its pressed shade, by a probe styled with
# the button's own pressed colour.
SHADED = """
const probe = document.createElement('div');
document.body.append(probe);
const out = [];
for (const b of document.querySelectorAll('#client button')) {
    if (getComputedStyle(b).display === 'none') continue;
    probe.style.background = b.style.getPropertyValue('--fill-down');
    if (getComputedStyle(b).backgroundColor === getComputedStyle(probe).backgroundColor) out.push(b.id);
}
probe.remove();
return out;
"""


def bounds(pieces):
    xs = [x for piece in pieces for x, _ in piece]
    ys = [y for piece in pieces for _, y in piece]
    return min(xs), min(ys), max(xs), max(ys)


def apart(a, b):
    """How far apart two boxes lie, along the axis they are furthest apart on."""
    return max(b[0] - a[2], a[0] - b[2], b[1] - a[3], a[1] - b[3])


class HastyTapsTest(unittest.TestCase):
    def open(self, width=844, height=390, scale=3):
        page = PhonePage(width, height, scale)
        self.addCleanup(page.close)
        return page

    def check(self, page, what):
        self.assertEqual(page.difference(), "", f"after event {page.events} {what}")

    def double_tap(self, page, name, delay, where):
        """Two taps 5 px apart and `delay` ms apart, the first on `name`'s
        target: near its edge facing Quit, 5 px on towards Quit, or in its
        middle, 5 px up."""
        slot = page.slot[name]
        left, top, right, bottom = bounds(page.regions[slot])
        x = (left + right) / 2
        first = (x, bottom - MARGIN) if where == "towards Quit" else (x, (top + bottom) / 2)
        second = (x, first[1] + 5) if where == "towards Quit" else (x, first[1] - 5)
        page.touch_at(*first, slot)
        page.advance(delay)
        page.touch_at(*second)
        self.check(page, f"(a double tap on {name}, {delay} ms apart, {where})")

    def test_double_taps_make_one_press(self):
        for delay, where in ((60, "towards Quit"), (180, "in the middle"), (300, "towards Quit")):
            with self.subTest(delay=delay, where=where):
                page = self.open()
                quit = page.slot["Cmdquit"]
                self.double_tap(page, "Cmdstart", delay, where)
                self.assertEqual(page.model["level"], 1)
                # Quit, shown by Start: a touch on its drawn middle is held back
                # until 500 ms after Start, then answers.
                page.advance(page.fresh_ms - 1 - delay)
                page.touch_at(*page.centre("Cmdquit"))
                self.check(page, "(Quit tapped 499 ms after it appeared)")
                page.advance(1)
                page.touch_at(*page.centre("Cmdquit"), quit)
                self.check(page, "(Quit tapped 500 ms after it appeared)")
                self.assertEqual(page.model["shown"][page.slot["Cmdtryagain"]], "1")

                page.advance(page.fresh_ms)
                self.double_tap(page, "Cmdtryagain", delay, where)
                self.assertEqual(page.model["shown"][quit], "1")

                clicks = page.solve()
                self.assertIsNotNone(clicks)
                for name in clicks:
                    page.tap_target(page.slot[name])
                self.check(page, "(level 1 solved by taps)")
                self.assertEqual(page.model["shown"][page.slot["Cmdnext"]], "1")
                page.advance(page.fresh_ms)
                self.double_tap(page, "Cmdnext", delay, where)
                self.assertEqual(page.model["level"], 2)

    def test_a_gap_between_flow_targets_where_a_tap_does_nothing(self):
        # Sideways the phone's arrangement, Quit and Start in pockets either
        # side of the board; upright and on a large touch screen the window's,
        # Start above Quit.
        for size in ((844, 390, 3), (915, 412, 2.625), (800, 330, 3), (390, 844, 3), (1280, 800, 1)):
            with self.subTest(size=size):
                page = self.open(*size)
                start = bounds(page.regions[page.slot["Cmdstart"]])
                quit = bounds(page.regions[page.slot["Cmdquit"]])
                new = bounds(page.regions[page.slot["Cmdnew"]])
                for one, other in ((start, quit), (new, quit), (start, new)):
                    if one != other:  # buttons drawn in one rectangle share one target
                        self.assertGreaterEqual(apart(one, other), GAP - 0.01, (one, other))
                # With Quit on view and long since shown, a tap in the gap
                # between the two targets does nothing.
                page.tap_target(page.slot["Cmdstart"])
                print(f"{size[0]} x {size[1]} @ {size[2]} ({page.arrangement['kind'] and 'phone' or 'window'}'s "
                      f"arrangement): Start's target {start[2] - start[0]:.1f} x {start[3] - start[1]:.1f} CSS px, "
                      f"Quit's {quit[2] - quit[0]:.1f} x {quit[3] - quit[1]:.1f}, {apart(start, quit):.2f} between; "
                      f"the drawn Quit's top {max(0, quit[1] - page.drawn('Cmdquit')[1]):.2f} CSS px not a target",
                      file=sys.stderr)
                if quit[1] < start[3]:
                    continue  # side by side, with the board between
                page.advance(page.fresh_ms)
                x = (start[0] + start[2]) / 2
                for y in (start[3] + 1, (start[3] + quit[1]) / 2, quit[1] - 1):
                    page.touch_at(x, y)
                    self.check(page, f"(a tap in the gap at {(x, y)})")

    def test_no_shade_is_left_after_a_finger(self):
        page = self.open()
        b = page.browser
        page.tap_target(page.slot["Cmdstart"])
        # Quit tapped too soon after it appeared: it does nothing, and the
        # browser's own pressed state of the drawn button under the finger
        # shows no shade, while the finger is down or after it lifts.
        x, y = page.centre("Cmdquit")
        b.cdp("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        time.sleep(0.2)
        self.assertEqual(b.js(SHADED), [], "a shade while a finger is on nothing it may press")
        b.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        for _ in range(5):
            self.assertEqual(b.js(SHADED), [], "a shade left after the finger lifted")
            time.sleep(0.04)
        self.check(page, "(Quit tapped too soon)")
        # The next touch: its target alone is shaded while it is down, and
        # nothing once it has slid off and lifted.
        target = page.slot["Cmds1"]
        x, y = page.point_in(target)
        b.cdp("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        end = time.monotonic() + 5
        while b.js(SHADED) != ["Cmds1"] and time.monotonic() < end:
            time.sleep(0.01)
        self.assertEqual(b.js(SHADED), ["Cmds1"])
        b.cdp("Input.dispatchTouchEvent", type="touchMove", touchPoints=[{"x": 3, "y": 3}])
        b.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        for _ in range(5):
            self.assertEqual(b.js(SHADED), [], "a shade left after a finger slid off")
            time.sleep(0.04)
        self.check(page, "(a finger slid off Cmds1)")
        # The mouse still shades the button it holds down.
        x, y = page.centre("Cmdm0")
        b.cdp("Input.dispatchMouseEvent", type="mousePressed", x=x, y=y, button="left", clickCount=1)
        self.assertEqual(b.js(SHADED), ["Cmdm0"])
        b.cdp("Input.dispatchMouseEvent", type="mouseReleased", x=x, y=y, button="left", clickCount=1)
        page.after_click("Cmdm0")
        self.check(page, "(a click on Cmdm0)")

    def test_a_long_press_opens_no_menu(self):
        page = self.open()
        b = page.browser
        # A browser's long-press menu comes as a contextmenu event from the
        # finger, which the page cancels; the mouse's right button keeps it.
        menu = ("return document.getElementById(arguments[0]).dispatchEvent(new PointerEvent('contextmenu',"
                " { bubbles: true, cancelable: true, pointerType: arguments[1] }))")
        for name in ("Cmdstart", "Lblohje1", "client"):
            self.assertFalse(b.js(menu, name, "touch"), f"a long press on {name} opens a menu")
            self.assertTrue(b.js(menu, name, "mouse"), f"the right button on {name} opens no menu")
        # A long press on the rules' text selects none of it.
        x, y = page.centre("Lblohje1")
        b.cdp("Input.synthesizeTapGesture", x=x, y=y, duration=1000, tapCount=1, gestureSourceType="touch")
        self.assertEqual(b.js("return getSelection().toString()"), "")
        # Pulling the page down reloads nothing.
        self.assertEqual(b.js("return ['html', 'body'].map((s) => "
                              "getComputedStyle(document.querySelector(s)).overscrollBehaviorY)"), ["none", "none"])
        self.check(page, "(a long press on the rules)")


class HiddenCountdownTest(unittest.TestCase):
    def test_the_countdown_holds_while_hidden(self):
        for frozen in (False, True):
            with self.subTest(frozen=frozen):
                page = PhonePage(844, 390, 3)
                self.addCleanup(page.close)
                b = page.browser
                page.tap_target(page.slot["Cmdstart"])
                page.advance(3400)
                before = page.read()["texts"][page.slot["Lbltime2"]]
                self.assertEqual(page.difference(), "")
                window = b.cdp("Browser.getWindowForTarget")["windowId"]
                b.cdp("Browser.setWindowBounds", windowId=window, bounds={"windowState": "minimized"})
                if frozen:
                    b.cdp("Page.setWebLifecycleState", state="frozen")
                self.assertEqual(b.js("return document.visibilityState"), "hidden")
                # Ten seconds away: no timer waits meanwhile.
                b.js("window.__clock.sleep(10000)")
                self.assertEqual(page.read()["pending"], 0)
                if frozen:
                    b.cdp("Page.setWebLifecycleState", state="active")
                b.cdp("Browser.setWindowBounds", windowId=window, bounds={"windowState": "normal"})
                end = time.monotonic() + 5
                while b.js("return document.visibilityState") != "visible" and time.monotonic() < end:
                    time.sleep(0.01)
                self.assertEqual(page.read()["texts"][page.slot["Lbltime2"]], before)
                # It goes on from where it stood: 400 ms of the second had run.
                self.assertEqual(page.advance(599), 0)
                self.assertEqual(page.advance(1), 1)
                self.assertEqual(page.difference(), "")
                self.assertEqual(int(page.read()["texts"][page.slot["Lbltime2"]]), int(before) - 1)


if __name__ == "__main__":
    unittest.main()
