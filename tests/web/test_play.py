"""Whole games played in the page as a player plays them: real clicks and
taps at the elements' centres, the keyboard, the countdown, and the page
checked against the native core after every event."""

import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from pagetest import PageTestCase


class PlayTest(PageTestCase):
    def press(self, name, how="mouse"):
        (self.page.tap if how == "tap" else self.page.mouse)(name)
        self.check(f"({how} on {name})")

    def tick(self, seconds=1):
        for _ in range(seconds):
            self.page.advance(1000)
            self.check("(a second passed)")

    def solve_level(self, how="mouse"):
        clicks = self.page.solve()
        self.assertIsNotNone(clicks, "the solver found no solution on the page's board")
        for name in clicks:
            self.press(name, how)

    def state(self, field):
        return self.page.model[field]

    def test_whole_game_by_mouse_and_touch(self):
        self.check("(title screen)")
        self.press("Cmdstart")
        for level in range(1, 20):
            self.assertEqual(self.state("level"), level)
            self.tick(level % 3)
            self.solve_level("tap" if level % 2 else "mouse")
            if level < 19:
                self.assertEqual(self.page.model["shown"][self.page.slot["Cmdnext"]], "1")
                self.press("Cmdnext", "tap" if level % 2 else "mouse")
        self.assertEqual(self.page.model["shown"][self.page.slot["Cmdnew"]], "1")
        self.assertEqual(self.state("hiscore"), self.state("score"))
        # Each level scores the seconds left: 200 less the ones that ticked.
        self.assertEqual(self.state("score"), sum(200 - level % 3 for level in range(1, 20)))
        self.press("Cmdnew")
        self.press("Cmdstart")

    def test_losing_lives_and_the_game(self):
        self.press("Cmdstart")
        # A time-out with a comb picked drops the pick.
        self.press("Cmds1")
        self.tick(200)
        self.assertEqual((self.state("lives"), self.state("timeleft")), (2, 0))
        self.press("Cmdtryagain")
        self.assertEqual(self.state("timeleft"), 150)
        self.tick(3)
        self.press("Cmdquit")
        self.assertEqual(self.state("lives"), 1)
        self.press("Cmdtryagain")
        self.assertEqual(self.state("timeleft"), 100)
        self.tick(100)
        self.assertEqual(self.state("lives"), 0)
        self.assertEqual(self.page.model["shown"][self.page.slot["Cmdnew"]], "1")
        # Nothing ticks once the game is over.
        self.assertEqual(self.page.advance(5000), 0)
        self.check("(after the game)")
        self.press("Cmdnew")

    def test_high_score_outlives_the_game(self):
        self.press("Cmdstart")
        self.solve_level()
        self.press("Cmdnext")
        for _ in range(3):
            self.press("Cmdquit")
            if self.state("lives"):
                self.press("Cmdtryagain")
        self.assertEqual(self.state("hiscore"), 200)
        self.press("Cmdnew")
        self.assertEqual(self.page.model["shown"][self.page.slot["Lblhiscore2"]], "1")
        self.press("Cmdstart")
        self.assertEqual(self.page.read()["texts"][self.page.slot["Lblhiscore2"]], " 200")

    def test_hidden_and_disabled_controls_do_nothing(self):
        before = self.page.read()
        # Clicked from script, as no pointer can reach them: still nothing.
        for name in ("Cmdquit", "Cmdnext", "Cmdtryagain", "Cmdnew", "Cmdm0", "Cmds5"):
            self.page.browser.js("document.getElementById(arguments[0]).click()", name)
        self.assertEqual(self.page.read(), before)
        self.check("(hidden buttons clicked)")
        self.press("Cmdstart")
        self.press("Cmds0")
        # While comb 0 is picked every turn button is disabled.
        before = self.page.read()
        for name in ("Cmdm0", "Cmdv1", "Cmdm1"):
            self.press(name)
        self.page.browser.js("document.getElementById('Cmdv0').click()")
        self.assertEqual(self.page.read(), before)
        # Where Cmdnew would be, nothing is on view during play.
        self.press("Cmdnew")
        self.assertEqual(self.page.read(), before)

    def test_double_tap_on_a_phone_is_two_clicks(self):
        # On a phone two quick taps are two turns: no zoom, no delay, no ghost.
        self.page.browser.resize(360, 640, 3, mobile=True)
        # The page places itself anew at its resize event, a frame later: a
        # tap at the old place would fall outside the new viewport.
        placed = "return innerWidth === 360 && document.getElementById('client').getBoundingClientRect().right <= 360"
        end = time.monotonic() + 5
        while not self.page.browser.js(placed) and time.monotonic() < end:
            time.sleep(0.01)
        self.press("Cmdstart", "tap")
        for _ in range(2):
            self.press("Cmdm0", "tap")
        self.assertEqual(self.page.browser.js("return visualViewport.scale"), 1)
        self.press("Cmdv0", "tap")

    def test_input_before_the_page_is_complete(self):
        # The title screen is drawn before the rest of the page is built. A
        # click and a key that come in that moment, before the frame, act on
        # the whole page, as they would later.
        early = """
        (() => {
            const mark = performance.mark.bind(performance);
            performance.mark = (name, ...rest) => {
                const entry = mark(name, ...rest);
                if (name === 'velmora-title')
                    queueMicrotask(() => {
                        window.__readyBefore = performance.getEntriesByName('velmora-ready').length > 0;
                        document.getElementById('Cmdstart').click();
                        document.dispatchEvent(new KeyboardEvent('keydown', { key: 'q', altKey: true, bubbles: true }));
                    });
                return entry;
            };
        })();
        """
        self.page.browser.before_load(early)
        self.page.browser.driver.refresh()
        self.page.restart()
        self.assertIs(self.page.browser.js("return window.__readyBefore"), False)
        self.page.after_click("Cmdstart")
        self.page.after_click("Cmdquit")
        self.check("(Start clicked and Alt+Q pressed as the title was drawn)")
        self.assertEqual(self.state("lives"), 2)

    def test_keyboard(self):
        actions = lambda: ActionChains(self.page.browser.driver)

        def key(k, modifier=None, clicks=None):
            chain = actions()
            if modifier:
                chain = chain.key_down(modifier)
            chain = chain.send_keys(k)
            if modifier:
                chain = chain.key_up(modifier)
            chain.perform()
            if clicks:
                self.page.after_click(clicks)
            self.check(f"(key {k!r})")

        def focused():
            return self.page.browser.js("return document.activeElement.id")

        # As in the window, the access key clicks its button; the button
        # hides, so focus goes on to the first comb button of the level.
        self.assertEqual(focused(), "Cmdstart")
        key("s", Keys.ALT, clicks="Cmdstart")
        self.assertEqual(focused(), "Cmdv0")
        for _ in range(4):
            key(Keys.TAB)
        self.assertEqual(focused(), "Cmds1")
        key(Keys.SPACE, clicks="Cmds1")
        # The turn buttons are disabled during the pick, so Tab passes them by.
        key(Keys.TAB, Keys.SHIFT)
        self.assertEqual(focused(), "Cmds0")
        key(Keys.ENTER, clicks="Cmds0")
        key(Keys.TAB)
        self.assertEqual(focused(), "Cmdm0")
        key(Keys.ENTER, clicks="Cmdm0")
        key(Keys.SPACE, clicks="Cmdm0")
        # Alt+Q gives up the life; focus moves from the hidden button to Try again.
        key("q", Keys.ALT, clicks="Cmdquit")
        self.assertEqual(focused(), "Cmdtryagain")
        # Alt with a letter that no button on view has does nothing.
        key("n", Keys.ALT)
        key("t", Keys.ALT, clicks="Cmdtryagain")
        self.assertEqual(focused(), "Cmdv0")
        self.assertEqual(self.state("timeleft"), 150)


if __name__ == "__main__":
    unittest.main()
