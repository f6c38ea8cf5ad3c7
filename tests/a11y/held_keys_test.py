"""Held keys on a real X server with auto-repeat on, as a player holds them:
each hold of 1 to 3 s on a turn button, Start, Quit, Try again and Alt+Q
clicks once, however the server's repeats reach the toolkit (X11 sends
them as a release and a press, which the toolkit does not always flag); a
quick double press still clicks twice. Clicks are counted by what the game
shows and says through AT-SPI. Run by run-screen-reader-test.sh."""

import subprocess
import time

import pyatspi

import screen_reader_test as sr
from screen_reader_test import check, heard, pump, showing, wait_for


def settle(seconds=0.4):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        pump()
        time.sleep(0.05)


def take():
    settle()
    out = list(heard)
    heard.clear()
    return out


def xdo(*args):
    subprocess.run(["xdotool", *args], check=False)


def hold(key, seconds):
    """A key held down for `seconds`, as a finger holds it."""
    xdo("keydown", key)
    time.sleep(seconds)
    xdo("keyup", key)


def lives(frame):
    return sr.values(frame).get("Lives:")


def comb_sides(frame, number):
    texts = sr.side_texts(showing(frame))
    return [texts.get((number, w)) for w in sr.SIDES]


def facing_sides(frame, number):
    """{side index: the facing comb's character} from the comb's description."""
    _, _, _, sides = sr.parse_description(sr.comb_description(showing(frame), number))
    return {sr.SIDES.index(word): theirs for word, _, _, theirs in sides}


def solves(frame, number, turned):
    """Whether the comb's sides as `turned` would match every seam it faces."""
    faces = facing_sides(frame, number)
    return all(turned[k] == theirs for k, theirs in faces.items())


def main():
    sr.listen_as_reader()
    with sr.game_running() as game:
        play(game)


def play(game):
    frame = sr.window_of(game)
    if frame is None:
        return
    wait_for("Start to have focus", lambda: sr.focused_button(frame, "Start"))
    take()

    # Start held: one level begun, focus on the first comb button, no turn.
    hold("space", 1.5)
    got = take()
    check([h[0] for h in got] == ["focus"] and got[0][1] == "Turn comb 4 backwards, anticlockwise",
          "held Space on Start: one start, one focus move: %r" % got)
    check(lives(frame) == " 3", "Start held gives up no life")

    # Turn buttons held, backwards then forwards in turn, so the comb swings
    # between two positions; a comb and a first way that cannot solve the
    # level, which would end the test's play.
    start = {n: comb_sides(frame, n) for n in (4, 5)}
    plan = None
    for number in (4, 5):
        back = start[number][1:] + start[number][:1]   # a turn backwards brings side k + 1 to k
        ahead = start[number][-1:] + start[number][:-1]
        if not solves(frame, number, back):
            plan = (number, ["Turn comb %d backwards, anticlockwise", "Turn comb %d forwards, clockwise"], back)
            break
        if not solves(frame, number, ahead):
            plan = (number, ["Turn comb %d forwards, clockwise", "Turn comb %d backwards, anticlockwise"], ahead)
            break
    if not check(plan, "a turn that does not solve level 1"):
        return
    number, buttons, moved = plan
    if number == 5:
        xdo("key", "Tab", "Tab", "Tab")
    take()
    positions = [moved, start[number]]
    for i, seconds in enumerate((1.0, 2.5, 1.5, 3.0, 2.0, 1.2, 2.8, 1.8)):
        name = buttons[i % 2] % number
        focused = sr.focused_button(frame, name)
        if not focused:
            # From one to the other: Tab twice forwards, or back twice.
            xdo("key", *(["Tab", "Tab"] if "forwards" in name else ["shift+Tab", "shift+Tab"]))
            wait_for(name + " to take focus", lambda: sr.focused_button(frame, name), 3)
            take()
        hold("space", seconds)
        got = take()
        turns = [h for h in got if h[0] == "said" and h[2].startswith("Turned")]
        check(len(turns) == 1 and len(got) == 1, "%s held %.1f s: one turn heard: %r" % (name, seconds, got))
        check(comb_sides(frame, number) == positions[i % 2],
              "%s held %.1f s: the comb turned once: %r" % (name, seconds, comb_sides(frame, number)))

    # A quick double press is two clicks: a pick and its cancel.
    pick = "Change place of comb %d" % number
    xdo("key", "shift+Tab")
    wait_for(pick + " to take focus", lambda: sr.focused_button(frame, pick), 3)
    take()
    xdo("keydown", "space")
    time.sleep(0.05)
    xdo("keyup", "space")
    time.sleep(0.08)
    xdo("keydown", "space")
    time.sleep(0.05)
    xdo("keyup", "space")
    got = take()
    check([h[2] for h in got] == ["Comb %d picked to change place." % number, "Comb %d no longer picked." % number],
          "a double press picks and cancels: %r" % got)
    check(not showing(frame)[pick].getState().contains(pyatspi.STATE_CHECKED), "no comb left picked")

    # Quit held: one life, focus on Try again, which the repeats do not press.
    quit_button = showing(frame)["Quit (this life)"]
    quit_button.queryComponent().grabFocus()
    wait_for("Quit to take focus", lambda: sr.focused_button(frame, "Quit (this life)"), 3)
    take()
    hold("space", 2.0)
    got = take()
    check(lives(frame) == " 2" and sr.focused_button(frame, "Try again"),
          "Quit held: one life lost, Try again offered: %r, %r" % (lives(frame), got))
    check([h[1] for h in got if h[0] == "focus"] == ["Try again"], "Quit held: one focus move: %r" % got)

    # Try again held: the level again, and no turn of the comb that takes focus.
    hold("space", 1.5)
    got = take()
    check("Quit (this life)" in showing(frame) and lives(frame) == " 2"
          and not any(h[2].startswith("Turned") for h in got), "Try again held: one replay: %r" % got)

    # Alt+Q held: one life, not three.
    hold("alt+q", 2.5)
    settle()
    check(lives(frame) == " 1" and "Try again" in showing(frame), "Alt+Q held: one life lost: %r" % lives(frame))


if __name__ == "__main__":
    sr.run(main, "held keys test")
