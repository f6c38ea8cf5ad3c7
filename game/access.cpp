// Texts for players and screen readers, built from the board, the game state
// and the control model.
#include "game/access.h"

#include "game/game.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace velmora {
namespace {

constexpr std::array<std::string_view, kSidesPerComb> kSideWords = {
    "upper left", "upper right", "right", "lower right", "lower left", "left",
};

constexpr bool isCombButton(Control control)
{
    return control == Control::Cmdv || control == Control::Cmds || control == Control::Cmdm;
}

// Side texts carry the value labels' leading blank at start; speech needs none.
std::string_view spoken(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string combName(int comb)
{
    return "comb " + std::to_string(combNumber(comb));
}

// A comb is in play while its buttons can be on view: combs 0..level.
bool inPlay(const Game& game, int comb)
{
    return comb >= 0 && comb <= game.state().level;
}

std::string capitalised(std::string_view word)
{
    std::string text(word);
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// Only the sides that face a comb in play: the others never count, and at
// the first levels they are most of the six, so naming them would bury the
// few that matter.
std::string describeSides(const Game& game, int comb)
{
    const Board& board = game.board();
    std::string sides;
    int facingCount = 0;
    int matching = 0;
    for (int k = 0; k < kSidesPerComb; ++k) {
        const int s = sideNumber(comb, k);
        const int neighbour = kFacing[s];
        if (neighbour == kFreeSide || !inPlay(game, neighbour))
            continue;
        const int facing = sideNumber(neighbour, (k + 3) % kSidesPerComb);
        ++facingCount;
        matching += board.side(s) == board.side(facing);
        sides += ' ' + capitalised(kSideWords[k]) + ' ' + std::string(spoken(board.side(s))) + ", "
            + combName(neighbour) + " has " + std::string(spoken(board.side(facing))) + '.';
    }
    const std::string count = std::to_string(matching) + " of " + std::to_string(facingCount);
    return count + (facingCount == 1 ? " facing side matches." : " facing sides match.") + sides;
}

bool picked(const Game& game, int comb)
{
    return game.state().changemode == 1 && game.state().changefrom == comb;
}

} // namespace

int combNumber(int comb)
{
    const auto* at = std::find(kReadingOrder.begin(), kReadingOrder.end(), comb);
    return static_cast<int>(at - kReadingOrder.begin()) + 1;
}

AccessKey splitAccessKey(std::string_view caption)
{
    AccessKey result{{}, -1, 0};
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) {
            ++i;
            if (caption[i] != '&' && result.keyIndex < 0) {
                result.keyIndex = static_cast<int>(result.text.size());
                result.key = static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i])));
            }
        }
        result.text += caption[i];
    }
    return result;
}

std::string tooltip(ControlId id)
{
    switch (id.control) {
    case Control::Cmdv: return std::string(design(Control::Lblohje3).caption);
    case Control::Cmds: return std::string(design(Control::Lblohje4).caption);
    case Control::Cmdm: return std::string(design(Control::Lblohje5).caption);
    default: return {};
    }
}

std::string accessibleName(const Game& game, ControlId id)
{
    switch (id.control) {
    case Control::Cmdv: return "Turn " + combName(id.index) + " backwards, anticlockwise";
    case Control::Cmds: return "Change place of " + combName(id.index);
    case Control::Cmdm: return "Turn " + combName(id.index) + " forwards, clockwise";
    case Control::Lblnumb:
        return std::string(spoken(game.caption(id))) + ", " + combName(combOf(id.index)) + ", "
            + std::string(kSideWords[sideOf(id.index)]) + " side";
    case Control::Line1:
    case Control::Line7: return {};
    default: break;
    }
    if (design(id.control).kind == ControlKind::Button)
        return splitAccessKey(game.caption(id)).text;
    return game.caption(id);
}

std::string accessibleDescription(const Game& game, ControlId id)
{
    if (!isCombButton(id.control))
        return {};
    std::string text = picked(game, id.index) ? "Picked to change place. " : "";
    return text + describeSides(game, id.index);
}

std::string focusDescription(const Game& game, std::optional<ControlId>, ControlId to)
{
    return accessibleDescription(game, to);
}

std::string windowDescription(const Game& game)
{
    const int level = game.state().level;
    if (level < 1 || level > kLevels || !game.controls().shown({Control::Lblnumb, 0}))
        return {};
    std::string text = std::to_string(game.board().countMatches(level)) + " of "
        + std::to_string(kTargetCount[level]) + " seams match";
    if (game.state().changemode == 1)
        text += ", " + combName(game.state().changefrom) + " picked to change place";
    return text;
}

const std::vector<ControlId>& tabOrder()
{
    static const std::vector<ControlId> order = [] {
        std::vector<ControlId> ids;
        for (int comb : kReadingOrder)
            for (Control button : {Control::Cmdv, Control::Cmds, Control::Cmdm})
                ids.push_back({button, comb});
        for (Control button : {Control::Cmdstart, Control::Cmdtryagain, Control::Cmdnext, Control::Cmdquit,
                               Control::Cmdnew})
            ids.push_back({button});
        return ids;
    }();
    return order;
}

std::optional<ControlId> focusAfter(const Controls& now, std::optional<ControlId> focused)
{
    if (focused && isValid(*focused) && now.shown(*focused))
        return std::nullopt;
    if (phaseOf(now) == Phase::Playing) {
        for (ControlId id : tabOrder())
            if (isCombButton(id.control) && now.shown(id) && now.enabled(id))
                return id;
    }
    for (Control button : {Control::Cmdnext, Control::Cmdtryagain, Control::Cmdnew, Control::Cmdstart,
                           Control::Cmdquit}) {
        const ControlId id{button};
        if (now.shown(id) && now.enabled(id))
            return id;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- events told

Phase phaseOf(const Controls& controls)
{
    // Each state of the game shows exactly one of these.
    if (controls.shown({Control::Cmdquit}))
        return Phase::Playing;
    if (controls.shown({Control::Cmdnext}))
        return Phase::Solved;
    if (controls.shown({Control::Cmdtryagain}))
        return Phase::LifeLost;
    if (controls.shown({Control::Cmdnew}))
        return Phase::Over;
    return Phase::Title;
}

Moment momentOf(const Game& game)
{
    return {phaseOf(game.controls()), game.state()};
}

std::string announcement(const Moment& before, const Game& after)
{
    const Phase now = phaseOf(after.controls());
    if (now == before.phase)
        return {};
    const GameState& s = after.state();
    const std::string score = "score " + std::to_string(s.score);
    const std::string added = std::to_string(s.score - before.state.score) + " seconds added, ";
    // Quit hides the clock; a time-out leaves it on view at 0.
    const bool timeUp = before.phase == Phase::Playing && s.timeleft == 0
        && after.controls().shown({Control::Lbltime2});
    const std::string cause = timeUp ? "Time is up. " : "";
    switch (now) {
    case Phase::Playing:
        return "Level " + std::to_string(s.level) + ", " + std::to_string(s.level + 1) + " combs in play, "
            + std::to_string(s.timeleft) + " seconds.";
    case Phase::Solved:
        return "Level solved, " + added + score + '.';
    case Phase::LifeLost:
        return cause + "Life lost, " + std::to_string(s.lives) + (s.lives == 1 ? " life left." : " lives left.");
    case Phase::Over:
        if (before.phase != Phase::Playing)
            return {};
        if (s.lives > 0)
            return "Game completed! " + added + score + ", high score " + std::to_string(s.hiscore) + '.';
        return cause + "Last life lost. Game over, " + score + ", high score " + std::to_string(s.hiscore) + '.';
    case Phase::Title:
        break;
    }
    return {};
}

// ---------------------------------------------------------------- arrow keys

namespace {

// Rows of the board in reading order: 7, 6 and 7 combs, the middle row half a
// comb to the right. A comb's column in half-comb steps makes "nearest" a
// plain distance.
constexpr std::array<int, 4> kRowStart = {0, 7, 13, kCombs};

struct Place {
    int row;
    int column; // in half combs from the left edge of the top row
};

Place placeOf(int comb)
{
    const int at = combNumber(comb) - 1;
    const int row = at < kRowStart[1] ? 0 : at < kRowStart[2] ? 1 : 2;
    return {row, 2 * (at - kRowStart[row]) + (row == 1 ? 1 : 0)};
}

} // namespace

std::optional<ControlId> arrowTarget(const Game& game, ControlId from, Arrow arrow)
{
    if (!isValid(from) || !isCombButton(from.control) || !game.controls().shown(from))
        return std::nullopt;
    const Place here = placeOf(from.index);
    std::optional<int> best;
    int bestRows = 0;
    int bestColumns = 0;
    for (int c = 0; c < kCombs; ++c) {
        const ControlId id{from.control, c};
        if (c == from.index || !inPlay(game, c) || !game.controls().shown(id))
            continue;
        const Place there = placeOf(c);
        int rows = 0;
        int columns = 0;
        switch (arrow) {
        case Arrow::Left:
        case Arrow::Right:
            if (there.row != here.row || (arrow == Arrow::Left) != (there.column < here.column))
                continue;
            columns = std::abs(there.column - here.column);
            break;
        case Arrow::Up:
        case Arrow::Down:
            rows = arrow == Arrow::Up ? here.row - there.row : there.row - here.row;
            if (rows <= 0)
                continue;
            // Twice the distance, one more for the side not taken on a tie.
            columns = 2 * std::abs(there.column - here.column)
                + ((arrow == Arrow::Down) == (there.column < here.column) ? 1 : 0);
            break;
        }
        if (!best || std::pair(rows, columns) < std::pair(bestRows, bestColumns)) {
            best = c;
            bestRows = rows;
            bestColumns = columns;
        }
    }
    if (!best)
        return std::nullopt;
    return ControlId{from.control, *best};
}

const std::vector<ControlId>& readingOrder()
{
    static const std::vector<ControlId> order = [] {
        std::vector<ControlId> ids;
        for (Control c : {Control::Lblots2, Control::Lblohje1, Control::Lblohje2, Control::Lblohje3,
                          Control::Lblohje4, Control::Lblohje5})
            ids.push_back({c});
        for (int comb : kReadingOrder) {
            ids.push_back({Control::Lblchange, comb});
            for (int k = 0; k < kSidesPerComb; ++k)
                ids.push_back({Control::Lblnumb, sideNumber(comb, k)});
            for (Control button : {Control::Cmdv, Control::Cmds, Control::Cmdm})
                ids.push_back({button, comb});
        }
        for (Control c : {Control::Lblscore1, Control::Lblscore2, Control::Lbltime1, Control::Lbltime2,
                          Control::Lbllives1, Control::Lbllives2, Control::Lbllevel1, Control::Lbllevel2,
                          Control::Cmdstart, Control::Cmdtryagain, Control::Cmdnext, Control::Lblhiscore1,
                          Control::Lblhiscore2, Control::Cmdnew, Control::Cmdquit})
            ids.push_back({c});
        return ids;
    }();
    return order;
}

} // namespace velmora
