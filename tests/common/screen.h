// The screens of the game as whole sets of shown controls, so a test compares
// everything on view at once rather than one control at a time. Sets are
// sorted lists of object names ("Cmdstart", "Lblnumb37"), the same names the
// window gives its widgets, so window tests can compare against them too.
#pragma once

#include "game/controls.h"

#include <string>
#include <vector>

namespace velmora::testsupport {

using ControlNames = std::vector<std::string>; // sorted, no repeats

enum class Screen { Title, Playing, LevelSolved, LifeLost, GameOver };

struct ScreenSpec {
    Screen screen = Screen::Title;
    int level = 1;          // 1..19; not read on the title screen
    bool timeLabels = true; // false after the life was given up with Quit
    bool hiscore = false;   // the high-score labels are on view
    int picked = -1;        // while playing: the comb picked for changing place
};

// Every control the model holds shown.
ControlNames shownControls(const Controls& controls);

// What the screen shows, by the game-state table: title, playing at a level,
// level solved, life lost and game over (a completed game is the game-over
// screen at level 19 with the time labels).
ControlNames expectedControls(const ScreenSpec& view);

// "" when equal; otherwise the controls missing and the ones not expected.
std::string screenDifference(const ControlNames& shown, const ControlNames& expected);

// Sorted names of a run of array controls, first..last.
ControlNames names(Control control, int first, int last);

} // namespace velmora::testsupport
