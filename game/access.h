// What a player who cannot see the board is told, and the words both front
// ends put on their controls: comb numbers in reading order, tooltips,
// accessible names and descriptions, access keys, Tab order and where focus
// goes when an event hides the focused button. The window and the page read
// these; neither writes a text of its own.
#pragma once

#include "board/tables.h"
#include "game/controls.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class Game;

// Combs in reading order: the top row left to right, then the middle row,
// then the bottom row. Rule: anchors sorted by (y, x).
inline constexpr std::array<std::int8_t, kCombs> kReadingOrder = {
    17, 11, 2, 0, 1, 10, 16, 15, 9, 4, 3, 8, 14, 19, 13, 7, 5, 6, 12, 18,
};

// The number players hear for comb c in 0..19: its place in reading order, 1..20.
int combNumber(int comb);

// A caption split at its access key. "&Try again" gives {"Try again", 0, 'T'};
// a caption without one gives keyIndex -1 and key 0; "&&" stands for "&".
struct AccessKey {
    std::string text; // the caption as shown
    int keyIndex;     // index in text of the underlined letter, or -1
    char key;         // that letter in upper case, or 0
    friend bool operator==(const AccessKey&, const AccessKey&) = default;
};
AccessKey splitAccessKey(std::string_view caption);

// Tooltip of a comb button, its legend word ("Turn backwards", "Change
// place", "Turn forwards"); "" for any other control.
std::string tooltip(ControlId id);

// Accessible name. Comb buttons: "Turn comb 3 backwards", "Change place of
// comb 3", "Turn comb 3 forwards", numbered by combNumber; single buttons:
// the caption without its ampersand; side labels: "7, comb 3, upper left
// side"; other labels: their caption; lines: "".
std::string accessibleName(const Game& game, ControlId id);

// Accessible description of a comb button: "Picked to change place. " while
// its comb is the picked one, then the comb's six sides clockwise from the
// upper left, each with its character and either the facing character with
// whether it matches, or that no comb in play faces it. "" for any other
// control.
std::string accessibleDescription(const Game& game, ControlId id);

// The window's description while the side labels are on view: "4 of 10
// seams match", with ", comb 3 picked to change place" during a pick; ""
// otherwise.
std::string windowDescription(const Game& game);

// Every button in Tab order: the comb buttons in reading order (red,
// yellow, green in each comb), then Cmdstart, Cmdtryagain, Cmdnext, Cmdquit
// and Cmdnew.
const std::vector<ControlId>& tabOrder();

// After an event: when `focused` is no longer shown, the game-flow button
// that the event offered (the first shown and enabled of Cmdnext,
// Cmdtryagain, Cmdnew, Cmdstart, Cmdquit); nullopt otherwise.
std::optional<ControlId> focusAfter(const Controls& now, ControlId focused);

} // namespace velmora
