#!/usr/bin/python3
"""The game as a screen reader meets it: the real program on a virtual X
server, read and played only through AT-SPI, the desktop's accessibility
interface. Run by run-screen-reader-test.sh inside its own session bus.

Checks: combs named by where they stand on the board (1..20 in reading
order), each comb button describing the comb's six sides and whether each
matches its neighbour, the description following every move, the window
telling the level's progress and the picked comb, disabled buttons reported
as such, and focus moving on to the button an event offers."""

import os
import re
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

GAME = sys.argv[1]
SIDES = ["upper left", "upper right", "right", "lower right", "lower left", "left"]
failures = []
description_events = []  # names of the objects that announced a new description


def on_description_changed(event):
    try:
        description_events.append(event.source.name)
    except Exception:
        pass


def pump():
    """Lets the bindings handle what has arrived: events, and with them the
    updates of their cached properties."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message, flush=True)
    return condition


def wait_for(what, probe, timeout=10.0):
    """Polls probe() until it returns something true; None after timeout."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        pump()
        try:
            value = probe()
        except Exception:  # the tree may change under a read
            value = None
        if value:
            return value
        time.sleep(0.05)
    check(False, "timed out waiting for " + what)
    return None


def find_frame(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is None:
            continue
        try:
            if app.get_process_id() != pid:
                continue
        except Exception:
            continue
        for child in app:
            if child is not None and child.name == "Velmora":
                return child
    return None


def showing(frame):
    """Children on view, by accessible name."""
    result = {}
    for child in frame:
        if child is not None and child.getState().contains(pyatspi.STATE_SHOWING):
            result[child.name] = child
    return result


def press(obj):
    action = obj.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "click"):
            action.doAction(i)
            return
    action.doAction(0)


def side_texts(view):
    """{(comb number, side word): text} from the side labels' names."""
    texts = {}
    pattern = re.compile(r"^(.*), comb (\d+), (%s) side$" % "|".join(SIDES))
    for name in view:
        m = pattern.match(name)
        if m:
            texts[(int(m.group(2)), m.group(3))] = m.group(1)
    return texts


def parse_description(text):
    """[(side word, own text, facing text or None, comb or None, matches or None)]"""
    body = text.removeprefix("Picked to change place. ")
    check(body.startswith("Sides clockwise from upper left: ") and body.endswith("."),
          "description has its frame: %r" % text)
    body = body.removeprefix("Sides clockwise from upper left: ").removesuffix(".")
    sides = []
    for part, word in zip(body.split("; "), SIDES):
        m = re.match(r"^%s (\S+), (?:facing (\S+) of comb (\d+), (matches|does not match)|(no comb in play faces it))$"
                     % word, part)
        if not check(m, "side part %r reads as the %s side" % (part, word)):
            sides.append((word, None, None, None, None))
            continue
        if m.group(5):
            sides.append((word, m.group(1), None, None, None))
        else:
            sides.append((word, m.group(1), m.group(2), int(m.group(3)), m.group(4) == "matches"))
    check(len(sides) == 6, "six sides described: %r" % text)
    return sides


def opposite(word):
    return SIDES[(SIDES.index(word) + 3) % 6]


def check_comb(view, number):
    """The comb's description against what its side labels and its
    neighbours' side labels say."""
    texts = side_texts(view)
    button = view.get("Change place of comb %d" % number)
    if not check(button is not None, "comb %d is on view" % number):
        return None
    sides = parse_description(button.description)
    for word, own, facing, other, matches in sides:
        check(own == texts.get((number, word)),
              "comb %d %s side: described %r, its label %r" % (number, word, own, texts.get((number, word))))
        if other is None:
            continue
        theirs = texts.get((other, opposite(word)))
        check(facing == theirs, "comb %d %s side faces %r, comb %d's label says %r" % (number, word, facing, other, theirs))
        check(matches == (own == theirs), "comb %d %s side: match said %s for %r and %r" % (number, word, matches, own, theirs))
    return sides


def main():
    pyatspi.Registry.registerEventListener(on_description_changed, "object:property-change:accessible-description")
    with tempfile.TemporaryDirectory() as runtime:
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb")
        play(subprocess.Popen([GAME], env=env))


def play(game):
    try:
        frame = wait_for("the game's window on the accessibility bus", lambda: find_frame(game.pid), 20)
        if frame is None:
            return
        # No window manager runs here: give the window the keyboard as one would.
        subprocess.run(["xdotool", "search", "--sync", "--name", "^Velmora$", "windowfocus", "--sync"],
                       check=False, timeout=20)
        check(frame.getRole() == pyatspi.ROLE_FRAME, "the window reads as a frame, not %s" % frame.getRoleName())
        check(frame.description == "", "no progress told on the title screen")

        view = showing(frame)
        press(view["Start"])
        wait_for("level 1 on view", lambda: "Quit (this life)" in showing(frame))
        view = showing(frame)

        # Level 1: combs 0 and 1, the middle of the top row, are the 4th and
        # 5th in reading order.
        buttons = sorted(n for n, o in view.items() if o.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        check(buttons == sorted(["Turn comb 4 backwards", "Change place of comb 4", "Turn comb 4 forwards",
                                 "Turn comb 5 backwards", "Change place of comb 5", "Turn comb 5 forwards",
                                 "Quit (this life)"]), "level 1 buttons: %r" % buttons)
        for number in (4, 5):
            sides = check_comb(view, number)
            if sides:
                facing = [s for s in sides if s[3] is not None]
                check(len(facing) == 1 and facing[0][3] == 9 - number,
                      "comb %d faces only comb %d at level 1" % (number, 9 - number))
        progress = re.match(r"^(\d+) of (\d+) seams match$", frame.description)
        check(progress, "progress told: %r" % frame.description)

        # A turn: the description follows it. The board depends on when Start
        # was pressed, so take a turn that leaves the level's one seam (comb
        # 4's right side against comb 5's left) unmatched: a turn forwards
        # brings side k - 1 to side k, a turn backwards side k + 1.
        texts = {n: [side[1] for side in parse_description(view["Change place of comb %d" % n].description)]
                 for n in (4, 5)}
        turns = [(4, "forwards", texts[4][1] != texts[5][5]), (4, "backwards", texts[4][3] != texts[5][5]),
                 (5, "forwards", texts[5][4] != texts[4][2]), (5, "backwards", texts[5][0] != texts[4][2])]
        number, way = next((n, w) for n, w, unsolved in turns if unsolved)
        button = "Change place of comb %d" % number
        old = view[button].description
        description_events.clear()
        press(view["Turn comb %d %s" % (number, way)])
        wait_for("comb %d's description change to be announced" % number, lambda: button in description_events)
        wait_for("comb %d's description to follow its turn" % number, lambda: showing(frame)[button].description != old)
        view = showing(frame)
        after = check_comb(view, number)
        if after:
            moved = [side[1] for side in after]
            was = texts[number]
            expected = [was[(k - 1) % 6] for k in range(6)] if way == "forwards" else [was[(k + 1) % 6] for k in range(6)]
            check(moved == expected, "comb %d turned %s: sides %r, were %r" % (number, way, moved, was))
        check(re.match(r"^0 of 1 seams match$", frame.description), "progress after the turn: %r" % frame.description)

        # A pick: announced on the button and in the window; turns disabled.
        press(view["Change place of comb 4"])
        wait_for("the pick to be told", lambda: frame.description.endswith(", comb 4 picked to change place"))
        view = showing(frame)
        check(view["Change place of comb 4"].description.startswith("Picked to change place. "),
              "the picked comb says so")
        check(not view["Change place of comb 5"].description.startswith("Picked"), "the other comb is not picked")
        check(not view["Turn comb 5 forwards"].getState().contains(pyatspi.STATE_ENABLED),
              "turn buttons are disabled while a comb is picked")
        check(view["Change place of comb 5"].getState().contains(pyatspi.STATE_ENABLED),
              "change-place buttons stay enabled")
        five = parse_description(view["Change place of comb 5"].description)
        press(view["Change place of comb 5"])
        wait_for("the pick to end", lambda: "picked" not in frame.description)
        view = showing(frame)
        labels = side_texts(view)
        check([labels.get((4, word)) for word in SIDES] == [side[1] for side in five],
              "after the exchange comb 4 shows comb 5's texts")
        if "Next level" in view:
            # The exchange happened to solve the level: play on at level 2.
            press(view["Next level"])
            wait_for("level 2 on view", lambda: "Quit (this life)" in showing(frame))
            view = showing(frame)
        else:
            check_comb(view, 4)
            check(view["Turn comb 5 forwards"].getState().contains(pyatspi.STATE_ENABLED), "turns enabled again")

        # Focus moves on to the button an event offers.
        quit_button = view["Quit (this life)"]
        quit_button.queryComponent().grabFocus()
        wait_for("Quit to take focus", lambda: quit_button.getState().contains(pyatspi.STATE_FOCUSED))
        press(quit_button)
        again = wait_for("Try again to take focus",
                         lambda: (lambda o: o if o and o.getState().contains(pyatspi.STATE_FOCUSED) else None)(
                             showing(frame).get("Try again")))
        check(again is not None, "focus moved to Try again")
        check(frame.description == "" or "seams match" in frame.description, "progress after Quit: %r" % frame.description)
        if again:
            press(again)
            wait_for("Quit to take focus again",
                     lambda: (lambda o: o if o and o.getState().contains(pyatspi.STATE_FOCUSED) else None)(
                         showing(frame).get("Quit (this life)")))
    finally:
        game.terminate()
        try:
            game.wait(10)
        except subprocess.TimeoutExpired:
            game.kill()


if __name__ == "__main__":
    main()
    if failures:
        print("%d check(s) failed" % len(failures))
        sys.exit(1)
    print("screen reader test passed")
