"""The game as a screen reader meets it: the real program on a virtual X
server, read and played only through AT-SPI, the desktop's accessibility
interface. Run by run-screen-reader-test.sh inside its own session bus.

Checks: combs named by where they stand on the board (1..20 in reading
order), each comb button describing the sides that face a comb in play and
the count that match, the description following every move, level 1 played
from the descriptions alone, the window telling the level's progress and
the picked comb, the picked comb checked, the value labels read as they
show after every event, each event's announcement carried once by the
button that takes focus, one focus event per event, and the window's
children in reading order."""

import contextlib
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
focus_events = []  # (name, description) of each object that took focus since the last event
all_focus = []  # the same, for the whole run
announced = []  # each announcement found, as spoken


def on_description_changed(event):
    try:
        description_events.append(event.source.name)
    except Exception:
        pass


def on_focus(event):
    if not event.detail1:
        return
    try:
        entry = (event.source.name, event.source.description)
    except Exception:
        return
    focus_events.append(entry)
    all_focus.append(entry)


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


def run(test, name):
    """Runs a script's test and exits as ctest reads it: 1 if a check failed."""
    test()
    if failures:
        print("%d check(s) failed" % len(failures))
        sys.exit(1)
    print("%s passed" % name)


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
    """(picked, matching, facing, [(side word, own text, comb, facing text)])"""
    picked = text.startswith("Picked to change place. ")
    body = text.removeprefix("Picked to change place. ")
    m = re.match(r"^(\d+) of (\d+) facing sides? match(?:es)?\.(.*)$", body)
    if not check(m, "description leads with the count: %r" % text):
        return picked, None, None, []
    sides = []
    rest = m.group(3)
    part = re.compile(r"^ (%s) (\S+), comb (\d+) has (\S+)\.(.*)$" % "|".join(w.capitalize() for w in SIDES))
    while rest:
        p = part.match(rest)
        if not check(p, "side part %r reads as a side" % rest):
            break
        sides.append((p.group(1).lower(), p.group(2), int(p.group(3)), p.group(4)))
        rest = p.group(5)
    check(len(sides) == int(m.group(2)), "as many sides named as counted: %r" % text)
    return picked, int(m.group(1)), int(m.group(2)), sides


def opposite(word):
    return SIDES[(SIDES.index(word) + 3) % 6]


def comb_buttons(number):
    return ["Turn comb %d backwards, anticlockwise" % number, "Change place of comb %d" % number,
            "Turn comb %d forwards, clockwise" % number]


def comb_description(view, number):
    """The comb's description, from a button of it without focus: the
    focused one carries what was last said on it instead."""
    for name in comb_buttons(number):
        button = view.get(name)
        if button is not None and not button.getState().contains(pyatspi.STATE_FOCUSED):
            return button.description
    return None


def check_comb(view, number):
    """The comb's description against its side labels and its neighbours',
    the same on all its buttons without focus."""
    texts = side_texts(view)
    description = comb_description(view, number)
    if not check(description is not None, "comb %d is on view" % number):
        return None
    for other in comb_buttons(number):
        if not view[other].getState().contains(pyatspi.STATE_FOCUSED):
            check(view[other].description == description, "%s describes its comb as the others do" % other)
    picked, matching, facing, sides = parse_description(description)
    for word, own, other, theirs in sides:
        check(own == texts.get((number, word)),
              "comb %d %s side: described %r, its label %r" % (number, word, own, texts.get((number, word))))
        check(theirs == texts.get((other, opposite(word))),
              "comb %d %s side faces %r, comb %d's label says %r" % (number, word, theirs, other,
                                                                     texts.get((other, opposite(word)))))
    if matching is not None:
        check(matching == sum(own == theirs for _, own, _, theirs in sides), "comb %d's count: %r" % (number, description))
    return picked, matching, facing, sides


VALUES = ["Score :", "Level :", "Time :", "Lives:", "High-Score :"]


def values(frame):
    """{caption: the value label's name} for the status items on view, read
    in tree order: each value comes right after its caption."""
    shown = [c.name for c in frame if c is not None and c.getState().contains(pyatspi.STATE_SHOWING)]
    return {name: shown[i + 1] for i, name in enumerate(shown[:-1]) if name in VALUES}


FLOW = {"Start": "Alt+S", "Try again": "Alt+T", "Next level": "Alt+N", "Quit (this life)": "Alt+Q",
        "New game": "Alt+N"}


def check_key_bindings(frame, screen):
    """Every button on view reports its access key, the game-flow buttons
    Alt and their caption's underlined letter, the comb buttons none."""
    for name, obj in showing(frame).items():
        if obj.getRole() != pyatspi.ROLE_PUSH_BUTTON:
            continue
        action = obj.queryAction()
        bindings = {action.getKeyBinding(i) for i in range(action.nActions)}
        check(bindings == {FLOW.get(name, "")}, "%s: %s has the key binding %r" % (screen, name, bindings))
    return True


def focused_button(frame, name):
    child = showing(frame).get(name)
    return child if child is not None and child.getState().contains(pyatspi.STATE_FOCUSED) else None


# What a screen reader hears, as it takes it, for the scripts that count
# words: ("focus", name, description) for a focus move, ("said", name,
# description) for a description change, which a reader speaks only on the
# object that has focus (`locus[0]`, its name).
heard = []
locus = [None]


def on_focus_heard(event):
    if not event.detail1:
        return
    try:
        name, description = event.source.name, event.source.description
    except Exception:
        return
    locus[0] = name
    heard.append(("focus", name, description))


def on_description_heard(event):
    try:
        name = event.source.name
        description = event.any_data if isinstance(event.any_data, str) else event.source.description
    except Exception:
        return
    if name == locus[0]:
        heard.append(("said", name, description))


def listen_as_reader():
    """Fills `heard` from here on."""
    pyatspi.Registry.registerEventListener(on_focus_heard, "object:state-changed:focused")
    pyatspi.Registry.registerEventListener(on_description_heard, "object:property-change:accessible-description")


@contextlib.contextmanager
def game_running():
    """The game on this X server with its accessibility bridge on, in a
    runtime folder of its own; ended when the block is left."""
    with tempfile.TemporaryDirectory() as runtime:
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb")
        game = subprocess.Popen([GAME], env=env)
        try:
            yield game
        finally:
            game.terminate()
            try:
                game.wait(10)
            except subprocess.TimeoutExpired:
                game.kill()


def window_of(game):
    """The game's window once it is on the accessibility bus, with the
    keyboard; None (a failed check) if it never comes."""
    frame = wait_for("the game's window on the accessibility bus", lambda: find_frame(game.pid), 20)
    if frame is not None:
        # No window manager runs here: give the window the keyboard as one would.
        subprocess.run(["xdotool", "search", "--sync", "--name", "^Velmora$", "windowfocus", "--sync"],
                       check=False, timeout=20)
    return frame


def main():
    pyatspi.Registry.registerEventListener(on_description_changed, "object:property-change:accessible-description")
    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    with game_running() as game:
        play(game)


def event(frame, act, what, told=None, moves=1):
    """One event: focus events counted, and the announcement `told` (a
    pattern) found in the description of the button that took focus."""
    focus_events.clear()
    act()
    wait_for(what, lambda: len(focus_events) >= moves if moves else True)
    time.sleep(0.3)
    pump()
    check(len(focus_events) == moves, "%s: %d focus events, not %d: %r" % (what, len(focus_events), moves, focus_events))
    if told is None:
        return None
    spoken = focus_events[-1][1] if focus_events else ""
    m = re.match(told, spoken)
    check(m, "%s: the button taking focus tells %r, in %r" % (what, told, spoken))
    announced.append(m.group(0) if m else None)
    return m


def play(game):
    frame = window_of(game)
    if frame is None:
        return
    check(frame.getRole() == pyatspi.ROLE_FRAME, "the window reads as a frame, not %s" % frame.getRoleName())
    check(frame.description == "", "no progress told on the title screen")
    wait_for("Start to have focus on the title screen", lambda: focused_button(frame, "Start"))
    check_key_bindings(frame, "title")

    # Space starts; focus lands on the first comb button, which tells the level.
    event(frame, lambda: subprocess.run(["xdotool", "key", "space"], check=False), "Start",
          r"^Level 1, 2 combs in play, 200 seconds\. ")
    view = showing(frame)
    check_key_bindings(frame, "level 1")
    check(focus_events and focus_events[-1][0] == "Turn comb 4 backwards, anticlockwise",
          "focus on the first comb button after Start: %r" % focus_events)
    check(values(frame) == {"Score :": " 0", "Level :": " 1", "Time :": values(frame).get("Time :"), "Lives:": " 3"},
          "value labels after Start: %r" % values(frame))

    # Reading order: the instructions, the legend, comb 4 before comb 5,
    # the status rows, Quit last.
    order = [c.name for c in frame if c is not None and c.getState().contains(pyatspi.STATE_SHOWING)]
    expected_head = ["(VELMORA)", "All numbers and letters must match between", "sides of the combs.",
                     "Turn backwards", "Change place", "Turn forwards"]
    check(order[:6] == expected_head, "tree starts in reading order: %r" % order[:6])
    comb4 = [i for i, n in enumerate(order) if "comb 4" in n]
    comb5 = [i for i, n in enumerate(order) if "comb 5" in n]
    check(comb4 and comb5 and max(comb4) < min(comb5), "comb 4 is read before comb 5: %r" % order)
    check(order[-1] == "Quit (this life)" and order.index("Score :") < order.index("Level :"),
          "the status rows close the tree: %r" % order[-12:])

    # Level 1 buttons, each turn button saying which way is clockwise.
    buttons = sorted(n for n, o in view.items()
                     if o.getRole() in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX))
    check(buttons == sorted(["Turn comb 4 backwards, anticlockwise", "Change place of comb 4",
                             "Turn comb 4 forwards, clockwise", "Turn comb 5 backwards, anticlockwise",
                             "Change place of comb 5", "Turn comb 5 forwards, clockwise", "Quit (this life)"]),
          "level 1 buttons: %r" % buttons)
    for number in (4, 5):
        got = check_comb(view, number)
        if got:
            check(got[2] == 1 and got[3] and got[3][0][2] == 9 - number,
                  "comb %d faces only comb %d at level 1" % (number, 9 - number))
    progress = re.match(r"^(\d+) of (\d+) seams match$", frame.description)
    check(progress, "progress told: %r" % frame.description)

    # A pick: checked, told on the button and in the window; turns disabled.
    press(view["Change place of comb 4"])
    wait_for("the pick to be told", lambda: frame.description.endswith(", comb 4 picked to change place"))
    view = showing(frame)
    check(view["Change place of comb 4"].getState().contains(pyatspi.STATE_CHECKED), "the picked comb is checked")
    check(not view["Change place of comb 5"].getState().contains(pyatspi.STATE_CHECKED), "the other is not")
    check(parse_description(comb_description(view, 4))[0], "the picked comb says so")
    check(not parse_description(comb_description(view, 5))[0], "the other comb is not picked")
    check(not view["Turn comb 5 forwards, clockwise"].getState().contains(pyatspi.STATE_ENABLED),
          "turn buttons are disabled while a comb is picked")
    press(view["Change place of comb 4"])  # the same comb again drops the pick
    wait_for("the pick to end", lambda: "picked" not in frame.description)
    check(not showing(frame)["Change place of comb 4"].getState().contains(pyatspi.STATE_CHECKED),
          "no comb checked once the pick is dropped")

    # Level 1 from the descriptions alone: turn comb 4 and comb 5
    # forwards until comb 4 says its facing side matches.
    solved = False
    for turns in range(36):
        view = showing(frame)
        if "Next level" in view:
            solved = True
            break
        # Six turns of comb 4 for each turn of comb 5: every pairing.
        number = 5 if turns % 6 == 0 and turns else 4
        check(parse_description(comb_description(view, 4))[1] == 0,
              "the seam is told unmatched while the level goes on")
        name = "Turn comb %d forwards, clockwise" % number
        before = side_texts(view)
        # A turn forwards brings side k - 1's text to side k; the labels
        # say when it has landed, even where two sides read the same.
        expected = [before[(number, SIDES[(k - 1) % 6])] for k in range(6)]
        focus_events.clear()
        press(view[name])
        wait_for("comb %d's labels to follow its turn" % number,
                 lambda: "Next level" in showing(frame)
                 or [side_texts(showing(frame)).get((number, w)) for w in SIDES] == expected, 5)
        if "Next level" not in showing(frame):
            for n in (4, 5):
                check_comb(showing(frame), n)
    time.sleep(0.3)
    pump()
    solved = "Next level" in showing(frame)
    check(solved, "level 1 solved by turning combs until the descriptions said the side matched")
    if not solved:
        return
    check(len(focus_events) == 1 and focus_events[0][0] == "Next level",
          "the solving turn moves focus once, to Next level: %r" % focus_events)
    spoken = focus_events[0][1] if focus_events else ""
    m = re.match(r"^Level solved, (\d+) seconds added, score (\d+)\.$", spoken)
    check(m, "Next level tells the solved level: %r" % spoken)
    check_key_bindings(frame, "level solved")
    announced.append(m.group(0) if m else None)
    score = m.group(2) if m else "?"
    check(values(frame).get("Score :") == " " + score, "the score label reads %r" % values(frame))

    event(frame, lambda: press(focused_button(frame, "Next level")), "Next level",
          r"^Level 2, 3 combs in play, 200 seconds\. ")
    check(values(frame).get("Level :") == " 2" and values(frame).get("Lives:") == " 3",
          "value labels at level 2: %r" % values(frame))
    board = frame.description
    check(re.match(r"^\d of 2 seams match$", board), "progress at level 2: %r" % board)

    # Quit and Try again, twice; the clock's label follows each second.
    # The first Quit by its access key on a French (AZERTY) keyboard map:
    # Alt with the key that types "a", where QWERTY has Q, does nothing;
    # Alt with the key that types "q" quits.
    layout = subprocess.run(["setxkbmap", "-layout", "fr"], check=False).returncode == 0
    check(layout, "setxkbmap switched the X keyboard map to fr")
    event(frame, lambda: subprocess.run(["xdotool", "key", "alt+a"], check=False), "Alt+A on AZERTY", moves=0)
    check("Quit (this life)" in showing(frame) and values(frame).get("Lives:") == " 3",
          "Alt with the key typing a gives up no life")
    for lives, seconds in ((2, 150), (1, 100)):
        quit_button = showing(frame)["Quit (this life)"]
        act = (lambda: subprocess.run(["xdotool", "key", "alt+q"], check=False)) if lives == 2 else (
            lambda: press(quit_button))
        event(frame, act, "Quit",
              r"^Life lost, %d %s left\.$" % (lives, "lives" if lives > 1 else "life"))
        if lives == 2:
            subprocess.run(["setxkbmap", "-layout", "us"], check=False)
        check(focused_button(frame, "Try again"), "focus moved to Try again")
        check_key_bindings(frame, "life lost")
        check(values(frame).get("Lives:") == " %d" % lives, "lives label after Quit: %r" % values(frame))
        check("Time :" not in values(frame), "Quit hides the clock")
        check(frame.description == board, "Quit leaves the board and its progress: %r" % frame.description)
        event(frame, lambda: press(focused_button(frame, "Try again")), "Try again",
              r"^Level 2, 3 combs in play, %d seconds\. " % seconds)
        board = frame.description
    # The last attempt runs out: the clock's label reads every second down to 0.
    readings = []
    end = time.monotonic() + 110
    focus_events.clear()
    while time.monotonic() < end and "New game" not in showing(frame):
        pump()
        reading = values(frame).get("Time :")
        if reading and (not readings or readings[-1] != reading):
            readings.append(reading)
        time.sleep(0.2)
    time.sleep(0.3)
    pump()
    if values(frame).get("Time :") != (readings[-1] if readings else None):
        readings.append(values(frame).get("Time :"))
    numbers = [int(r) for r in readings]
    check(numbers and numbers[-1] == 0 and numbers == sorted(numbers, reverse=True) and len(numbers) >= 95,
          "the clock's label read down to 0: %r" % readings)
    check(len(focus_events) == 1 and focus_events[0][0] == "New game",
          "the time-out moves focus once, to New game: %r" % focus_events)
    spoken = focus_events[0][1] if focus_events else ""
    m = re.match(r"^Time is up\. Last life lost\. Game over, score %s, high score %s\.$" % (score, score), spoken)
    check(m, "New game tells the game's end: %r" % spoken)
    check_key_bindings(frame, "game over")
    announced.append(m.group(0) if m else None)
    check(values(frame) == {"Score :": " " + score, "Level :": " 2", "Time :": " 0", "Lives:": " 0",
                            "High-Score :": " " + score}, "value labels at game over: %r" % values(frame))

    # Each sentence was told exactly once, by one focus event, and all
    # eight events of the game told theirs.
    told = [d for _, d in all_focus]
    check(len(announced) == 8 and all(announced), "every event told: %r" % announced)
    for sentence in filter(None, announced):
        check(sum(d.startswith(sentence) for d in told) == 1, "%r told once: %r" % (sentence, told))


if __name__ == "__main__":
    run(main, "screen reader test")
