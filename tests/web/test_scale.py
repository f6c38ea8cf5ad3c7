"""The page at the sizes players have, from a phone held upright to a 4K
screen, and at twice the pixel density: the whole board on screen, nothing
overlapping that does not overlap in the layout, no text cut, and lines
whole device pixels wide, solid and unblurred."""

import io
import time
import unittest

from PIL import Image

from pagetest import Page

# Rectangles of the shown controls and their texts, and the lines' width.
GEOMETRY = """
const out = { controls: {}, lines: [], viewport: [innerWidth, innerHeight], dpr: devicePixelRatio };
for (const name of arguments[0]) {
    const el = document.getElementById(name);
    if (!el || getComputedStyle(el).display === 'none')
        continue;
    if (el instanceof SVGElement) {
        out.lines.push(name);
        continue;
    }
    const r = el.getBoundingClientRect();
    const range = document.createRange();
    range.selectNodeContents(el.tagName === 'BUTTON' ? el : el.firstChild);
    const t = range.getBoundingClientRect();
    out.controls[name] = { rect: [r.left, r.top, r.right, r.bottom],
                           text: el.textContent.trim() ? [t.left, t.top, t.right, t.bottom] : null,
                           glyph: !!el.querySelector(':scope > .glyph') };
}
out.border = parseFloat(getComputedStyle(document.getElementById('client')).getPropertyValue('--line')) * devicePixelRatio;
const box = document.getElementById('client').getBoundingClientRect();
out.client = [box.left, box.top, box.right, box.bottom];
return out;
"""

EPSILON = 0.01


def overlaps(a, b):
    return a[0] < b[2] - EPSILON and b[0] < a[2] - EPSILON and a[1] < b[3] - EPSILON and b[1] < a[3] - EPSILON


def overlapping_pairs(controls):
    names = sorted(controls)
    return {(a, b) for i, a in enumerate(names) for b in names[i + 1:]
            if overlaps(controls[a]["rect"], controls[b]["rect"])}


class ScaleTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.page = Page(801, 582, 1)
        page = cls.page
        page.mouse("Cmdstart")
        for _ in range(1, 19):
            page.model = page.referee.ask("model")
            for name in page.solve():
                page.mouse(name)
            page.mouse("Cmdnext")
        # A picked comb shows its "Changing place" label over its buttons.
        page.mouse("Cmds5")
        cls.design = page.browser.js(GEOMETRY, page.slots)

    @classmethod
    def tearDownClass(cls):
        cls.page.close()

    def geometry(self, width, height, scale=1, mobile=False):
        """The geometry once the page has had its resize event, which comes
        with the next frame; after 2 s as it is then."""
        self.page.browser.resize(width, height, scale, mobile)
        for _ in range(200):
            g = self.page.browser.js(GEOMETRY, self.page.slots)
            c = g["client"]
            if g["viewport"] == [width, height] and (abs(c[2] - c[0] - width) < 1 or abs(c[3] - c[1] - height) < 1):
                break
            time.sleep(0.01)
        return g

    def test_layout_at_design_size_is_the_tables(self):
        # The reference for the other sizes: the board as designed, in one piece.
        g = self.design
        self.assertEqual(g["client"], [0, 0, 801, 582])
        self.assertIn(("Cmds5", "Cmdv5"), overlapping_pairs(g["controls"]))
        self.assertIn(("Cmds5", "Lblchange5"), overlapping_pairs(g["controls"]))
        self.assertEqual(len(g["lines"]), 79 + 36)

    def test_every_size_shows_the_whole_board(self):
        designed = overlapping_pairs(self.design["controls"])
        for width, height, scale, mobile in ((360, 640, 3, True), (1280, 800, 1, False), (3840, 2160, 1, False),
                                             (801, 582, 2, False)):
            with self.subTest(size=(width, height, scale)):
                g = self.geometry(width, height, scale, mobile)
                self.assertEqual(g["viewport"], [width, height])
                client = g["client"]
                self.assertTrue(client[0] >= 0 and client[1] >= 0 and client[2] <= width + EPSILON
                                and client[3] <= height + EPSILON, f"client area {client} off screen")
                # Fits one way exactly, so the board is as large as it can be.
                self.assertTrue(abs((client[2] - client[0]) - width) < 1 or abs((client[3] - client[1]) - height) < 1,
                                f"client area {client} in {width} x {height}")
                self.assertAlmostEqual((client[2] - client[0]) / (client[3] - client[1]), 801 / 582, delta=0.01)
                self.assertEqual(set(g["controls"]), set(self.design["controls"]))
                for name, c in g["controls"].items():
                    r, t = c["rect"], c["text"]
                    self.assertTrue(r[0] >= client[0] - EPSILON and r[2] <= client[2] + EPSILON
                                    and r[1] >= client[1] - EPSILON and r[3] <= client[3] + EPSILON, name)
                    if t:
                        # A side label's character is its own box, placed where the
                        # window draws it; below the baseline that box holds only
                        # the font's descent, which digits and capitals leave empty.
                        bottom_ok = c["glyph"] or t[3] <= r[3] + EPSILON
                        self.assertTrue(t[0] >= r[0] - EPSILON and t[2] <= r[2] + EPSILON
                                        and t[1] >= r[1] - EPSILON and bottom_ok,
                                        f"{name}: text {t} cut by {r}")
                self.assertLessEqual(overlapping_pairs(g["controls"]), designed)
                device = min(width / 801, height / 582) * scale
                # The width the borders and the focus ring are drawn with.
                self.assertAlmostEqual(g["border"], max(1, round(device)), delta=0.01)

    def test_lines_are_solid_whole_pixels(self):
        for width, height, scale in ((801, 582, 1), (801, 582, 2), (1280, 800, 1), (1000, 727, 1.5)):
            with self.subTest(size=(width, height, scale)):
                g = self.geometry(width, height, scale)
                shot = Image.open(io.BytesIO(self.page.browser.driver.get_screenshot_as_png())).convert("RGB")
                device = min(width / 801, height / 582) * scale
                want = max(1, round(device))
                # Line1(2), the vertical edge between combs 0 and 1, layout
                # x = 456 from y = 176 to 240: scan across its middle.
                left = g["client"][0] * scale
                top = g["client"][1] * scale
                x = round(456 * device + left)
                y = round(208 * device + top)
                row = [shot.getpixel((i, y)) for i in range(x - 4, x + want + 4)]
                yellow = [i for i, p in enumerate(row) if p == (255, 255, 0)]
                self.assertEqual(len(yellow), want, row)
                self.assertEqual(yellow, list(range(yellow[0], yellow[0] + want)))
                for p in row:
                    self.assertIn(p, ((255, 255, 0), (0, 0, 0)), "a blurred line")
                # The legend's border, a line too: grey from the label's edge in.
                # At 1.5 the browser lays boxes out in 1/64 pixels, so a
                # label's edge may fall inside a device pixel.
                if scale != int(scale):
                    continue
                r = g["controls"]["Lblohje4"]["rect"]
                x, y = round(r[0] * scale), round((r[1] + r[3]) / 2 * scale)
                row = [shot.getpixel((x + i, y)) for i in range(want + 2)]
                self.assertEqual(row, [(192, 192, 192)] * want + [(255, 255, 0)] * 2, "the legend's border")


if __name__ == "__main__":
    unittest.main()
