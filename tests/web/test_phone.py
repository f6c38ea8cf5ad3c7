"""The page on phones, apart from the touch targets: the sentence that asks
for an upright phone to be turned, one-layout-pixel lines, borders and focus
ring at phone densities, and zoom: pinch allowed, double-tap zoom off."""

import io
import time
import unittest

from PIL import Image
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from pagetest import Page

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
                device = min(width / 801, height / 582) * dpr
                want = max(1, round(device))
                # Start has focus on the title screen; its ring shows after
                # any key (Shift moves nothing).
                ActionChains(page.browser.driver).key_down(Keys.SHIFT).key_up(Keys.SHIFT).perform()
                wait(lambda: page.browser.js("return document.activeElement.id") == "Cmdstart")
                shot = self.shot(page)

                # The outline: Line1(2), the vertical edge at layout x = 456.
                x = round(456 * device + client[0] * dpr)
                y = round(208 * device + client[1] * dpr)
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


if __name__ == "__main__":
    unittest.main()
