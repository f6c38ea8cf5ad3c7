"""The page for players who use a screen reader or the keyboard: an axe-core
audit of each kind of screen with no serious or critical finding; the
roles, names and descriptions the browser gives assistive technology the
same as the core gives the window; its accessibility tree in the board's
reading order, each node on the box it is drawn in; and the keys."""

import re
import unittest
from pathlib import Path

from pagetest import Page, PageTestCase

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


def ax_node(page, name):
    """What the browser's accessibility tree holds for the element: role,
    name, description and pressed state."""
    root = page.browser.cdp("DOM.getDocument", depth=0)["root"]["nodeId"]
    node = page.browser.cdp("DOM.querySelector", nodeId=root, selector=f"#{name}")["nodeId"]
    ax = page.browser.cdp("Accessibility.getPartialAXTree", nodeId=node, fetchRelatives=False)["nodes"][0]
    value = lambda key: ax.get(key, {}).get("value", "")
    pressed = next((p["value"]["value"] for p in ax.get("properties", []) if p["name"] == "pressed"), None)
    return value("role"), value("name"), value("description"), pressed


class NamesTest(PageTestCase):
    def focused(self):
        return self.page.browser.js("return document.activeElement.id")

    def test_roles_names_and_descriptions(self):
        self.page.mouse("Cmdstart")
        self.page.mouse("Cmds1")
        self.check()
        model = self.page.model
        for slot, name in enumerate(self.page.slots):
            if model["shown"][slot] != "1" or name.startswith("Line"):
                continue
            with self.subTest(control=name):
                role, spoken, description, pressed = ax_node(self.page, name)
                if name.startswith("Cmd"):
                    self.assertEqual((role, spoken), ("button", model["names"][slot]))
                elif name.startswith("Lblnumb"):
                    # The name is read out in place of the bare character.
                    self.assertEqual((role, spoken), ("image", model["names"][slot]))
                if (name[:4] == "Cmdv" or name[:4] == "Cmds" or name[:4] == "Cmdm") and name != self.focused():
                    # Every comb button tells its comb's sides; the focused
                    # one what its focus move said.
                    self.assertEqual(description, self.page.referee.ask(f"describe {slot}"))
                    self.assertEqual(pressed, ("true" if name == "Cmds1" else "false") if name[:4] == "Cmds" else None)
        _, _, description, _ = ax_node(self.page, "Cmdv1")
        self.assertTrue(description.startswith("Picked to change place. "))
        _, _, board, _ = ax_node(self.page, "client")
        self.assertEqual(board, self.page.referee.ask("window"))
        self.assertIn("picked to change place", board)
        # The tooltip of a comb button is its legend word.
        self.assertEqual(self.page.browser.js("return document.getElementById('Cmdm0').title"), "Turn forwards")


# For a node of the accessibility tree: the control it stands in, whether it
# is that control's own element, its box (a text's is its range's), the
# control's box and, for a side label, its drawn character's; CSS pixels.
AX_BOX = """function () {
    const text = this.nodeType === Node.TEXT_NODE;
    const element = text ? this.parentElement : this;
    const control = element.closest('#client .control');
    const edges = (r) => [r.left, r.top, r.right, r.bottom];
    let r = text ? null : this.getBoundingClientRect();
    if (text) {
        const range = document.createRange();
        range.selectNodeContents(this);
        r = range.getBoundingClientRect();
    }
    const glyph = control && control.querySelector(':scope > .glyph');
    return { control: control && control.id, itself: this === control, box: edges(r),
             drawn: control && edges(control.getBoundingClientRect()),
             glyph: glyph && edges(glyph.getBoundingClientRect()) };
}"""


def ax_walk(page):
    """The nodes Chromium's accessibility tree names, in its own order (what
    a screen reader reads), each its role and name with AX_BOX's fields. A
    button or an image is one node: the text inside it is its name."""
    nodes = page.browser.cdp("Accessibility.getFullAXTree")["nodes"]
    by_id = {n["nodeId"]: n for n in nodes}
    found = []

    def visit(node):
        role = node.get("role", {}).get("value")
        name = node.get("name", {}).get("value", "")
        if not node.get("ignored") and name and role not in ("RootWebArea", "main", "InlineTextBox"):
            obj = page.browser.cdp("DOM.resolveNode", backendNodeId=node["backendDOMNodeId"])["object"]
            at = page.browser.cdp("Runtime.callFunctionOn", objectId=obj["objectId"], functionDeclaration=AX_BOX,
                                  returnByValue=True)["result"]["value"]
            found.append(dict(at, role=role, name=name))
            if role in ("button", "image"):
                return
        for child in node.get("childIds", []):
            visit(by_id[child])

    visit(nodes[0])
    return found


class TreeTest(PageTestCase):
    """The page as assistive technology finds it: the accessibility tree in
    the board's order, each node where its control is drawn, and the picked
    state."""

    page_size = (1280, 800, 1)

    def read_on_view(self):
        """The controls on view that say something, in the core's reading order."""
        model = self.page.referee.ask("model")
        return [self.page.slots[s] for s in self.page.referee.ask("reading")
                if model["shown"][s] == "1" and model["names"][s]]

    def tab_on_view(self):
        model = self.page.referee.ask("model")
        return [self.page.slots[s] for s in self.page.referee.ask("tab")
                if model["shown"][s] == "1" and model["enabled"][s] == "1"]

    def tree_order(self):
        """The controls the tree names inside the client area, in its order."""
        order = []
        for node in ax_walk(self.page):
            if node["control"] and (not order or order[-1] != node["control"]):
                order.append(node["control"])
        return order

    def tab_walk(self, count):
        """The buttons Tab visits from the page's start, `count` presses;
        a click beside the board puts the start there."""
        self.page.browser.click_at(2, 2)
        seen = []
        for _ in range(count):
            for kind in ("rawKeyDown", "keyUp"):
                self.page.browser.cdp("Input.dispatchKeyEvent", type=kind, key="Tab", code="Tab",
                                      windowsVirtualKeyCode=9)
            seen.append(self.page.browser.js("return document.activeElement.id"))
        return seen

    def test_tree_in_reading_order_and_tab_order_kept(self):
        # Level 2 holds comb 3, which reads before combs 4 and 5, though it
        # is the last in the model; a pick shows its "Changing place" and
        # leaves only the change-place buttons to Tab to.
        def solve_level():
            for name in self.page.solve():
                self.page.mouse(name)

        screens = (("title", lambda: None),
                   ("level 1", lambda: self.page.mouse("Cmdstart")),
                   ("level 1 solved", solve_level),
                   ("level 2", lambda: self.page.mouse("Cmdnext")),
                   ("level 2, comb 3 picked", lambda: self.page.mouse("Cmds2")),
                   ("life lost", lambda: self.page.mouse("Cmdquit")),
                   ("game over", lambda: [self.page.mouse(n) for n in ("Cmdtryagain", "Cmdquit") * 2]))
        for screen, act in screens:
            act()
            self.check(screen)
            with self.subTest(screen=screen):
                expected = self.read_on_view()
                self.assertEqual(self.tree_order(), expected)
                if screen == "level 2":
                    self.assertLess(expected.index("Cmdv2"), expected.index("Cmdv0"))
                tab = self.tab_on_view()
                self.assertEqual(self.tab_walk(len(tab)), tab)

    def boxes(self, where):
        inside = lambda a, b: b[0] <= a[0] and b[1] <= a[1] and a[2] <= b[2] and a[3] <= b[3]
        for node in ax_walk(self.page):
            if node["control"] is None:
                continue  # the announcement and the progress text, outside the client area
            with self.subTest(where=where, node=node["name"]):
                box, drawn = node["box"], node["drawn"]
                if node["role"] in ("button", "image"):
                    # The control's own element, so its box is the one drawn.
                    self.assertTrue(node["itself"], f"{node['role']} inside {node['control']}")
                    if node["glyph"]:
                        # A touch on the character finds the side's name.
                        self.assertTrue(inside(node["glyph"], box), f"{node['glyph']} outside {box}")
                else:
                    # A text lies inside the control it is drawn in.
                    self.assertEqual(node["role"], "StaticText")
                    self.assertTrue(box[2] > box[0] and box[3] > box[1], box)
                    self.assertTrue(inside(box, drawn), f"{box} outside {node['control']} {drawn}")

    def test_every_node_where_it_is_drawn(self):
        for size in ((1280, 800, 1, False), (844, 390, 3, True)):
            width, height, scale, mobile = size
            where = f"{width} x {height} @ {scale}"
            if size[:3] != self.page_size:
                self.page.close()
                self.page = Page(width, height, scale, mobile=mobile)
            self.boxes(f"{where}, title")
            self.page.mouse("Cmdstart")
            self.page.mouse("Cmds1")
            self.check(where)
            self.boxes(f"{where}, a pick")
            for name in ("Cmdquit", "Cmdtryagain", "Cmdquit", "Cmdtryagain", "Cmdquit"):
                self.page.mouse(name)
            self.check(where)
            self.boxes(f"{where}, game over")

    def test_a_tick_moves_focus_only_off_a_button_it_hid(self):
        focused = lambda: self.page.browser.js("return document.activeElement.id || document.activeElement.tagName")
        # In turn: (the button clicked first, where focus is put, the
        # countdown's time passed, where focus must be then). A tick is no
        # act of the player's, but the time-out hides the comb buttons, and
        # focus goes on from the one it had to the button offered.
        steps = (("Cmdstart", "the page", 1000, "BODY"),
                 (None, "Cmdm1", 1000, "Cmdm1"),
                 (None, "Cmdm1", 199000, "Cmdtryagain"),
                 ("Cmdtryagain", "the page", 200000, "BODY"))
        for click, where, ms, after in steps:
            with self.subTest(focus=where, ms=ms):
                if click:
                    self.page.mouse(click)
                if where == "the page":
                    self.page.browser.click_at(2, 2)  # beside the board
                else:
                    self.page.browser.js("document.getElementById(arguments[0]).focus()", where)
                self.assertEqual(focused(), "BODY" if where == "the page" else where)
                self.page.advance(ms)
                self.check(where)
                self.assertEqual(focused(), after)
        self.assertEqual(self.page.model["lives"], 1)

    def test_pick_ends_with_each_way_out(self):
        def pressed():
            """Every change-place button on view, by name, pressed or not."""
            model = self.page.referee.ask("model")
            return {self.page.slots[s]: ax_node(self.page, self.page.slots[s])[3]
                    for s in range(len(self.page.slots))
                    if self.page.slots[s].startswith("Cmds") and self.page.slots[s][4:].isdigit()
                    and model["shown"][s] == "1"}

        plain = {"Cmds0": "false", "Cmds1": "false"}
        self.page.mouse("Cmdstart")
        ways = (("a cancel", ["Cmds0"]),
                ("an exchange", ["Cmds1"]),
                ("a Quit", ["Cmdquit", "Cmdtryagain"]),
                ("a time-out", [200000, "Cmdtryagain"]))
        for way, acts in ways:
            with self.subTest(way=way):
                self.page.mouse("Cmds0")
                self.check(way)
                self.assertEqual(pressed(), {"Cmds0": "true", "Cmds1": "false"}, way)
                for act in acts:
                    if isinstance(act, int):
                        self.page.advance(act)
                    else:
                        self.page.mouse(act)
                self.check(way)
                self.assertEqual(pressed(), plain, f"after {way}")


# Keys as CDP sends them: key is what the layout types, code the key's place.
KEYS = {
    "Enter": dict(key="Enter", code="Enter", windowsVirtualKeyCode=13, text="\r"),
    "Space": dict(key=" ", code="Space", windowsVirtualKeyCode=32, text=" "),
}
ALT, CTRL = 1, 2
ARROWS = ["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown"]


class KeyboardTest(PageTestCase):
    """Keys given to the page through the browser's own input pipeline, the
    clicks they make counted as the page sees them and fed to the referee."""

    def setUp(self):
        super().setUp()
        self.page.browser.js("window.__clicked = [];"
                             "document.addEventListener('click', (e) => window.__clicked.push(e.target.closest('button').id), true);")

    def key(self, down, repeats=0, clicks=()):
        """One key: down, its auto-repeats, up. The referee takes the clicks
        the test expects, so the check after it finds any other the page made;
        a button's own clicks (Space, Enter) are also counted as events."""
        params = dict(down)
        kind = "keyDown" if params.get("text") else "rawKeyDown"
        self.page.browser.cdp("Input.dispatchKeyEvent", type=kind, **params)
        for _ in range(repeats):
            self.page.browser.cdp("Input.dispatchKeyEvent", type=kind, autoRepeat=True, **params)
        params.pop("text", None)
        self.page.browser.cdp("Input.dispatchKeyEvent", type="keyUp", **params)
        clicked = self.page.browser.js("const c = window.__clicked; window.__clicked = []; return c;")
        if not params.get("modifiers"):
            self.assertEqual(clicked, list(clicks), f"clicks of the key {down['key']!r}")
        for name in clicks:
            self.page.after_click(name)
        self.check(f"after the key {down['key']!r}")

    def letter(self, key, code, modifiers=ALT):
        return dict(key=key, code=code, windowsVirtualKeyCode=ord(code[-1]), modifiers=modifiers)

    def focused(self):
        return self.page.browser.js("return document.activeElement.id")

    def told(self):
        return self.page.browser.js("return document.getElementById('announce').textContent")

    def test_held_keys_press_once_and_focus_is_safe(self):
        # Start has focus on the title screen; Space held on it starts once.
        self.assertEqual(self.focused(), "Cmdstart")
        self.key(KEYS["Space"], repeats=6, clicks=["Cmdstart"])
        self.assertEqual(self.focused(), "Cmdv0")
        # Enter held on a comb button turns it once.
        self.key(KEYS["Enter"], repeats=6, clicks=["Cmdv0"])
        # Alt+Q held gives up one life.
        self.key(self.letter("q", "KeyQ"), repeats=6, clicks=["Cmdquit"])
        self.assertEqual(self.page.model["lives"], 2)
        self.assertEqual(self.focused(), "Cmdtryagain")
        # Enter held on Try again replays once and leaves focus on the board.
        self.key(KEYS["Enter"], repeats=6, clicks=["Cmdtryagain"])
        self.assertEqual(self.focused(), "Cmdv0")
        # Space pressed on and on turns comb 0 back, and never costs a life.
        for _ in range(5):
            self.key(KEYS["Space"], clicks=["Cmdv0"])
        self.assertEqual(self.page.model["lives"], 2)

    def test_focus_moves_once_from_a_button_an_event_hides(self):
        # Straight from the button that goes to the one offered, as in the
        # window: never through the page itself, which a reader would speak.
        self.page.browser.js(
            "window.__focus = [];"
            "for (const type of ['focusin', 'focusout'])"
            "    document.addEventListener(type, (e) => window.__focus.push("
            "        [type, e.target.id, e.relatedTarget && e.relatedTarget.id]), true);")
        for down, clicks, gone, offered in ((KEYS["Space"], ["Cmdstart"], "Cmdstart", "Cmdv0"),
                                            (self.letter("q", "KeyQ"), ["Cmdquit"], "Cmdv0", "Cmdtryagain"),
                                            (KEYS["Enter"], ["Cmdtryagain"], "Cmdtryagain", "Cmdv0")):
            self.key(down, clicks=clicks)
            moves = self.page.browser.js("const f = window.__focus; window.__focus = []; return f;")
            # The browser window may take focus with the first key: its
            # focused button gets a focusin from nowhere, which is no move.
            moves = [m for m in moves if m != ["focusin", gone, None]]
            self.assertEqual(moves, [["focusout", gone, offered], ["focusin", offered, gone]], clicks)

    def test_access_keys_by_the_letter_typed(self):
        # AZERTY: the key in QWERTY's Q place types "a", the one in A's place "q".
        self.key(self.letter("s", "KeyS"), clicks=["Cmdstart"])
        self.key(self.letter("a", "KeyQ"))
        # AltGr, which browsers report as Ctrl+Alt, types a character and presses nothing.
        self.key(self.letter("q", "KeyA", ALT | CTRL))
        self.assertEqual(self.page.model["lives"], 3)
        self.key(self.letter("q", "KeyA"), clicks=["Cmdquit"])
        self.assertEqual(self.page.model["lives"], 2)

    def test_announcements_in_the_live_region(self):
        region = self.page.browser.js("const r = document.getElementById('announce');"
                                      "return [r.getAttribute('aria-live'), r.closest('[aria-hidden]') === null];")
        self.assertEqual(region, ["polite", True])
        seen = []

        def event(act):
            act()
            self.check()
            told = self.page.referee.ask("told")
            self.assertEqual(self.told(), told)
            if told:
                seen.append(told)

        event(lambda: self.page.mouse("Cmdstart"))
        event(lambda: self.page.mouse("Cmdm0"))
        event(lambda: self.page.advance(1000))
        for name in self.page.solve():
            event(lambda: self.page.mouse(name))
        event(lambda: self.page.mouse("Cmdnext"))
        event(lambda: self.page.mouse("Cmdquit"))
        event(lambda: self.page.mouse("Cmdtryagain"))
        for _ in range(150):
            event(lambda: self.page.advance(1000))
        event(lambda: self.page.mouse("Cmdtryagain"))
        event(lambda: self.page.mouse("Cmdquit"))
        # The game's own events; moves and the time left say theirs too.
        seen = [t for t in seen if not t.startswith(("Turned", "Comb ")) and not re.match(r"^\d+ seconds? left\.$", t)]
        kinds = [t.split(",")[0].split(".")[0] for t in seen]
        self.assertEqual(kinds, ["Level 1", "Level solved", "Level 2", "Life lost", "Level 2", "Time is up",
                                 "Level 2", "Last life lost"], seen)

    def test_arrows_from_every_comb_at_the_last_level(self):
        self.key(self.letter("s", "KeyS"), clicks=["Cmdstart"])
        for level in range(1, 19):
            for name in self.page.solve():
                self.page.mouse(name)
            self.key(self.letter("n", "KeyN"), clicks=["Cmdnext"])
        self.assertEqual(self.page.model["level"], 19)
        moves = 0
        for comb in range(20):
            for button in ("Cmdv", "Cmds", "Cmdm"):
                start = f"{button}{comb}"
                for way, arrow in enumerate(ARROWS):
                    self.page.browser.js("document.getElementById(arguments[0]).focus()", start)
                    self.key(dict(key=arrow, code=arrow, windowsVirtualKeyCode=37 + [0, 2, 1, 3][way]))
                    target = self.page.referee.ask(f"arrow {self.page.slot[start]} {way}")
                    self.assertEqual(self.focused(), start if target is None else self.page.slots[target],
                                     f"{arrow} from {start}")
                    moves += target is not None
        self.assertEqual(moves, 3 * (17 + 17 + 13 + 13))
        self.assertEqual(self.page.model["level"], 19)


class PlayByKeysTest(PageTestCase):
    """The status key, and level 10 played by keys alone from what the
    accessibility tree and the live region say, the words counted: a focus
    move says the name, the role and the description; a click what the
    live region gets."""

    def setUp(self):
        super().setUp()
        self.page.browser.js("window.__clicked = [];"
                             "document.addEventListener('click', (e) => window.__clicked.push(e.target.closest('button').id), true);")

    key = KeyboardTest.key
    letter = KeyboardTest.letter
    focused = KeyboardTest.focused
    told = KeyboardTest.told
    TAB = dict(key="Tab", code="Tab", windowsVirtualKeyCode=9)
    F2 = dict(key="F2", code="F2", windowsVirtualKeyCode=113)

    def status_key(self):
        self.key(self.F2)
        self.assertEqual(self.told(), self.page.referee.ask("status"))

    def test_status_key_and_level_10_by_keys(self):
        self.status_key()
        self.assertTrue(self.told().startswith("No game running"), self.told())
        self.key(self.letter("s", "KeyS"), clicks=["Cmdstart"])
        for level in range(1, 10):
            for name in self.page.solve():
                self.page.mouse(name)
            if level < 9:
                self.key(self.letter("n", "KeyN"), clicks=["Cmdnext"])
        self.page.browser.js("document.getElementById('Cmdnext').focus(); window.__clicked = [];")
        self.key(KEYS["Space"], clicks=["Cmdnext"])
        self.assertEqual(self.page.model["level"], 10)
        self.assertTrue(self.told().startswith("Level 10, 11 combs in play"), self.told())
        self.status_key()
        self.assertRegex(self.told(), r"^Level 10, 200 seconds left, 3 lives, score \d+, \d+ of 21 seams match\.$")

        comb = lambda name: name[4:] if name[:4] in ("Cmdv", "Cmds", "Cmdm") else None
        words = {"focus": [], "click": []}
        for target in self.page.solve():
            for _ in range(80):
                here = self.focused()
                if here == target:
                    break
                self.key(self.TAB)
                if not self.focused():
                    continue  # past the last button, out of the page and back
                role, name, description, _ = ax_node(self.page, self.focused())
                said = len(name.split()) + 2 + len(description.split())
                words["focus"].append(said)
                if comb(self.focused()) is not None:
                    # Within a comb only the name, and the tooltip that the
                    # browser reads as a description when there is none; to
                    # another comb its sides.
                    tip = self.page.browser.js("return document.activeElement.title")
                    self.assertEqual(description == tip, comb(here) == comb(self.focused()), (here, self.focused()))
                self.assertLessEqual(said, 30, (name, description))
            self.assertEqual(self.focused(), target)
            self.key(KEYS["Space"], clicks=[target])
            told = self.page.referee.ask("told")
            self.assertEqual(self.told(), told)
            self.assertTrue(told, f"the click on {target} says what it did")
            words["click"].append(len(told.split()))
        self.assertTrue(self.told().startswith("Level solved"), self.told())
        for kind, counts in words.items():
            counts.sort()
            print(f"page level 10 {kind}: {len(counts)} events, words median {counts[(len(counts) - 1) // 2]},"
                  f" worst {counts[-1]}", flush=True)


if __name__ == "__main__":
    unittest.main()
