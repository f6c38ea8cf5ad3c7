"""The page beside the desktop window, at scale 1 and 2, played through the
same steps with the same clock and the same solver: the title screen, level
1, a picked comb, level 19, Try again and game over. Every device pixel is
the same in both (fills, borders, lines, the focus ring), every text's ink
has the same box, and only the pixels inside those boxes, the glyphs'
antialiasing, may differ. At scale 2 the window draws its glyphs unhinted,
and its rasteriser and the browser's shade a glyph's outermost pixels a
little differently: there an edge of a box may differ by the one device
pixel row or column that holds only faint ink (FAINT of the text's
strongest) in the picture that has it."""

import io
import os
import subprocess
import tempfile
import unittest
from pathlib import Path

from PIL import Image, ImageChops
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from pagetest import START_MS, Page

# Each shown control's rectangle, fill and whether it shows text.
CONTROLS = """
const out = {};
for (const name of arguments[0]) {
    const el = document.getElementById(name);
    if (!el || el instanceof SVGElement || getComputedStyle(el).display === 'none')
        continue;
    const r = el.getBoundingClientRect();
    // A bordered label's fill is drawn under it, in the lines' SVG.
    const under = document.getElementById(name + '-fill');
    const fill = (under ? getComputedStyle(under).fill : getComputedStyle(el).backgroundColor).match(/\\d+/g).map(Number);
    out[name] = { rect: [r.left, r.top, r.right, r.bottom], fill, text: el.textContent.trim() !== '',
                  button: el.tagName === 'BUTTON', border: el.classList.contains('border') };
}
return out;
"""

# The steps, for the window (velmora_windowshot) and the page alike. A key
# that clicks a button names it, so the referee hears of the click. Start has
# focus on the title screen; Shift, which moves nothing, shows its ring (a
# Tab would leave the page, whose only button it is). The
# press on Cmdv1 while comb 0 is picked lands on a disabled button: it hides
# the ring and leaves focus where it was, so the Tab after it rings the
# button after Cmds1, not the first button of the page.
STEPS = [
    ("key", "Shift"), ("shot", "title"),
    ("mouse", "Cmdstart"), ("shot", "level1"),
    ("mouse", "Cmds0"), ("key", "Tab"), ("mouse", "Cmdv1"), ("key", "Tab"), ("shot", "pick"),
    ("mouse", "Cmds0"),
] + [("solve", ""), ("mouse", "Cmdnext")] * 18 + [
    ("shot", "level19"),
    ("key", "Alt+Q", "Cmdquit"), ("shot", "tryagain"),
    ("key", "Alt+T", "Cmdtryagain"), ("key", "Alt+Q", "Cmdquit"),
    ("key", "Alt+T", "Cmdtryagain"), ("key", "Alt+Q", "Cmdquit"), ("shot", "gameover"),
]


# The most a row or column of ink may hold, as a share of the text's
# strongest pixel, and still count as antialiasing (seen: up to 0.094).
FAINT = 0.15


def ink_box(image, box, fill):
    """The bounding box of the pixels in `box` that are not `fill`, or None."""
    region = image.crop(box)
    mask = Image.new("1", region.size)
    mask.putdata([p != fill for p in region.getdata()])
    found = mask.getbbox()
    return None if not found else (found[0] + box[0], found[1] + box[1], found[2] + box[0], found[3] + box[1])


def strength(image, region, fill):
    """The strongest pixel in `region`: its largest channel difference from `fill`."""
    return max(max(abs(a - b) for a, b in zip(p, fill)) for p in image.crop(region).getdata())


def strong_edges(window, page, in_window, in_page, fill):
    """The edges of the two ink boxes that differ by more than a faint row or
    column: one device pixel whose ink, in the picture that has it, is FAINT
    of the text's strongest at most."""
    full = max(strength(window, in_window, fill), 1)
    bad = []
    for i, (w, p) in enumerate(zip(in_window, in_page)):
        if w == p:
            continue
        wider = w < p if i < 2 else w > p  # does the window's box reach further?
        image, box = (window, in_window) if wider else (page, in_page)
        lo, hi = min(w, p), max(w, p)
        region = (lo, box[1], hi, box[3]) if i % 2 == 0 else (box[0], lo, box[2], hi)
        if hi - lo > 1 or strength(image, region, fill) > FAINT * full:
            bad.append("left top right bottom".split()[i])
    return bad


class WindowTest(unittest.TestCase):
    def play(self, scale):
        """Both front ends through STEPS; {state: (window image, page image, controls)}."""
        shots = tempfile.TemporaryDirectory(prefix="velmora-window-")
        self.addCleanup(shots.cleanup)
        args = [f"{s[0]} {s[1]}".strip() for s in STEPS]
        env = dict(os.environ, QT_SCALE_FACTOR=str(scale))
        subprocess.run([os.environ["VELMORA_WINDOWSHOT"], shots.name, str(START_MS), *args],
                       check=True, timeout=120, env=env)
        page = Page(801, 582, scale)
        self.addCleanup(page.close)
        states = {}
        for step in STEPS:
            verb, arg = step[0], step[1]
            if verb == "mouse":
                page.mouse(arg)
            elif verb == "key":
                keys = ActionChains(page.browser.driver)
                if arg == "Tab":
                    keys.send_keys(Keys.TAB)
                elif arg == "Shift":
                    keys.key_down(Keys.SHIFT).key_up(Keys.SHIFT)
                elif arg.startswith("Alt+"):
                    keys.key_down(Keys.ALT).send_keys(arg[4].lower()).key_up(Keys.ALT)
                keys.perform()
                if len(step) > 2:
                    page.after_click(step[2])
            elif verb == "solve":
                page.model = page.referee.ask("model")
                for name in page.solve():
                    page.mouse(name)
            elif verb == "shot":
                self.assertEqual(page.difference(), "", arg)
                window = Image.open(Path(shots.name) / f"{arg}.png").convert("RGB")
                shot = Image.open(io.BytesIO(page.browser.driver.get_screenshot_as_png())).convert("RGB")
                controls = page.browser.js(CONTROLS, page.slots)
                shown = {n for n, on in zip(page.slots, page.model["shown"]) if on == "1" and not n.startswith("Line")}
                self.assertEqual(shown, set(controls), arg)
                states[arg] = (window, shot, controls)
        return states

    def compare(self, state, window, page, controls, scale):
        self.assertEqual(window.size, page.size, state)
        line = max(1, round(scale))
        glyphs = Image.new("1", page.size)
        for name, c in controls.items():
            with self.subTest(state=state, control=name):
                rect = [v * scale for v in c["rect"]]
                self.assertEqual(rect, [round(v) for v in rect], "an edge off the device-pixel grid")
                if not c["text"]:
                    continue
                # Inside the border or the focus ring, whichever the control has.
                inset = 3 * line if c["button"] else line if c["border"] else 0
                box = (round(rect[0]) + inset, round(rect[1]) + inset, round(rect[2]) - inset, round(rect[3]) - inset)
                fill = tuple(c["fill"])
                in_window, in_page = ink_box(window, box, fill), ink_box(page, box, fill)
                self.assertIsNotNone(in_page, "no text on view")
                self.assertIsNotNone(in_window, "no text in the window")
                if scale == 1:
                    self.assertEqual(in_page, in_window, "the text's ink box")
                else:
                    self.assertEqual(strong_edges(window, page, in_window, in_page, fill), [],
                                     f"the text's ink: page {in_page}, window {in_window}")
                glyphs.paste(255, in_page)
                glyphs.paste(255, in_window)
        # Every other pixel the same: fills, borders, lines, the focus ring.
        differ = ImageChops.difference(window, page).convert("L").point(lambda v: 255 if v else 0).convert("1")
        outside = ImageChops.logical_and(differ, ImageChops.invert(glyphs))
        where = outside.getbbox()
        if where:
            x, y = where[0], where[1]
            while not outside.getpixel((x, y)):
                x += 1
                if x == where[2]:
                    x, y = where[0], y + 1
            self.fail(f"{state}: window {window.getpixel((x, y))} and page {page.getpixel((x, y))} at ({x}, {y}), "
                      f"outside every text; differences within {where}")

    def test_same_pixels(self):
        for scale in (1, 2):
            states = self.play(scale)
            self.assertEqual(set(states), {s[1] for s in STEPS if s[0] == "shot"})
            for state, (window, page, controls) in states.items():
                with self.subTest(scale=scale, state=state):
                    self.compare(state, window, page, controls, scale)


if __name__ == "__main__":
    unittest.main()
