"""Level 10 played as a blind player plays it: the real program on a
virtual X server, the board read from what AT-SPI gives a screen reader
(the side labels' names), every move made by keys (Tab, Shift+Tab, Space,
the status key F2), and every word heard counted, taken as a screen reader
takes it: a focus move says the button's name, its role and its
description; a description change is said only on the button with focus.
Levels 1 to 9 are got through by the buttons' actions.

Checks, at level 10: each key press heard once; a focus move within a comb
says only the name, one to another comb says its sides, none more than 30
words; the level's first ticks say nothing; the status key's sentence; the
level solved. Prints the median and the worst words per event. Run by
run-screen-reader-test.sh, with VELMORA_SOLVER the test solver."""

import os
import re
import statistics
import subprocess
import time

import pyatspi

import screen_reader_test as sr
from screen_reader_test import check, heard, locus, pump, showing, wait_for

T0 = time.monotonic()


def words(item):
    kind, name, description = item
    # A focus move: the name, "push button", the description.
    return (len(name.split()) + 2 if kind == "focus" else 0) + len(description.split())


def key(*keys, expect=1, timeout=3.0):
    """Presses keys and returns what was heard, once `expect` items have
    come and nothing more for a moment."""
    heard.clear()
    subprocess.run(["xdotool", "key", *keys], check=False)
    end = time.monotonic() + timeout
    while time.monotonic() < end and len(heard) < expect:
        pump()
        time.sleep(0.02)
    quiet = time.monotonic() + 0.12
    while time.monotonic() < quiet:
        pump()
        time.sleep(0.02)
    out = list(heard)
    heard.clear()
    return out


def board(frame, level):
    """The side texts by comb number, clockwise, as the solver reads them."""
    texts = sr.side_texts(showing(frame))
    fields = [str(level)]
    for number in range(1, 21):
        fields += [texts.get((number, w), "") for w in sr.SIDES]
    return "|".join(fields)


def solve(solver, frame, level):
    solver.stdin.write(board(frame, level) + "\n")
    solver.stdin.flush()
    reply = solver.stdout.readline().strip()
    return None if reply == "none" else reply.split("|")


def ring(frame):
    """The buttons Tab goes through, in order."""
    names = []
    for child in frame:
        if child is None:
            continue
        s = child.getState()
        if s.contains(pyatspi.STATE_FOCUSABLE) and s.contains(pyatspi.STATE_SHOWING) and s.contains(pyatspi.STATE_ENABLED):
            names.append(child.name)
    return names


def comb_of(name):
    m = re.search(r"comb (\d+)", name)
    return m and int(m.group(1))


def main():
    sr.listen_as_reader()
    solver = subprocess.Popen([os.environ["VELMORA_SOLVER"]], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        with sr.game_running() as game:
            play(game, solver)
    finally:
        solver.terminate()


def play(game, solver):
    frame = sr.window_of(game)
    if frame is None:
        return
    wait_for("Start to have focus", lambda: sr.focused_button(frame, "Start"))
    key("space")

    # Levels 1 to 9 by the buttons' actions; focus tells where the game is.
    for level in range(1, 10):
        clicks = solve(solver, frame, level)
        if not check(clicks, "level %d solvable from the side labels" % level):
            return
        view = showing(frame)
        for name in clicks:
            sr.press(view[name])
        if not wait_for("level %d solved" % level, lambda: locus[0] == "Next level", 5):
            return
        if level < 9:
            sr.press(showing(frame)["Next level"])
            wait_for("level %d" % (level + 1), lambda: locus[0] != "Next level", 5)
    print("levels 1 to 9 done at %.1f s" % (time.monotonic() - T0), flush=True)
    # Level 10 by keys.
    events = []  # (what, words)
    got = key("space")
    check(len(got) == 1 and got[0][0] == "focus" and got[0][2].startswith("Level 10, 11 combs in play, 200 seconds. "),
          "Next level: one focus move telling the level: %r" % got)
    events += [("focus", words(g)) for g in got]
    heard.clear()
    end = time.monotonic() + 2.5
    while time.monotonic() < end:
        pump()
        time.sleep(0.05)
    check(heard == [], "the level's first ticks say nothing: %r" % heard)

    got = key("F2")
    check(len(got) == 1 and re.match(r"^Level 10, \d+ seconds left, 3 lives, score \d+, \d+ of \d+ seams match\.$",
                                      got[0][2]), "the status key says the status once: %r" % got)
    events += [("status", words(g)) for g in got]

    clicks = solve(solver, frame, 10)
    print("level 10 solved by the solver at %.1f s" % (time.monotonic() - T0), flush=True)
    if not check(clicks, "level 10 solvable from the side labels"):
        return
    here = locus[0]
    for n, target in enumerate(clicks):
        names = ring(frame)
        if not check(here and target in names, "%s in the Tab ring %r, focus on %r" % (target, names, here)):
            return
        ahead = (names.index(target) - names.index(here)) % len(names)
        step, count = ("Tab", ahead) if ahead <= len(names) - ahead else ("shift+Tab", len(names) - ahead)
        for _ in range(count):
            before = here
            got = key(step)
            ok = check(len(got) == 1 and got[0][0] == "focus", "%s heard once: %r" % (step, got))
            if not ok:
                continue
            here = got[0][1]
            events.append(("focus", words(got[0])))
            same = comb_of(before) is not None and comb_of(before) == comb_of(here)
            check(got[0][2] == "" if same else bool(got[0][2]) or comb_of(here) is None,
                  "from %r to %r: %r" % (before, here, got[0][2]))
            check(words(got[0]) <= 30, "a focus move says at most 30 words: %r" % (got,))
        last = n == len(clicks) - 1
        got = key("space")
        here = locus[0]
        check(len(got) == 1, "the click on %s heard once: %r" % (target, got))
        events += [("click", words(g)) for g in got]
        if last:
            check(got and got[0][1] == "Next level" and got[0][2].startswith("Level solved, "),
                  "the last click solves level 10: %r" % got)
    check("Next level" in showing(frame), "level 10 solved by keys")

    for kind in ("focus", "click"):
        counts = sorted(w for k, w in events if k == kind)
        if counts:
            print("level 10 %-5s events %3d  words median %d  worst %d"
                  % (kind, len(counts), statistics.median_low(counts), counts[-1]), flush=True)
    counts = sorted(w for _, w in events)
    print("level 10 every event %3d  words median %d  worst %d" % (len(counts), statistics.median_low(counts),
                                                                    counts[-1]), flush=True)


if __name__ == "__main__":
    sr.run(main, "play by ear test")
