// Texts for players and screen readers, built from the board, the game state
// and the control model.
#include "game/access.h"

#include "game/game.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <tuple>
#include <utility>

namespace velmora {
namespace {

// Indexed by side number within a comb, so the order must stay that of kFacing: clockwise from the
// upper left. Opposite sides lie three places apart, for example side 2 "right" and side 5 "left".
constexpr std::array<std::string_view, kSidesPerComb> kSideWords = {
    "upper left", "upper right", "right", "lower right", "lower left", "left",
};

// Side texts carry the value labels' leading blank at start; speech needs none.
std::string_view spoken(std::string_view text)
{
    // Text that is empty or all blanks gives an empty view, and " 0" gives "0". The view points
    // into the caller's string, so callers copy it into a std::string within the same expression.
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
    // The lower bound also turns away kFreeSide, which is -1.
    return comb >= 0 && comb <= game.state().level;
}

std::string capitalised(std::string_view word)
{
    std::string text(word);
    // An empty word has no first character to change. The cast to unsigned char matters because
    // std::toupper is undefined for negative char values.
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// Calls `visit(k, own, theirs, neighbour)` for each side k of `comb` that
// faces a comb in play, with the two characters of that seam: the other
// sides never count, and at the first levels they are most of the six.
template <typename Visit>
void forFacingSides(const Game& game, int comb, Visit visit)
{
    const Board& board = game.board();
    for (int k = 0; k < kSidesPerComb; ++k) {
        const int s = sideNumber(comb, k);
        const int neighbour = kFacing[s];
        if (neighbour == kFreeSide || !inPlay(game, neighbour))
            continue;
        visit(k, board.side(s), board.side(sideNumber(neighbour, (k + 3) % kSidesPerComb)), neighbour);
    }
}

// Only the sides that face a comb in play, so that naming the others does
// not bury the few that matter.
std::string describeSides(const Game& game, int comb)
{
    std::string sides;
    int facingCount = 0;
    int matching = 0;
    forFacingSides(game, comb, [&](int k, const auto& own, const auto& theirs, int neighbour) {
        ++facingCount;
        matching += own == theirs;
        sides += ' ' + capitalised(kSideWords[k]) + ' ' + std::string(spoken(own)) + ", " + combName(neighbour)
            + " has " + std::string(spoken(theirs)) + '.';
    });
    const std::string count = std::to_string(matching) + " of " + std::to_string(facingCount);
    return count + (facingCount == 1 ? " facing side matches." : " facing sides match.") + sides;
}

bool picked(const Game& game, int comb)
{
    return pickedComb(game.state()) == comb;
}

int wordCount(std::string_view text)
{
    int n = 0;
    bool inWord = false;
    for (char c : text) {
        const bool space = c == ' ';
        n += !space && !inWord;
        inWord = !space;
    }
    return n;
}

// The comb's facing sides in short, for focus moves and turns: matched sides
// are only counted, which keeps the busiest comb under the word budget.
std::string shortSides(const Game& game, int comb)
{
    std::string unmatched;
    int facingCount = 0;
    int matching = 0;
    forFacingSides(game, comb, [&](int k, const auto& own, const auto& theirs, int) {
        ++facingCount;
        if (own == theirs) {
            ++matching;
            return;
        }
        if (!unmatched.empty())
            unmatched += ", ";
        unmatched += std::string(kSideWords[k]) + ' ' + std::string(spoken(own)) + ' ' + std::string(spoken(theirs));
    });
    if (matching == facingCount)
        return "All " + std::to_string(facingCount) + " match.";
    if (matching == 0)
        return "Unmatched: " + unmatched + '.';
    return std::to_string(matching) + " match" + ", unmatched: " + unmatched + '.';
}

} // namespace

int pickedComb(const GameState& state)
{
    return state.changemode == 1 ? state.changefrom : -1;
}

int combNumber(int comb)
{
    // Comb 17 is at index 0 and gives 1; comb 0 is at index 3 and gives 4. A comb outside 0..19 is
    // not found and would give 21.
    const auto* at = std::find(kReadingOrder.begin(), kReadingOrder.end(), comb);
    return static_cast<int>(at - kReadingOrder.begin()) + 1;
}

AccessKey splitAccessKey(std::string_view caption)
{
    AccessKey result{{}, -1, 0};
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // An ampersand that ends the caption has nothing to mark and stays in the text as it is.
        if (caption[i] == '&' && i + 1 < caption.size()) {
            ++i;
            // Only the first marked letter becomes the key; later single ampersands are dropped
            // without effect. keyIndex is taken before the letter is appended, so it counts
            // characters of the shown text: "Save && &Quit" becomes "Save & Quit" with keyIndex 7.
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
    // The words come from the legend labels' design captions, so a changed legend changes the
    // tooltips with it.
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
        // For a side label the index is a side number, not a comb: 64 is comb 10, side 4, spoken
        // as "comb 6, lower left side".
        return std::string(spoken(game.caption(id))) + ", " + combName(combOf(id.index)) + ", "
            + std::string(kSideWords[sideOf(id.index)]) + " side";
    case Control::Line1:
    case Control::Line7: return {};
    default: break;
    }
    // Only button captions have their ampersands resolved; a label's caption is returned
    // unchanged.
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

std::string focusDescription(const Game& game, std::optional<ControlId> from, ControlId to)
{
    if (!isCombButton(to.control))
        return accessibleDescription(game, to);
    if (from && isCombButton(from->control) && from->index == to.index)
        return {};
    return shortSides(game, to.index);
}

std::string statusSentence(const Game& game)
{
    const GameState& s = game.state();
    const std::string level = "Level " + std::to_string(s.level);
    const std::string score = "score " + std::to_string(s.score);
    const std::string lives = std::to_string(s.lives) + (s.lives == 1 ? " life" : " lives");
    switch (phaseOf(game.controls())) {
    case Phase::Playing: {
        std::string text = level + ", " + std::to_string(s.timeleft) + " seconds left, " + lives + ", " + score
            + ", " + std::to_string(game.board().countMatches(s.level)) + " of "
            + std::to_string(kTargetCount[s.level]) + " seams match";
        if (const int c = pickedComb(s); c >= 0)
            text += ", " + combName(c) + " picked";
        return text + '.';
    }
    case Phase::Solved: return level + " solved, " + lives + ", " + score + '.';
    case Phase::LifeLost: return level + ", " + lives + " left, " + score + '.';
    case Phase::Over: return "Game over, " + score + ", high score " + std::to_string(s.hiscore) + '.';
    case Phase::Title: break;
    }
    return "No game running, high score " + std::to_string(s.hiscore) + '.';
}

std::string windowDescription(const Game& game)
{
    const int level = game.state().level;
    if (level < 1 || level > kLevels || !game.controls().shown({Control::Lblnumb, 0}))
        return {};
    std::string text = std::to_string(game.board().countMatches(level)) + " of "
        + std::to_string(kTargetCount[level]) + " seams match";
    if (const int c = pickedComb(game.state()); c >= 0)
        text += ", " + combName(c) + " picked to change place";
    return text;
}

const std::vector<ControlId>& tabOrder()
{
    // Built once on the first call and kept for the whole run, so callers may hold the reference.
    // It has 20 * 3 + 5 = 65 entries.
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

std::optional<ControlId> focusAfter(const Controls& now, std::optional<ControlId> focused, bool byTick)
{
    if (focused && isValid(*focused) && now.shown(*focused))
        return std::nullopt;
    if (byTick && !(focused && isValid(*focused)))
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
    // The fallback: Cmdstart is not tested, so controls with none of the four buttons on view
    // count as the title.
    return Phase::Title;
}

Moment momentOf(const Game& game)
{
    // The state is copied, so a Moment taken before an event keeps the old score for announcement
    // to compare with.
    return {phaseOf(game.controls()), game.state()};
}

std::string announcement(const Moment& before, const Game& after)
{
    const Phase now = phaseOf(after.controls());
    // A turn, an exchange or a clock tick that leaves the phase alone ends here with nothing to
    // say.
    if (now == before.phase)
        return {};
    const GameState& s = after.state();
    const std::string score = "score " + std::to_string(s.score);
    // The difference is worded as seconds, so it is used only in the solved and completed
    // sentences: a score going from 275 to 412 gives "137 seconds added".
    const std::string added = std::to_string(s.score - before.state.score) + " seconds added, ";
    // Quit hides the clock; a time-out leaves it on view at 0.
    const bool timeUp = before.phase == Phase::Playing && s.timeleft == 0
        && after.controls().shown({Control::Lbltime2});
    const std::string cause = timeUp ? "Time is up. " : "";
    switch (now) {
    case Phase::Playing:
        // Combs 0..level are in play, hence level + 1.
        return "Level " + std::to_string(s.level) + ", " + std::to_string(s.level + 1) + " combs in play, "
            + std::to_string(s.timeleft) + " seconds.";
    case Phase::Solved:
        return "Level solved, " + added + score + '.';
    case Phase::LifeLost:
        return cause + "Life lost, " + std::to_string(s.lives) + (s.lives == 1 ? " life left." : " lives left.");
    case Phase::Over:
        // Only an ending reached straight from play is told; arriving here from another phase
        // stays silent.
        if (before.phase != Phase::Playing)
            return {};
        // Lives left over tell a completed game from a lost one, as both end in the same phase.
        if (s.lives > 0)
            return "Game completed! " + added + score + ", high score " + std::to_string(s.hiscore) + '.';
        return cause + "Last life lost. Game over, " + score + ", high score " + std::to_string(s.hiscore) + '.';
    case Phase::Title:
        break;
    }
    return {};
}

namespace {

// What a click on a comb button did, said after it; "" for anything else.
std::string moveTold(const Moment& before, const Game& after, ControlId clicked)
{
    const int was = pickedComb(before.state);
    const int now = pickedComb(after.state());
    const int c = clicked.index;
    switch (clicked.control) {
    case Control::Cmdm: return "Turned forwards. " + shortSides(after, c);
    case Control::Cmdv: return "Turned backwards. " + shortSides(after, c);
    case Control::Cmds:
        if (now == c && was != c)
            return capitalised(combName(c)) + " picked to change place.";
        if (was == c && now < 0)
            return capitalised(combName(c)) + " no longer picked.";
        if (was >= 0 && now < 0)
            return capitalised(combName(was)) + " and " + combName(c) + " changed places. " + shortSides(after, c);
        return {};
    default: return {};
    }
}

// Marks of the countdown at which the time left is told.
constexpr std::array<int, 3> kWarnings = {60, 30, 10};

} // namespace

std::string Narrator::told(const Moment& before, const Game& after, std::optional<ControlId> clicked)
{
    const GameState& s = after.state();
    const Phase now = phaseOf(after.controls());
    if (now == Phase::Playing && before.phase != Phase::Playing) {
        m_warnedAt = kFullTime + 1;
        m_due = false;
    }
    const bool tick = !clicked;
    if (tick && m_busy > 0)
        --m_busy;
    std::string text = announcement(before, after);
    // A click the game ignored (a turn while a comb is picked) did nothing
    // to tell; no move changes whether its own button can be clicked.
    if (text.empty() && clicked && now == Phase::Playing && before.phase == Phase::Playing && isValid(*clicked)
        && after.controls().shown(*clicked) && after.controls().enabled(*clicked))
        text = moveTold(before, after, *clicked);
    if (now == Phase::Playing && tick) {
        for (int mark : kWarnings)
            if (s.timeleft <= mark && mark < m_warnedAt) {
                m_warnedAt = mark;
                m_due = true;
            }
        if (m_due && m_busy == 0 && text.empty() && s.timeleft > 0) {
            text = std::to_string(s.timeleft) + (s.timeleft == 1 ? " second left." : " seconds left.");
            m_due = false;
        }
    }
    if (!text.empty())
        spoke(text);
    return text;
}

void Narrator::spoke(const std::string& text)
{
    // 180 words a minute is three a second; a tick is a second.
    m_busy = (wordCount(text) + 2) / 3;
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
    // Comb 4 has reading index 9, so it is in row 1 at column 2 * (9 - 7) + 1 = 5, halfway between
    // comb 2 at column 4 and comb 0 at column 6 in the row above.
    const int at = combNumber(comb) - 1;
    const int row = at < kRowStart[1] ? 0 : at < kRowStart[2] ? 1 : 2;
    return {row, 2 * (at - kRowStart[row]) + (row == 1 ? 1 : 0)};
}

// Up and Down pair each comb with at most one comb below it and one above
// it, so that Down then Up comes back, as in a grid. Pairs are taken
// nearest first on the board; of two equally near, the one that keeps to a
// straight line down: from the top row down to the right and from the
// middle row down to the left, since the middle row stands half a comb to
// the right. What is left over takes the nearest comb still free within a
// comb to either side, or none.
std::array<std::int8_t, kCombs> downPairs(const std::array<bool, kCombs>& present)
{
    struct Pair {
        int cost;
        int above;
        int below;
    };
    std::vector<Pair> pairs;
    for (int a = 0; a < kCombs; ++a) {
        for (int b = 0; b < kCombs; ++b) {
            const Place pa = placeOf(a);
            const Place pb = placeOf(b);
            if (!present[a] || !present[b] || pb.row <= pa.row)
                continue;
            // Squared distance of the anchors, in units of 120 twips: a half
            // comb across is 840 twips, a row down 1440.
            const int dx = pb.column - pa.column;
            const int dy = pb.row - pa.row;
            // More than a comb aside is not below any more.
            if (std::abs(dx) > 2)
                continue;
            const bool straight = pa.row == 1 ? dx < 0 : dx > 0;
            pairs.push_back({2 * (49 * dx * dx + 144 * dy * dy) + (dx != 0 && !straight ? 1 : 0), a, b});
        }
    }
    std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) {
        return std::tuple(x.cost, combNumber(x.above), combNumber(x.below))
            < std::tuple(y.cost, combNumber(y.above), combNumber(y.below));
    });
    std::array<std::int8_t, kCombs> down;
    std::array<bool, kCombs> hasAbove{};
    down.fill(-1);
    for (const Pair& p : pairs) {
        if (down[p.above] >= 0 || hasAbove[p.below])
            continue;
        down[p.above] = static_cast<std::int8_t>(p.below);
        hasAbove[p.below] = true;
    }
    return down;
}

} // namespace

std::optional<ControlId> arrowTarget(const Game& game, ControlId from, Arrow arrow)
{
    if (!isValid(from) || !isCombButton(from.control) || !game.controls().shown(from))
        return std::nullopt;
    std::array<bool, kCombs> present{};
    for (int c = 0; c < kCombs; ++c)
        present[c] = inPlay(game, c) && game.controls().shown({from.control, c});
    std::optional<int> target;
    if (arrow == Arrow::Left || arrow == Arrow::Right) {
        // The nearest in the same row on that side.
        const Place here = placeOf(from.index);
        int best = 0;
        for (int c = 0; c < kCombs; ++c) {
            const Place there = placeOf(c);
            if (!present[c] || there.row != here.row || (arrow == Arrow::Left) != (there.column < here.column))
                continue;
            const int columns = std::abs(there.column - here.column);
            if (columns > 0 && (!target || columns < best)) {
                target = c;
                best = columns;
            }
        }
    } else {
        const std::array<std::int8_t, kCombs> down = downPairs(present);
        if (arrow == Arrow::Down && down[from.index] >= 0)
            target = down[from.index];
        for (int c = 0; arrow == Arrow::Up && c < kCombs; ++c)
            if (down[c] == from.index)
                target = c;
    }
    if (!target)
        return std::nullopt;
    return ControlId{from.control, *target};
}

const std::vector<ControlId>& readingOrder()
{
    // Holds 6 + 20 * 10 + 15 = 221 entries. Line1 and Line7 are left out, matching their empty
    // accessible names.
    static const std::vector<ControlId> order = [] {
        std::vector<ControlId> ids;
        for (Control c : {Control::Lblots2, Control::Lblohje1, Control::Lblohje2, Control::Lblohje3,
                          Control::Lblohje4, Control::Lblohje5})
            ids.push_back({c});
        for (int comb : kReadingOrder) {
            ids.push_back({Control::Lblchange, comb});
            // Side labels are indexed by side number across the whole board, while the other
            // controls of a comb take the comb's own index.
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
