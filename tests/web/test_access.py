"""The page for players who use a screen reader or the keyboard: an axe-core
audit of each kind of screen with no serious or critical finding, and the
roles, names and descriptions the browser gives assistive technology the
same as the core gives the window."""

import unittest
from pathlib import Path

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from pagetest import PageTestCase

AXE = Path(__file__).resolve().parent / "node_modules" / "axe-core" / "axe.min.js"

RUN_AXE = """
const done = arguments[arguments.length - 1];
axe.run(document, { resultTypes: ['violations'] }).then(
    (r) => done(r.violations.map((v) => ({ id: v.id, impact: v.impact, nodes: v.nodes.map((n) => n.target.join(' ')) }))),
    (e) => done([{ id: 'axe failed', impact: 'critical', nodes: [String(e)] }]));
"""


class AuditTest(PageTestCase):
    # axe works through the browser's own timers, which the test clock holds.
    fake_clock = False

    def audit(self, screen):
        if not self.page.browser.js("return typeof axe === 'object'"):
            self.page.browser.js(AXE.read_text())
        self.page.browser.driver.set_script_timeout(60)
        found = self.page.browser.driver.execute_async_script(RUN_AXE)
        serious = [v for v in found if v["impact"] in ("serious", "critical")]
        self.assertEqual(serious, [], f"on the {screen} screen")

    def test_audit_of_every_screen(self):
        self.audit("title")
        self.page.mouse("Cmdstart")
        self.page.mouse("Cmds1")
        self.audit("playing, with a comb picked")
        self.page.mouse("Cmdquit")
        self.audit("life lost")
        for _ in range(2):
            self.page.mouse("Cmdtryagain")
            self.page.mouse("Cmdquit")
        self.audit("game over")
        self.assertEqual(self.page.browser.js("return document.getElementById('Cmdnew').hidden"), False)


class NamesTest(PageTestCase):
    def ax_node(self, name):
        """What the browser's accessibility tree holds for the element."""
        root = self.page.browser.cdp("DOM.getDocument", depth=0)["root"]["nodeId"]
        node = self.page.browser.cdp("DOM.querySelector", nodeId=root, selector=f"#{name}")["nodeId"]
        ax = self.page.browser.cdp("Accessibility.getPartialAXTree", nodeId=node, fetchRelatives=False)["nodes"][0]
        value = lambda key: ax.get(key, {}).get("value", "")
        return value("role"), value("name"), value("description")

    def test_roles_names_and_descriptions(self):
        self.page.mouse("Cmdstart")
        self.page.mouse("Cmds1")
        self.check()
        model = self.page.model
        for slot, name in enumerate(self.page.slots):
            if model["shown"][slot] != "1" or name.startswith("Line"):
                continue
            with self.subTest(control=name):
                role, spoken, _ = self.ax_node(name)
                if name.startswith("Cmd"):
                    self.assertEqual((role, spoken), ("button", model["names"][slot]))
                elif name.startswith("Lblnumb"):
                    # The name is read out in place of the bare character.
                    text = self.page.browser.js(
                        "return document.querySelector('#' + arguments[0] + ' .spoken').textContent", name)
                    self.assertEqual(text, model["names"][slot])
        # The focused comb button describes its sides; the board its seams.
        keys = ActionChains(self.page.browser.driver)
        keys.key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).send_keys(Keys.TAB).perform()
        self.assertEqual(self.page.browser.js("return document.activeElement.id"), "Cmds1")
        _, _, description = self.ax_node("Cmds1")
        self.assertEqual(description, self.page.referee.ask(f"describe {self.page.slot['Cmds1']}"))
        self.assertTrue(description.startswith("Picked to change place. "))
        _, _, board = self.ax_node("client")
        self.assertEqual(board, self.page.referee.ask("window"))
        self.assertIn("picked to change place", board)
        # The tooltip of a comb button is its legend word.
        self.assertEqual(self.page.browser.js("return document.getElementById('Cmdm0').title"), "Turn forwards")


if __name__ == "__main__":
    unittest.main()
