// What a player who cannot see the board is told, and the words both front
// ends put on their controls: comb numbers in reading order, tooltips,
// accessible names and descriptions, access keys, Tab order and where focus
// goes when an event hides the focused button. The window and the page read
// these; neither writes a text of its own.
#pragma once

#include "board/tables.h"
#include "game/controls.h"
#include "game/state.h"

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

// The three buttons of a comb: turn backwards, change place, turn forwards.
constexpr bool isCombButton(Control control)
{
    return control == Control::Cmdv || control == Control::Cmds || control == Control::Cmdm;
}

// The comb picked to change place, or -1 while none is.
int pickedComb(const GameState& state);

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

// Accessible name. Comb buttons: "Turn comb 3 backwards, anticlockwise",
// "Change place of comb 3", "Turn comb 3 forwards, clockwise", numbered by
// combNumber; single buttons:
// the caption without its ampersand; side labels: "7, comb 3, upper left
// side"; other labels: their caption; lines: "".
std::string accessibleName(const Game& game, ControlId id);

// Accessible description of a comb button, the same on all three buttons of
// a comb: "Picked to change place. " while its comb is the picked one, then
// the count, "1 of 2 facing sides match.", then each side that faces a comb
// in play, clockwise from the upper left, with the characters on both
// sides: " Right 7, comb 5 has 7. Lower left A, comb 9 has B." Sides that
// face no comb in play are left out: they never count. "" for any other
// control.
std::string accessibleDescription(const Game& game, ControlId id);

// What focus landing on `to` says after its name, coming from `from`
// (nullopt: from nowhere, or from outside the board). A comb button reached
// from another button of the same comb says nothing more: its sides were
// said. From anywhere else it says its comb's sides, in short: "All 3
// match." or "1 match, unmatched: upper left 7 A, right B 3.", each
// unmatched side with its own character, then the facing comb's; with none
// matching, "Unmatched: " and every facing side. With the five words of the
// name and the role a screen reader adds, a focus move says at most 30
// words. Other buttons say their accessibleDescription().
std::string focusDescription(const Game& game, std::optional<ControlId> from, ControlId to);

// The status key's sentence, what a player may ask for at any moment:
//   playing    "Level 10, 143 seconds left, 3 lives, score 412, 7 of 21
//              seams match, comb 4 picked."
//   solved     "Level 10 solved, 3 lives, score 412."
//   life lost  "Level 10, 2 lives left, score 412."
//   game over  "Game over, score 412, high score 600."
//   title      "No game running, high score 600."
std::string statusSentence(const Game& game);

// The window's description while the side labels are on view: "4 of 10
// seams match", with ", comb 3 picked to change place" during a pick; ""
// otherwise.
std::string windowDescription(const Game& game);

// Every button in Tab order: the comb buttons in reading order (red,
// yellow, green in each comb), then Cmdstart, Cmdtryagain, Cmdnext, Cmdquit
// and Cmdnew.
const std::vector<ControlId>& tabOrder();

// After an event: when `focused` is no longer shown (or nothing had focus,
// nullopt), where focus goes. While a level is played, the first
// comb button in Tab order, so that Space or Enter pressed on and on turns a
// comb and never gives up a life; otherwise the game-flow button that the
// event offered (the first shown and enabled of Cmdnext, Cmdtryagain,
// Cmdnew, Cmdstart). nullopt while `focused` stays on view.
// A countdown tick (`byTick`) moves focus only from a button it hid: with
// nothing focused, or focus outside the buttons, a tick leaves it there.
std::optional<ControlId> focusAfter(const Controls& now, std::optional<ControlId> focused, bool byTick = false);

// ---------------------------------------------------------------- events told

// Where the game stands, read off the game-flow button on view.
enum class Phase : std::uint8_t { Title, Playing, Solved, LifeLost, Over };
Phase phaseOf(const Controls& controls);

// What an announcement compares: the game just before an event.
struct Moment {
    Phase phase;
    GameState state;
};
Moment momentOf(const Game& game);

// The sentence that tells a player what an event did, or "" for an event
// that only moves a comb or the clock (the names and descriptions say
// those):
//   a level begun    "Level 2, 3 combs in play, 200 seconds."
//   a level solved   "Level solved, 137 seconds added, score 412."
//   a life lost      "Time is up. " or "", then "Life lost, 2 lives left."
//   the game over    "Time is up. " or "", then "Last life lost. Game over,
//                    score 412, high score 600."
//   game completed   "Game completed! 120 seconds added, score 2400,
//                    high score 2400."
std::string announcement(const Moment& before, const Game& after);

// Everything an event says, for a front end to speak once: the
// announcement, else what a click on a comb button did (`clicked`):
//   a turn        "Turned forwards. " or "Turned backwards. ", then the
//                 comb's sides as focusDescription() says them, so a turn
//                 that leaves them reading the same is heard all the same
//   a pick        "Comb 4 picked to change place."
//   a cancel      "Comb 4 no longer picked."
//   an exchange   "Comb 4 and comb 7 changed places. ", then the clicked
//                 comb's sides
// and the time left once each at 60, 30 and 10 seconds ("60 seconds
// left."). A warning never cuts into other speech: while what was said last
// (told here or through spoke()) would still be heard at 180 words a
// minute, it waits for the tick after, and then says the time left then.
class Narrator {
public:
    std::string told(const Moment& before, const Game& after, std::optional<ControlId> clicked);
    // Speech that no event brought: a focus move, the status key.
    void spoke(const std::string& text);

private:
    int m_busy = 0;                 // ticks the last speech is still heard for
    int m_warnedAt = kFullTime + 1; // the lowest mark passed this attempt
    bool m_due = false;             // a mark passed while speech went on
};

// ---------------------------------------------------------------- arrow keys

enum class Arrow : std::uint8_t { Left, Right, Up, Down };

// Where an arrow key takes focus from a comb button on view: the same button
// (red, yellow or green) of another comb in play. Left and Right: the
// neighbouring comb in play in that row. Up and Down pair each comb in play
// with at most one below and one above, nearest first on the board and
// never more than a comb aside, so that every move comes back by the
// opposite key, as in a grid. Of two equally near, Down keeps to a straight line: down to the right from the top row,
// down to the left from the middle row; so at level 19 Down twice lands on
// the comb straight below, and the top row's last comb, with no free comb
// beside it in the middle row, goes straight down to the bottom row's last.
// nullopt at the edge, or when `from` is not a comb button on view.
std::optional<ControlId> arrowTarget(const Game& game, ControlId from, Arrow arrow);

// Every button and label in the order a reader meets them: the subtitle, the
// instructions, the legend, then each comb in reading order (its "Changing
// place" label, its side labels clockwise from the upper left, its red,
// yellow and green buttons), then the status rows as they stand on screen,
// each caption before its value, with the game-flow buttons in their rows.
const std::vector<ControlId>& readingOrder();

} // namespace velmora
