"""The page on phones, apart from the touch targets: the sentence that asks
for an upright phone to be turned, one-layout-pixel lines, borders and focus
ring at phone densities, and zoom: pinch allowed, double-tap zoom off."""

import io
import os
import re
import sys
import tempfile
import time
import unittest
from pathlib import Path

from PIL import Image
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from pagetest import Page
from test_touch import polygons_overlap

HINT = """
const h = document.getElementById('turnhint');
const c = document.getElementById('client').getBoundingClientRect();
if (!h) return null;
const r = h.getBoundingClientRect();
return { shown: getComputedStyle(h).display !== 'none', text: h.textContent,
         hint: [r.left, r.top, r.right, r.bottom], board: [c.left, c.top, c.right, c.bottom],
         viewport: [innerWidth, innerHeight],
         // In the page's own font, as the legend is, not the browser's default.
         font: getComputedStyle(h).fontFamily,
         legendFont: getComputedStyle(document.getElementById('Lblohje3')).fontFamily };
"""


def wait(predicate, seconds=3):
    end = time.monotonic() + seconds
    while not predicate() and time.monotonic() < end:
        time.sleep(0.01)


class PhoneTestCase(unittest.TestCase):
    def open(self, width, height, scale):
        page = Page(width, height, scale, mobile=True)
        self.addCleanup(page.close)
        return page


class TurnHintTest(PhoneTestCase):
    def hint(self, page):
        return page.browser.js(HINT)

    def ax_name(self, page):
        b = page.browser
        root = b.cdp("DOM.getDocument", depth=0)["root"]["nodeId"]
        node = b.cdp("DOM.querySelector", nodeId=root, selector="#turnhint")["nodeId"]
        nodes = b.cdp("Accessibility.getPartialAXTree", nodeId=node, fetchRelatives=False)["nodes"]
        return [n for n in nodes if not n.get("ignored")]

    def test_upright_phones_show_the_hint_beside_the_board(self):
        for width, height in ((390, 844), (360, 640)):
            with self.subTest(size=(width, height)):
                page = self.open(width, height, 3)
                h = self.hint(page)
                self.assertTrue(h and h["shown"], h)
                self.assertEqual(h["text"], page.referee.ask("hint"))
                self.assertEqual(h["font"], h["legendFont"])
                # On screen, clear of the board.
                r, b = h["hint"], h["board"]
                self.assertTrue(r[0] >= 0 and r[1] >= 0 and r[2] <= width and r[3] <= height, h)
                self.assertTrue(r[1] >= b[3] or r[3] <= b[1] or r[0] >= b[2] or r[2] <= b[0], h)
                # Read by a screen reader: in the accessibility tree, not hidden.
                self.assertTrue(self.ax_name(page), "the hint is hidden from assistive technology")
                # Turned sideways, it goes.
                page.browser.resize(height, width, 3, True)
                wait(lambda: not self.hint(page)["shown"])
                self.assertFalse(self.hint(page)["shown"], "the hint stays in landscape")

    def test_landscape_and_desktop_show_no_hint(self):
        for width, height, scale, mobile in ((844, 390, 3, True), (915, 412, 2.625, True), (801, 582, 1, False)):
            with self.subTest(size=(width, height, scale)):
                page = Page(width, height, scale, mobile=mobile)
                self.addCleanup(page.close)
                h = self.hint(page)
                self.assertTrue(h is None or not h["shown"], h)


class PhoneLinesTest(PhoneTestCase):
    """At 3 and 2.625 device pixels to the CSS pixel, every line the page
    draws is max(1, round(scale)) device pixels wide."""

    def shot(self, page):
        return Image.open(io.BytesIO(page.browser.driver.get_screenshot_as_png())).convert("RGB")

    def runs(self, pixels):
        """[(colour, length), ...] of a row or column of pixels."""
        out = []
        for p in pixels:
            if out and out[-1][0] == p:
                out[-1][1] += 1
            else:
                out.append([p, 1])
        return [tuple(r) for r in out]

    def rect(self, page, name):
        return page.browser.js("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                               "return [r.left, r.top, r.right, r.bottom];", name)

    def test_lines_borders_and_focus_ring(self):
        for width, height, dpr in ((844, 390, 3), (915, 412, 2.625)):
            with self.subTest(phone=(width, height, dpr)):
                page = self.open(width, height, dpr)
                client = page.browser.js("const r = document.getElementById('client').getBoundingClientRect();"
                                         "return [r.left, r.top];")
                size = page.referee.ask(f"arrangement {width} {height} 1")
                device = min(width / size["width"], height / size["height"]) * dpr
                want = max(1, round(device))
                # Start has focus on the title screen; its ring shows after
                # any key (Shift moves nothing).
                ActionChains(page.browser.driver).key_down(Keys.SHIFT).key_up(Keys.SHIFT).perform()
                wait(lambda: page.browser.js("return document.activeElement.id") == "Cmdstart")
                shot = self.shot(page)

                # The outline: Line1(2), a vertical edge, where the core's
                # runs for it begin, half-way down.
                run = page.browser.js("return document.getElementById('Line12').getAttribute('d')")
                rx, ry, _, rh = (float(v) for v in re.match(r"M(-?\d+) (-?\d+)h(\d+)v(\d+)", run).groups())
                x = round(rx + client[0] * dpr)
                y = round(ry + rh / 2 + client[1] * dpr)
                row = [shot.getpixel((i, y)) for i in range(x - 4, x + want + 4)]
                self.assertEqual([n for c, n in self.runs(row) if c == (255, 255, 0)], [want], row)

                # The legend's first line: its border on the left and on top.
                r = [v * dpr for v in self.rect(page, "Lblohje3")]
                left, top = round(r[0]), round(r[1])
                mid_y, mid_x = round((r[1] + r[3]) / 2), round((r[0] + r[2]) / 2)
                # From the black just outside, past the border, into the fill.
                across = self.runs([shot.getpixel((i, mid_y)) for i in range(left - 3, left + 4 * want)])
                down = self.runs([shot.getpixel((mid_x, j)) for j in range(top - 3, top + 4 * want)])
                for name, run in (("left", across), ("top", down)):
                    with self.subTest(border=name):
                        self.assertEqual(run[0][0], (0, 0, 0), f"legend border, {name}: {run}")
                        self.assertEqual(run[1], ((192, 192, 192), want), f"legend border, {name}: {run}")
                        self.assertEqual(run[2][0], (255, 0, 0), f"legend border, {name}: {run}")

                # The focus ring of Start: fill, white, black, each one line.
                # At 2.625 the browser does not keep a CSS box's edges on
                # device pixels (it places boxes in 1/64 CSS pixel): the
                # phone's Start at 915 x 412 shows its left and top edges and
                # ring an eighth of a pixel soft, so the ring is held to this
                # at 3, where every edge is whole.
                if dpr != 3:
                    continue
                r = [v * dpr for v in self.rect(page, "Cmdstart")]
                y = round(r[1] + (r[3] - r[1]) * 0.3)
                ring = self.runs([shot.getpixel((i, y)) for i in range(round(r[0]) - 3, round(r[0]) + 5 * want)])
                self.assertEqual(ring[0][0], (0, 0, 0), ring)
                self.assertEqual(ring[1:4], [((0, 255, 0), want), ((255, 255, 255), want), ((0, 0, 0), want)], ring)


class ZoomTest(PhoneTestCase):
    def test_pinch_allowed_double_tap_zoom_off(self):
        page = self.open(844, 390, 3)
        b = page.browser
        # Pinch-zoom stays allowed: the viewport neither forbids nor caps it.
        meta = b.js("return document.querySelector('meta[name=viewport]').content")
        settings = dict(part.strip().split("=") for part in meta.split(","))
        self.assertNotIn(settings.get("user-scalable", "yes"), ("no", "0"), meta)
        self.assertGreaterEqual(float(settings.get("maximum-scale", 10)), 5, meta)
        # Double-tap zoom is off wherever a finger can land, pinch and panning
        # stay on: touch-action "manipulation" at the top, which every element
        # below shares unless it narrows it. "auto" there would let a double
        # tap zoom and swallow the second tap; "none" anywhere would stop pinching.
        actions = b.js("return ['html', 'body'].map((s) => getComputedStyle(document.querySelector(s)).touchAction)")
        self.assertEqual(actions, ["manipulation"] * 2)
        narrowed = b.js("return [...document.querySelectorAll('*')].map((e) => getComputedStyle(e).touchAction)"
                        ".filter((a) => a !== 'auto' && a !== 'manipulation')")
        self.assertEqual(narrowed, [])
        # Two quick taps on one target are two presses, not a zoom gesture.
        page.mouse("Cmdstart")
        x, y = page.centre("Cmdm0")
        for _ in range(2):
            b.tap_at(x, y)
            page.after_click("Cmdm0")
            time.sleep(0.06)
        wait(lambda: page.difference() == "")
        self.assertEqual(page.difference(), "")
        self.assertEqual(b.js("return visualViewport.scale"), 1)


# ---- the phone arrangement

# The three phones: 844 x 390 at 3 (where the figures are checked), the same
# with its browser bar showing, and a larger one.
PHONES = ((844, 390, 3), (800, 330, 3), (915, 412, 2.625))
FLOW = ("Cmdstart", "Cmdtryagain", "Cmdnext", "Cmdquit", "Cmdnew")
COMB = re.compile(r"^(?:Cmd[vsm]|Lblchange)(\d+)$")

# Every button and label on view: its box and, where it shows text, the CSS
# pixel size its glyphs are drawn at.
ON_VIEW = """
const out = { viewport: [innerWidth, innerHeight], controls: {} };
for (const el of document.querySelectorAll('#client .control')) {
    if (getComputedStyle(el).display === 'none')
        continue;
    const r = el.getBoundingClientRect();
    const ink = el.querySelector('.glyph') || el.querySelector('.ink');
    out.controls[el.id] = { rect: [r.left, r.top, r.right, r.bottom],
                            font: ink && ink.textContent !== '' || el.querySelector('.ink > span')
                                ? parseFloat(getComputedStyle(ink).fontSize) : null };
}
return out;
"""


def group(name):
    """The comb a control belongs to, or its own name for a single control."""
    m = COMB.match(name)
    if m:
        return int(m.group(1))
    if name.startswith("Lblnumb"):
        return int(name[7:]) // 6
    return name


def box_polygon(r):
    return [(r[0], r[1]), (r[2], r[1]), (r[2], r[3]), (r[0], r[3])]


def cross_section(poly, y):
    xs = []
    for a, b in zip(poly, poly[1:] + poly[:1]):
        if (a[1] - y) * (b[1] - y) < 0:
            xs.append(a[0] + (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]))
    return max(xs) - min(xs) if len(xs) >= 2 else 0


def narrowest(pieces, top, bottom):
    """The least width of a target across the rows of its hexagon's middle
    half, where the sides stand upright (the pointed ends taper to nothing)."""
    height = bottom - top
    rows = [top + height / 4 + 0.125 + i * 0.25 for i in range(int(height / 2 / 0.25))]
    return min(sum(cross_section(p, y) for p in pieces) for y in rows)


class ArrangementCase(unittest.TestCase):
    def phone(self, width, height, scale):
        from test_touch import PhonePage
        page = PhonePage(width, height, scale)
        self.addCleanup(page.close)
        self.assertEqual(page.arrangement["kind"], 1, "a finger held sideways gets the phone's arrangement")
        return page

    def comb_hexagons(self, page):
        """Comb -> the pieces of its three targets, which together are its hexagon."""
        return {c: [p for b in ("Cmdv", "Cmds", "Cmdm") for p in page.regions[page.slot[f"{b}{c}"]]]
                for c in range(20)}

    def check_layout(self, page, where):
        """Every control on view on screen, apart from every other and from
        every comb; returns what is on view."""
        seen = page.browser.js(ON_VIEW)
        width, height = seen["viewport"]
        controls = seen["controls"]
        hexagons = self.comb_hexagons(page)
        names = sorted(controls)
        for i, name in enumerate(names):
            r = controls[name]["rect"]
            self.assertTrue(r[0] >= -0.01 and r[1] >= -0.01 and r[2] <= width + 0.01 and r[3] <= height + 0.01,
                            f"{where}: {name} {r} leaves the {width} x {height} screen")
            for other in names[i + 1:]:
                if group(other) == group(name):
                    continue  # a comb's own controls overlap as its template has them
                o = controls[other]["rect"]
                apart = r[2] <= o[0] + 0.01 or o[2] <= r[0] + 0.01 or r[3] <= o[1] + 0.01 or o[3] <= r[1] + 0.01
                self.assertTrue(apart, f"{where}: {name} {r} overlaps {other} {o}")
            if not isinstance(group(name), int):
                for comb, pieces in hexagons.items():
                    self.assertFalse(any(polygons_overlap(box_polygon(r), p) for p in pieces),
                                     f"{where}: {name} {r} lies over comb {comb}")
        return controls


class PhoneArrangementTest(ArrangementCase):
    """At each phone size: the figures, every control on screen and apart,
    every text's size. The figures are printed at all three sizes and held
    to the targets at 844 x 390."""

    def figures(self, page):
        """The title screen, level 1 and a picked comb: what they show and measure."""
        shown = dict(self.check_layout(page, "title"))
        page.tap_target(page.slot["Cmdstart"])
        self.assertEqual(page.difference(), "")
        shown.update(self.check_layout(page, "level 1"))
        page.tap_target(page.slot["Cmds0"])
        self.assertEqual(page.difference(), "")
        shown.update(self.check_layout(page, "a pick"))
        self.assertIn("Lblchange0", shown)
        left, top, size = page.browser.js("const r = document.getElementById('client').getBoundingClientRect();"
                                          "return [r.left, r.top, r.width];")
        out = {"scale": size / page.arrangement["width"]}
        for name in FLOW:
            xs = [x for piece in page.regions[page.slot[name]] for x, _ in piece]
            ys = [y for piece in page.regions[page.slot[name]] for _, y in piece]
            out[name] = (max(xs) - min(xs), max(ys) - min(ys))
        letters = [c["font"] for n, c in shown.items() if n.startswith("Lblnumb")]
        others = {n: c["font"] for n, c in shown.items() if c["font"] is not None and not n.startswith("Lblnumb")}
        out["letters"] = min(letters)
        out["smallest other"] = min(others.values())
        out["smallest other is"] = min(others, key=others.get)
        drawn = [c["rect"] for n, c in shown.items() if re.match(r"^Cmd[vsm]\d+$", n)]
        out["drawn comb buttons"] = min(min(r[2] - r[0], r[3] - r[1]) for r in drawn)
        hexagons = self.comb_hexagons(page)
        narrow = []
        for c, pieces in hexagons.items():
            ys = [y for p in pieces for _, y in p]
            narrow += [narrowest(page.regions[page.slot[f"{b}{c}"]], min(ys), max(ys)) for b in ("Cmdv", "Cmds", "Cmdm")]
        out["narrowest comb target"] = min(narrow)
        # The texts each font kind draws, all of them on view by now.
        for name in ("Lblots2", "Lblohje1", "Lblohje3", "Lblscore1", "Cmdquit"):
            self.assertIn(name, others)
        return out

    def test_three_phones(self):
        for width, height, scale in PHONES:
            with self.subTest(phone=(width, height, scale)):
                page = self.phone(width, height, scale)
                f = self.figures(page)
                targets = "; ".join(f"{n[3:]} {w:.1f} x {h:.1f}" for n, (w, h) in ((n, f[n]) for n in FLOW))
                print(f"\nphone figures at {width} x {height} @ {scale}: honeycomb scale {f['scale']:.3f}; "
                      f"flow targets (CSS px) {targets}; comb letters {f['letters']:.2f} px; smallest other text "
                      f"{f['smallest other']:.2f} px ({f['smallest other is']}); drawn comb buttons "
                      f"{f['drawn comb buttons']:.2f} px; narrowest comb target {f['narrowest comb target']:.2f} px",
                      file=sys.stderr)
                if (width, height) != (844, 390):
                    continue
                for name in FLOW:
                    self.assertGreaterEqual(min(f[name]), 44, name)
                self.assertGreaterEqual(f["letters"], 12.5)
                self.assertGreaterEqual(f["smallest other"], 11, f["smallest other is"])
                self.assertGreaterEqual(f["scale"], 0.95)
                self.assertGreaterEqual(f["drawn comb buttons"], 16)
                self.assertGreaterEqual(f["narrowest comb target"], 14)

    def test_a_mouse_keeps_the_window(self):
        # The same screen with a fine pointer: the window's arrangement, drawn
        # as on the desktop.
        page = Page(844, 390, 3, mobile=False)
        self.addCleanup(page.close)
        size = page.browser.js("return document.getElementById('client').getBoundingClientRect().width")
        self.assertAlmostEqual(size, 801 * 390 / 582, delta=1)


class PhoneGameTest(ArrangementCase):
    """A whole game by taps in the phone's arrangement, checked against the
    core after every event, with every screen's layout checked and shot.
    VELMORA_SHOTS names a folder to keep the pictures in."""

    def test_whole_game_by_taps(self):
        page = self.phone(844, 390, 3)
        shots = os.environ.get("VELMORA_SHOTS")
        if not shots:
            temp = tempfile.TemporaryDirectory(prefix="velmora-phone-")
            self.addCleanup(temp.cleanup)
            shots = temp.name
        taken = []

        def screen(name):
            self.check_layout(page, name)
            page.browser.screenshot(Path(shots) / f"{name}.png")
            taken.append(name)

        def tap(name):
            p = page.tap_target(page.slot[name])
            self.assertEqual(page.difference(), "", f"level {page.model['level']}: a tap on {name} at {p}")

        screen("title")
        tap("Cmdstart")
        screen("level1")
        tap("Cmds0")
        screen("pick")
        tap("Cmds1")
        for level in range(1, 20):
            page.model = page.referee.ask("model")
            self.assertEqual(page.model["level"], level)
            if level == 19:
                screen("level19")
            clicks = page.solve()
            self.assertIsNotNone(clicks)
            if level == 19:
                break
            for name in clicks:
                tap(name)
            if level == 1:
                screen("solved")
            tap("Cmdnext")
        tap("Cmdquit")
        screen("lifelost")
        for _ in range(2):
            tap("Cmdtryagain")
            tap("Cmdquit")
        page.model = page.referee.ask("model")
        self.assertEqual(page.model["shown"][page.slot["Cmdnew"]], "1")
        screen("gameover")
        tap("Cmdnew")
        self.assertEqual(taken, ["title", "level1", "pick", "solved", "level19", "lifelost", "gameover"])


if __name__ == "__main__":
    unittest.main()
