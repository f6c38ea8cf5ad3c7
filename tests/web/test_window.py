"""The page beside the desktop window at scale 1: the title screen, level 1
and level 19 on the same boards (the same clock, the same solver), every
control on view at the same pixels with the same fill, and every text
inside its control."""

import io
import os
import subprocess
import tempfile
import unittest
from pathlib import Path

from PIL import Image

from pagetest import START_MS, Page

# Each shown control's rectangle, fill and text extent, as the page has them.
CONTROLS = """
const out = {};
for (const name of arguments[0]) {
    const el = document.getElementById(name);
    if (!el || el instanceof SVGElement || getComputedStyle(el).display === 'none')
        continue;
    const r = el.getBoundingClientRect();
    const text = el.tagName === 'BUTTON' ? el : el.firstChild;
    const range = document.createRange();
    range.selectNodeContents(text);
    const t = range.getBoundingClientRect();
    // A bordered label's fill is drawn under it, in the lines' SVG.
    const under = document.getElementById(name + '-fill');
    const fill = (under ? getComputedStyle(under).fill : getComputedStyle(el).backgroundColor).match(/\\d+/g).map(Number);
    out[name] = { rect: [r.left, r.top, r.right, r.bottom], fill, text: el.textContent.trim() ? [t.left, t.top, t.right, t.bottom] : null };
}
return out;
"""


def fill_box(image, rect, fill, slack=3):
    """The bounding box of the pixels of colour `fill` near `rect`, or None."""
    left, top, right, bottom = (round(v) for v in rect)
    box = (max(0, left - slack), max(0, top - slack), min(image.width, right + slack), min(image.height, bottom + slack))
    region = image.crop(box)
    mask = Image.new("1", region.size)
    mask.putdata([p == fill for p in region.getdata()])
    found = mask.getbbox()
    if not found:
        return None
    return (found[0] + box[0], found[1] + box[1], found[2] + box[0], found[3] + box[1])


class WindowTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.shots = tempfile.TemporaryDirectory(prefix="velmora-window-")
        subprocess.run([os.environ["VELMORA_WINDOWSHOT"], cls.shots.name, str(START_MS)], check=True, timeout=120)

    @classmethod
    def tearDownClass(cls):
        cls.shots.cleanup()

    def setUp(self):
        self.page = Page(801, 582, 1)

    def tearDown(self):
        self.page.close()

    def compare(self, state):
        window = Image.open(Path(self.shots.name) / f"{state}.png").convert("RGB")
        page = Image.open(io.BytesIO(self.page.browser.driver.get_screenshot_as_png())).convert("RGB")
        self.assertEqual(window.size, page.size)
        controls = self.page.browser.js(CONTROLS, self.page.slots)
        shown = {name for name, on in zip(self.page.slots, self.page.model["shown"]) if on == "1"}
        self.assertEqual(shown - {n for n in shown if n.startswith("Line")}, set(controls), state)
        for name, c in controls.items():
            with self.subTest(state=state, control=name):
                rect = c["rect"]
                self.assertEqual(rect, [round(v) for v in rect], "an edge off the pixel grid")
                if c["text"]:
                    t = c["text"]
                    self.assertTrue(t[0] >= rect[0] and t[2] <= rect[2] and t[1] >= rect[1] and t[3] <= rect[3],
                                    f"text {t} outside {rect}")
                fill = tuple(c["fill"])
                if fill == (0, 0, 0):
                    continue  # black on the black client area: no fill to see
                in_page = fill_box(page, rect, fill)
                in_window = fill_box(window, rect, fill)
                self.assertIsNotNone(in_page)
                left, top, right, bottom = rect
                self.assertTrue(in_page[0] >= left and in_page[1] >= top and in_page[2] <= right
                                and in_page[3] <= bottom, f"page fill {in_page} spills out of {rect}")
                # The same pixels; the window may still draw a one-pixel
                # frame just inside a button's edges, over its fill.
                inset = (in_window[0] - in_page[0], in_window[1] - in_page[1],
                         in_page[2] - in_window[2], in_page[3] - in_window[3])
                framed = name.startswith("Cmd") and all(d in (0, 1) for d in inset)
                self.assertTrue(in_window == in_page or framed, f"fill: page {in_page}, window {in_window}")

    def test_title_level_1_and_level_19(self):
        self.compare("title")
        self.page.mouse("Cmdstart")
        self.page.model = self.page.referee.ask("model")
        self.compare("level1")
        for _ in range(1, 19):
            for name in self.page.solve():
                self.page.mouse(name)
            self.page.mouse("Cmdnext")
            self.page.model = self.page.referee.ask("model")
        self.assertEqual(self.page.model["level"], 19)
        self.assertEqual(self.page.difference(), "")
        self.compare("level19")


if __name__ == "__main__":
    unittest.main()
