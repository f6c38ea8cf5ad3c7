"""The page on a phone: fingers and pens press the core's touch targets,
larger than the drawn buttons, while the mouse keeps the drawn rectangles.
Taps land at random points of the targets, and the page is checked against
the native core after every event."""

import random
import time
import unittest

from pagetest import Page

PHONES = ((844, 390, 3), (915, 412, 2.625))
MIN_TARGET = 24  # CSS pixels, WCAG 2.2's minimum target size
MARGIN = 2       # CSS pixels kept from a target's edge, for the page's rounding

CLIENT = "const r = document.getElementById('client').getBoundingClientRect(); return [r.left, r.top, r.width];"
COUNT_POINTER_UPS = """
window.__ups = window.__ups || 0;
if (!window.__upsCounted) document.addEventListener('pointerup', () => { window.__ups += 1; }, true);
window.__upsCounted = true;
return window.__ups;
"""


def cross(a, b, p):
    return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])


def edge_distance(poly, p):
    """Signed distance from p to the nearest edge of a convex polygon whose
    corners run clockwise on screen: positive inside."""
    best = float("inf")
    for i, a in enumerate(poly):
        b = poly[(i + 1) % len(poly)]
        length = ((b[0] - a[0]) ** 2 + (b[1] - a[1]) ** 2) ** 0.5
        best = min(best, cross(a, b, p) / length)
    return best


def polygons_overlap(p, q):
    """Separating axes: convex polygons overlap unless an edge normal of one
    separates them (touching edges do not count)."""
    for poly in (p, q):
        for i, a in enumerate(poly):
            b = poly[(i + 1) % len(poly)]
            normal = (a[1] - b[1], b[0] - a[0])
            ps = [normal[0] * x + normal[1] * y for x, y in p]
            qs = [normal[0] * x + normal[1] * y for x, y in q]
            if max(ps) <= min(qs) + 1e-6 or max(qs) <= min(ps) + 1e-6:
                return False
    return True


def area(poly):
    return abs(sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(poly, poly[1:] + poly[:1]))) / 2


def region_distance(pieces, p):
    """Positive inside one of a region's pieces, negative outside them all."""
    return max(edge_distance(piece, p) for piece in pieces)


def regions_overlap(r, q):
    return any(polygons_overlap(a, b) for a in r for b in q)


def holds_square(pieces, side):
    return any(piece_holds_square(piece, side) for piece in pieces)


def piece_holds_square(poly, side):
    """A side x side square, axis-aligned, fits inside the polygon somewhere."""
    xs = [x for x, _ in poly]
    ys = [y for _, y in poly]
    steps = 40
    for i in range(steps + 1):
        for j in range(steps + 1):
            x = min(xs) + (max(xs) - min(xs) - side) * i / steps
            y = min(ys) + (max(ys) - min(ys) - side) * j / steps
            if all(edge_distance(poly, c) >= 0 for c in ((x, y), (x + side, y), (x, y + side), (x + side, y + side))):
                return True
    return False


class PhonePage(Page):
    """A page in phone emulation, with the touch regions in CSS pixels."""

    def __init__(self, width, height, scale):
        super().__init__(width, height, scale, mobile=True)
        self.random = random.Random(f"{width}x{height}@{scale}")
        left, top, size = self.browser.js(CLIENT)
        # The arrangement the core's rule picks for a finger on this screen.
        self.arrangement = self.referee.ask(f"arrangement {width} {height} 1")
        per_px = size / self.arrangement["width"]
        # slot -> the convex pieces of its touch region, in CSS pixels
        self.regions = {int(slot): [[(left + corners[i] * per_px, top + corners[i + 1] * per_px)
                                     for i in range(0, len(corners), 2)] for corners in pieces]
                        for slot, pieces in self.referee.ask(f"regions {self.arrangement['kind']} {per_px!r}").items()}

    def on_view(self):
        """The slots of the touch targets whose buttons are shown and enabled."""
        self.model = self.referee.ask("model")
        return [slot for slot in self.regions
                if self.model["shown"][slot] == "1" and self.model["enabled"][slot] == "1"]

    def point_in(self, slot):
        pieces = self.regions[slot]
        poly = self.random.choices(pieces, weights=[area(p) for p in pieces])[0]
        xs = [x for x, _ in poly]
        ys = [y for _, y in poly]
        while True:
            p = (self.random.uniform(min(xs), max(xs)), self.random.uniform(min(ys), max(ys)))
            if edge_distance(poly, p) >= MARGIN:
                return p

    def touch_at(self, x, y, clicked=None):
        """A finger down and up at (x, y); clicked is the slot the referee is
        told of, None for a tap that must do nothing."""
        ups = self.browser.js(COUNT_POINTER_UPS)
        self.browser.tap_at(x, y)
        end = time.monotonic() + 5
        while self.browser.js("return window.__ups") == ups and time.monotonic() < end:
            time.sleep(0.002)
        if clicked is not None:
            self.referee.ask(f"click {clicked}")
        self.events += 1

    def tap_target(self, slot):
        if slot in self.flow:
            self.wait_fresh()
        x, y = self.point_in(slot)
        self.touch_at(x, y, slot)
        return x, y

    def mouse_at(self, x, y):
        self.browser.click_at(x, y)
        self.events += 1

    def drawn(self, name):
        return self.browser.js("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                               "return [r.left, r.top, r.right, r.bottom];", name)


class TouchTargetsTest(unittest.TestCase):
    def setUp(self):
        self.pages = []

    def tearDown(self):
        for page in self.pages:
            page.close()

    def check(self, page, what):
        self.assertEqual(page.difference(), "", f"after event {page.events} {what}")

    def phone(self, width, height, scale):
        page = PhonePage(width, height, scale)
        self.pages.append(page)
        return page

    def check_targets(self, page, where):
        slots = page.on_view()
        self.assertTrue(slots, where)
        for slot in slots:
            self.assertTrue(holds_square(page.regions[slot], MIN_TARGET),
                            f"{where}: {page.slots[slot]} holds no {MIN_TARGET} px square")
        for i, a in enumerate(slots):
            for b in slots[i + 1:]:
                self.assertFalse(regions_overlap(page.regions[a], page.regions[b]),
                                 f"{where}: {page.slots[a]} overlaps {page.slots[b]}")
        return slots

    def outside_points(self, page, slot, others):
        """Points just outside the edges of a target and inside no target."""
        width, height = page.browser.js("return [innerWidth, innerHeight]")
        edges = [(poly[i], poly[(i + 1) % len(poly)]) for poly in page.regions[slot] for i in range(len(poly))]
        for a, b in edges:
            length = ((b[0] - a[0]) ** 2 + (b[1] - a[1]) ** 2) ** 0.5
            normal = ((b[1] - a[1]) / length, (a[0] - b[0]) / length)  # outward for clockwise corners
            for t in (0.3, 0.7):
                p = (a[0] + (b[0] - a[0]) * t + normal[0] * (MARGIN + 0.5),
                     a[1] + (b[1] - a[1]) * t + normal[1] * (MARGIN + 0.5))
                if 0 < p[0] < width and 0 < p[1] < height and all(
                        region_distance(page.regions[o], p) < -MARGIN for o in set(others) | {slot}):
                    yield p

    def test_targets_and_taps_at_phone_sizes(self):
        for width, height, scale in PHONES:
            with self.subTest(phone=(width, height, scale)):
                page = self.phone(width, height, scale)
                start = page.slot["Cmdstart"]
                self.assertEqual(self.check_targets(page, "title screen"), [start])
                # Just outside Start's target, nothing; anywhere inside, a game.
                outside = list(self.outside_points(page, start, []))
                self.assertGreaterEqual(len(outside), 6)
                for p in outside:
                    page.touch_at(*p)
                    self.check(page, f"(a tap just outside Cmdstart at {p})")
                self.assertEqual(page.model["level"], 0)
                page.tap_target(start)
                self.check(page, "(a tap in Cmdstart's target)")
                self.assertEqual(page.referee.ask("model")["level"], 1)

                # Level 1: six comb buttons and Quit, none overlapping.
                slots = self.check_targets(page, "level 1")
                self.assertEqual(len(slots), 7)
                outside = [p for slot in slots if page.slots[slot] != "Cmdquit"
                           for p in self.outside_points(page, slot, slots)]
                # Comb 0's and comb 1's outer edges, bar the one they share.
                self.assertGreaterEqual(len(outside), 20)
                for p in outside:
                    page.touch_at(*p)
                    self.check(page, f"(a tap just outside the combs at {p})")
                # Random taps over the targets on view, picks and changes of
                # place included; each acts on its own target alone.
                for _ in range(40):
                    choices = [s for s in page.on_view() if page.slots[s] != "Cmdquit"]
                    slot = page.random.choice(choices)
                    p = page.tap_target(slot)
                    self.check(page, f"(a tap on {page.slots[slot]} at {p})")
                    if page.model["shown"][page.slot["Cmdnext"]] == "1":
                        break
                if page.referee.ask("model")["shown"][page.slot["Cmdquit"]] == "1":
                    page.tap_target(page.slot["Cmdquit"])
                    self.check(page, "(a tap in Cmdquit's target)")
                    self.check_targets(page, "a life lost")
                    page.tap_target(page.slot["Cmdtryagain"])
                    self.check(page, "(a tap in Cmdtryagain's target)")

    def test_the_mouse_keeps_the_drawn_rectangles(self):
        width, height, scale = PHONES[0]
        page = self.phone(width, height, scale)
        start = page.drawn("Cmdstart")
        # Above the drawn Start, inside its touch target: a click does nothing.
        page.mouse_at((start[0] + start[2]) / 2, start[1] - 3)
        self.check(page, "(a click above the drawn Cmdstart)")
        page.mouse_at((start[0] + start[2]) / 2, (start[1] + start[3]) / 2)
        page.after_click("Cmdstart")
        self.check(page, "(a click on Cmdstart)")
        # Comb 0: the left of its hexagon is red's touch target, not red.
        red, yellow, green = (page.drawn(f"{c}0") for c in ("Cmdv", "Cmds", "Cmdm"))
        cy = (red[1] + red[3]) / 2
        page.mouse_at(red[0] - 6, cy)
        self.check(page, "(a click left of the drawn Cmdv0)")
        # Above the drawn green, in the hexagon's middle third: the mouse
        # does nothing there, a finger picks the comb; on the drawn green
        # both turn it forwards.
        x = (green[0] + green[2]) / 2
        above = green[1] - (green[3] - green[1])
        page.mouse_at(x, above)
        self.check(page, "(a click above the drawn Cmdm0)")
        page.mouse_at(x, cy)
        page.after_click("Cmdm0")
        self.check(page, "(a click on Cmdm0)")
        page.touch_at(x, cy, page.slot["Cmdm0"])
        self.check(page, "(a tap on Cmdm0)")
        page.touch_at(x, above, page.slot["Cmds0"])
        self.check(page, "(a tap above the drawn Cmdm0)")

    def test_a_finger_down_shows_its_button_pressed(self):
        page = self.phone(*PHONES[0])
        start = page.slot["Cmdstart"]
        x, y = page.point_in(start)
        fills = "return ['Cmdstart', 'Cmdquit'].map((n) => getComputedStyle(document.getElementById(n)).backgroundColor)"
        up = page.browser.js(fills)[0]
        page.browser.cdp("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        end = time.monotonic() + 5
        while page.browser.js(fills)[0] == up and time.monotonic() < end:
            time.sleep(0.005)
        down = page.browser.js(fills)[0]
        self.assertNotEqual(down, up, "no pressed shade while the finger is down")
        # Sliding off lets go: no shade, and no press when the finger lifts.
        page.browser.cdp("Input.dispatchTouchEvent", type="touchMove", touchPoints=[{"x": 5, "y": 5}])
        end = time.monotonic() + 5
        while page.browser.js(fills)[0] != up and time.monotonic() < end:
            time.sleep(0.005)
        self.assertEqual(page.browser.js(fills)[0], up)
        page.browser.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        self.check(page, "(a finger slid off Cmdstart)")

    def test_a_tap_leaves_focus_where_a_press_would(self):
        page = self.phone(*PHONES[0])
        focused = "return document.activeElement.id"
        # Start hidden by its tap: focus to the level's first comb button.
        page.tap_target(page.slot["Cmdstart"])
        self.assertEqual(page.browser.js(focused), "Cmdv0")
        # A tap in a comb's middle third, off every drawn button: that comb's
        # change-place button, pressed and focused as by a mouse.
        yellow = page.slot["Cmds1"]
        drawn = [page.drawn(f"{c}1") for c in ("Cmdv", "Cmds", "Cmdm")]
        while True:
            x, y = page.point_in(yellow)
            if not any(r[0] <= x <= r[2] and r[1] <= y <= r[3] for r in drawn):
                break
        page.touch_at(x, y, yellow)
        self.check(page, f"(a tap on Cmds1 at {(x, y)})")
        self.assertEqual(page.browser.js(focused), "Cmds1")
        # A tap in the client area on no target leaves focus where it was.
        corner = page.browser.js("const r = document.getElementById('client').getBoundingClientRect();"
                                 "return [r.left + 3, r.top + 3];")
        page.touch_at(*corner)
        self.check(page, "(a tap in the client area's corner)")
        self.assertEqual(page.browser.js(focused), "Cmds1")


class TouchGameTest(unittest.TestCase):
    # At the larger phone: test_phone plays a whole game at 844 x 390.
    def test_whole_game_by_taps(self):
        page = PhonePage(*PHONES[1])
        try:
            page.tap_target(page.slot["Cmdstart"])
            self.assertEqual(page.difference(), "", "after Start")
            for level in range(1, 20):
                page.model = page.referee.ask("model")
                self.assertEqual(page.model["level"], level)
                clicks = page.solve()
                self.assertIsNotNone(clicks)
                for name in clicks:
                    p = page.tap_target(page.slot[name])
                    self.assertEqual(page.difference(), "", f"level {level}: a tap on {name} at {p}")
                if level < 19:
                    page.tap_target(page.slot["Cmdnext"])
                    self.assertEqual(page.difference(), "", f"level {level}: Next level")
            self.assertEqual(page.model["shown"][page.slot["Cmdnew"]], "1")
            page.tap_target(page.slot["Cmdnew"])
            self.assertEqual(page.difference(), "", "New game")
        finally:
            page.close()


if __name__ == "__main__":
    unittest.main()
