// The rules a watched game must keep after every event. The expected screens
// come from expectedControls() and are kept as bit sets, so a check after
// each of a million events stays cheap.
#include "common/referee.h"

#include "game/state.h"

#include <algorithm>
#include <bitset>
#include <map>
#include <tuple>

namespace velmora::testsupport {
namespace {

using Shown = std::bitset<kControlCount>;

const char* screenName(Screen screen)
{
    switch (screen) {
    case Screen::Title: return "title screen";
    case Screen::Playing: return "playing";
    case Screen::LevelSolved: return "level solved";
    case Screen::LifeLost: return "life lost";
    case Screen::GameOver: return "game over";
    }
    return "?";
}

// The title screen is named without a level, because its level means nothing there. The others
// read like "playing at level 7".
std::string describe(const ScreenSpec& view)
{
    std::string text = screenName(view.screen);
    if (view.screen != Screen::Title)
        text += " at level " + std::to_string(view.level);
    return text;
}

// Looks the expected screen up by its spec and builds it from expectedControls() only the first
// time that spec is seen. The returned reference stays valid as the cache grows, since inserting
// into a std::map does not move the entries already there.
const Shown& expectedShown(const ScreenSpec& view)
{
    // Maps each object name back to its slot once, so that names from expectedControls() can be
    // turned into bits.
    static std::map<std::string, int> slots = [] {
        std::map<std::string, int> bySlot;
        for (int slot = 0; slot < kControlCount; ++slot)
            bySlot[objectName(controlAt(slot))] = slot;
        return bySlot;
    }();
    static std::map<std::tuple<int, int, bool, bool, int>, Shown> cache;
    // Each field that changes the set of controls must be part of this key, or two different
    // screens would share one entry. The title's level is folded to 0 because expectedControls()
    // does not read it there.
    const auto key = std::tuple(int(view.screen), view.screen == Screen::Title ? 0 : view.level, view.timeLabels,
                                view.hiscore, view.picked);
    auto it = cache.find(key);
    if (it == cache.end()) {
        Shown shown;
        // at() throws if an expected name belongs to no slot, so a misspelt or out-of-range
        // control cannot pass unnoticed.
        for (const std::string& name : expectedControls(view))
            shown.set(static_cast<std::size_t>(slots.at(name)));
        it = cache.emplace(key, shown).first;
    }
    return it->second;
}

// Counts slots by walking the design table row by row. This numbering must agree with controlAt(),
// which numbers the bits of expectedShown(), or equal screens would compare as different.
Shown shownBits(const Controls& controls)
{
    Shown shown;
    int slot = 0;
    for (const ControlDesign& d : kControlDesign)
        for (int i = 0; i < d.count; ++i, ++slot)
            if (controls.shown({d.control, i}))
                shown.set(static_cast<std::size_t>(slot));
    return shown;
}

// Both bounds are allowed values; the result is empty when the value lies within them.
std::string range(const char* field, int value, int low, int high)
{
    if (value >= low && value <= high)
        return {};
    return std::string(field) + " is " + std::to_string(value) + ", outside " + std::to_string(low) + ".."
        + std::to_string(high);
}

int lastSideInPlay(int level) { return sideNumber(level, kSidesPerComb - 1); }

} // namespace

// Works out the screen from the model alone, so that check() can then hold the model against
// everything that screen implies.
std::optional<ScreenSpec> screenOf(const Game& game)
{
    const Controls& c = game.controls();
    const GameState& s = game.state();
    const bool start = c.shown({Control::Cmdstart});
    const bool quit = c.shown({Control::Cmdquit});
    const bool next = c.shown({Control::Cmdnext});
    const bool again = c.shown({Control::Cmdtryagain});
    const bool fresh = c.shown({Control::Cmdnew});
    // The flags add up as 0 or 1 each, so the sum is 1 exactly when a single flow button is shown.
    if (start + quit + next + again + fresh != 1)
        return std::nullopt;

    ScreenSpec view;
    // The level is 0 before the first game, while ScreenSpec wants 1..19.
    view.level = std::clamp<int>(s.level, 1, kLevels);
    view.hiscore = s.hiscore > 0; // the step shows the labels once the best score is above 0
    if (start) {
        view.screen = Screen::Title;
    } else if (quit) {
        view.screen = Screen::Playing;
        // Comb 0 can be picked too, so "no pick" has to be -1 and changemode, not changefrom,
        // decides.
        view.picked = s.changemode == 1 ? s.changefrom : -1;
    } else if (next) {
        view.screen = Screen::LevelSolved;
    } else if (again) {
        // Quit can only be clicked with a second or more left; a time-out leaves 0.
        view.screen = Screen::LifeLost;
        view.timeLabels = s.timeleft == 0;
    } else {
        // A completed game keeps its lives; a lost one was lost by time-out or Quit.
        view.screen = Screen::GameOver;
        // Lives left over mean the game was completed. With no lives, time 0 means a time-out and
        // the labels stay; giving up the last life with 37 seconds left gives lives 0 and timeleft
        // 37, so they are expected to be gone.
        view.timeLabels = s.lives > 0 || s.timeleft == 0;
    }
    return view;
}

// Checks fields one by one first, then the ones that depend on each other. The level's range comes
// first because the marktop check below uses it as an index into kLevelTable.
std::string fieldProblem(const GameState& s)
{
    // A solved level scores its time left, at most kFullTime, so 19 levels of 200 seconds bound
    // score and hiscore at 3800. changefrom may name a comb from 0 to the level, and changeto must
    // be back at 0 after every event.
    for (const std::string& problem :
         {range("level", s.level, 0, kLevels), range("changemode", s.changemode, 0, 1),
          range("changefrom", s.changefrom, 0, std::max<int>(s.level, 0)), range("changeto", s.changeto, 0, 0),
          range("timeleft", s.timeleft, 0, kFullTime), range("score", s.score, 0, kLevels * kFullTime),
          range("matchcount", s.matchcount, 0, kSeams), range("lives", s.lives, 0, kFullLives),
          range("hiscore", s.hiscore, 0, kLevels * kFullTime)}) {
        if (!problem.empty())
            return problem;
    }
    if (s.changemode == 0 && s.changefrom != 0)
        return "changefrom is " + std::to_string(s.changefrom) + " with no comb picked";
    // Level 0 means no game has been started yet, so the whole state must still equal a default
    // GameState.
    if (s.level == 0) {
        if (!(s == GameState{}))
            return "a field is set before the first game";
        return {};
    }
    if (s.marktop != 10 && s.marktop != kLevelTable[s.level].marktop)
        return "marktop is " + std::to_string(s.marktop) + " at level " + std::to_string(s.level);
    // Start leaves linetop as the last game set it, so any level's value may stand.
    if (s.linetop != 0
        && std::none_of(kLevelTable.begin() + 1, kLevelTable.end(),
                        [&](const LevelRow& row) { return row.linetop == s.linetop; }))
        return "linetop is " + std::to_string(s.linetop);
    return {};
}

// Compares the cheap bit sets first and builds the lists of names only when they differ, for the
// message.
std::string screenProblem(const Game& game, const ScreenSpec& view)
{
    const Controls& c = game.controls();
    if (shownBits(c) != expectedShown(view))
        return "on the " + describe(view) + " screen: "
            + screenDifference(shownControls(c), expectedControls(view));
    if (c.countdownEnabled() != (view.screen == Screen::Playing))
        return std::string("the countdown is ") + (c.countdownEnabled() ? "running" : "stopped") + " on the "
            + describe(view) + " screen";

    const GameState& s = game.state();
    // Captions are compared with the fields only once a game has been started; at level 0 there is
    // nothing to hold them to.
    if (s.level >= 1) {
        const std::pair<Control, std::int16_t> values[] = {{Control::Lblscore2, s.score},
                                                           {Control::Lbllevel2, s.level},
                                                           {Control::Lbltime2, s.timeleft},
                                                           {Control::Lbllives2, s.lives},
                                                           {Control::Lblhiscore2, s.hiscore}};
        for (const auto& [label, value] : values)
            if (c.caption({label}) != valueText(value))
                return objectName({label}) + " shows \"" + c.caption({label}) + "\" for " + std::to_string(value);
    }
    // These must be enabled even while they are hidden.
    for (Control button :
         {Control::Cmdstart, Control::Cmdtryagain, Control::Cmdnext, Control::Cmdquit, Control::Cmdnew})
        if (!c.enabled({button}))
            return objectName({button}) + " is disabled";
    if (view.screen == Screen::Playing) {
        // A pick disables every turn button; the change-place buttons always answer.
        for (int comb = 0; comb < kCombs; ++comb) {
            // The loop runs over all kCombs combs, so the flags of combs out of play are held to
            // the same rule although their buttons are hidden.
            if (!c.enabled({Control::Cmds, comb}))
                return objectName({Control::Cmds, comb}) + " is disabled while playing";
            for (Control turn : {Control::Cmdm, Control::Cmdv})
                if (c.enabled({turn, comb}) != (s.changemode == 0))
                    return objectName({turn, comb}) + (s.changemode ? " is enabled with a comb picked"
                                                                   : " is disabled with no comb picked");
        }
    }
    return {};
}

// Gives each comb a form that does not depend on how it is turned, then sorts the combs so that
// their places do not matter either. Two boards with equal results hold the same combs, differing
// only by turns and exchanges.
std::vector<CombContent> combContents(const SideTexts& sides, int level)
{
    std::vector<CombContent> contents;
    for (int comb = 0; comb <= level; ++comb) {
        auto at = [&](int from, int k) -> const std::string& {
            return sides[sideNumber(comb, (from + k) % kSidesPerComb)];
        };
        // Tries every starting side and keeps the one whose sequence sorts first. For C A B A D E,
        // side 1 beats side 0 since A < C; side 3 also starts with A, but its next text D is above
        // B, so side 1 stays and the content is A B A D E C.
        int best = 0;
        for (int from = 1; from < kSidesPerComb; ++from) {
            for (int k = 0; k < kSidesPerComb; ++k) {
                if (at(from, k) != at(best, k)) {
                    if (at(from, k) < at(best, k))
                        best = from;
                    // The first difference decides. Sequences equal all the way round leave best
                    // alone, which is harmless as they give the same content.
                    break;
                }
            }
        }
        CombContent content;
        for (int k = 0; k < kSidesPerComb; ++k)
            content[k] = at(best, k);
        contents.push_back(std::move(content));
    }
    // Sorting keeps duplicates, so two combs with the same texts still count as two.
    std::sort(contents.begin(), contents.end());
    return contents;
}

// ---------------------------------------------------------------- the referee

Referee::Referee(const Game& game)
    : m_last{screenOf(game).value_or(ScreenSpec{}), game.state(), game.board().sides()}
{
}

// The order matters: the fields must be in range before the level is used as a table index, and a
// single screen must be known before it can be checked or compared with the last one. A failure in
// these first steps returns without touching m_last, so the next call still compares with the last
// state that got past them.
std::string Referee::check(const Game& game)
{
    if (std::string problem = fieldProblem(game.state()); !problem.empty())
        return problem;
    const std::optional<ScreenSpec> view = screenOf(game);
    if (!view)
        return "not one of Start, Quit, Next level, Try again and New game is on view, or several are";
    if (std::string problem = screenProblem(game, *view); !problem.empty())
        return problem;

    const Seen now{*view, game.state(), game.board().sides()};
    std::string problem = transitionProblem(now);
    // The prefix names the old screen, so it must be built before m_last is replaced.
    if (!problem.empty())
        problem = describe(m_last.view) + " -> " + describe(now.view) + ": " + problem;
    // Replaced even when the transition broke a rule, so the next event is judged from here and
    // the same break is not reported twice.
    m_last = now;
    return problem;
}

// What must hold for each set-up, whichever button led to it; transitionProblem() adds the level,
// score, lives and time that go with the button.
std::string Referee::freshLevelProblem(const Seen& now) const
{
    const int level = now.state.level;
    // The scramble leaves the first seam broken, so no level can start solved.
    if (now.sides[2] == now.sides[11])
        return "the level starts with sides 2 and 11 matched (\"" + now.sides[2] + "\")";
    // The seams are counted afresh on a board built from the texts seen, not taken from
    // matchcount, which may still hold an older count.
    Board board;
    for (int s = 0; s < kSides; ++s)
        board.setSide(s, now.sides[s]);
    if (board.countMatches(level) >= kTargetCount[level])
        return "the level starts solved";
    if (now.state.changemode != 0 || now.state.changefrom != 0)
        return "a pick is pending on a fresh level";
    return {};
}

// What must hold for each event that starts in play, whether play goes on or ends with it.
std::string Referee::sameAttemptProblem(const Seen& now) const
{
    const int level = now.state.level;
    const GameState& was = m_last.state;
    if (was.level != level)
        return "the level changed from " + std::to_string(was.level);
    // The best score is settled when a game ends, so only the step to the game-over screen may
    // change it.
    if (now.state.hiscore != was.hiscore && now.view.screen != Screen::GameOver)
        return "the high score changed before the game ended";
    // Ticks, picks and Quit leave the texts alone, which spares them the costly comparison of
    // contents.
    if (now.sides == m_last.sides)
        return {};
    // A move moves texts among the combs in play and keeps each comb's six together.
    for (int s = lastSideInPlay(level) + 1; s < kSides; ++s)
        if (now.sides[s] != m_last.sides[s])
            return "side " + std::to_string(s) + " of a comb out of play changed";
    // Turning a comb or exchanging two leaves combContents() equal; a text lost, doubled or moved
    // from one comb to another does not.
    if (combContents(now.sides, level) != combContents(m_last.sides, level))
        return "a move changed the contents of the combs in play";
    return {};
}

// Sorts the event by the screens before and after it: waiting on one screen, New game, a level
// being set up, and last the events that start in play. Each group returns before the next, so the
// later code can rely on what is already ruled out. It also raises the counters the tests read.
std::string Referee::transitionProblem(const Seen& now)
{
    const Screen from = m_last.view.screen;
    const Screen to = now.view.screen;
    const GameState& was = m_last.state;
    const GameState& is = now.state;

    // Play is left out here because staying in play is where moves and ticks happen.
    if (from == to && from != Screen::Playing) {
        // Nothing but the stirring may change while the game waits for a button.
        if (!(is == was))
            return "a field changed while the game waited";
        if (now.sides != m_last.sides)
            return "the board changed while the game waited";
        return {};
    }
    // New game only brings the title screen back; the fields are reset by Start, so here they must
    // still be those of the finished game.
    if (from == Screen::GameOver && to == Screen::Title) {
        if (!(is == was) || now.sides != m_last.sides)
            return "New game changed a field or the board";
        return {};
    }
    if (to == Screen::Playing && from != Screen::Playing) {
        std::string problem = freshLevelProblem(now);
        if (!problem.empty())
            return problem;
        if (is.hiscore != was.hiscore)
            return "the high score changed";
        // Counted before the checks for each way in, so it also counts a set-up that then fails
        // one of them.
        ++m_setUps;
        switch (from) {
        case Screen::Title:
            if (is.level != 1 || is.score != 0 || is.lives != kFullLives || is.timeleft != kFullTime)
                return "a game must start at level 1 with score 0, 3 lives and 200 seconds";
            return {};
        case Screen::LevelSolved:
            // Solving a level restores the lives: a level won on the last life is still followed
            // by one with all 3.
            if (is.level != was.level + 1 || is.score != was.score || is.lives != kFullLives
                || is.timeleft != kFullTime)
                return "the next level must come with 3 lives, 200 seconds and the score kept";
            return {};
        case Screen::LifeLost:
            // The life was already taken when the life-lost screen came up, so lives must not
            // change again here. After the first loss 2 lives remain and the level gets 150
            // seconds; after the second, 1 remains and it gets 100.
            if (is.level != was.level || is.score != was.score || is.lives != was.lives
                || is.timeleft != (is.lives == 2 ? 150 : 100))
                return "Try again must replay the level with " + std::to_string(is.lives == 2 ? 150 : 100)
                    + " seconds, lives and score kept; got " + std::to_string(is.timeleft) + " seconds";
            return {};
        default: return "no way leads there";
        }
    }
    // Set-ups, waiting and New game have returned above, so any other step that does not start in
    // play is not allowed.
    if (from != Screen::Playing)
        return "no way leads there";

    // Leaving play, or staying: the event was a move, a tick or Quit.
    if (std::string problem = sameAttemptProblem(now); !problem.empty())
        return problem;
    // A tick is known only by the time going down by exactly one; with the time unchanged the
    // event was a click or nothing happened.
    const bool tick = is.timeleft == was.timeleft - 1;
    if (!tick && is.timeleft != was.timeleft)
        return "timeleft went from " + std::to_string(was.timeleft) + " to " + std::to_string(is.timeleft);
    if (tick && now.sides != m_last.sides)
        return "a countdown tick moved texts";
    // The count is the seam check's alone and survives set-ups, so it is
    // checked where a check has just run: after a move or a pick.
    const bool checkRan = now.sides != m_last.sides || is.changemode != was.changemode
        || is.changefrom != was.changefrom;
    // Recounts the seams independently. More matches than the level's target would mean the target
    // does not cover every seam in play.
    if (checkRan) {
        Board board;
        for (int s = 0; s < kSides; ++s)
            board.setSide(s, now.sides[s]);
        const int matches = board.countMatches(is.level);
        if (is.matchcount != matches || matches > kTargetCount[is.level])
            return "the seam check counted " + std::to_string(is.matchcount) + " with " + std::to_string(matches)
                + " of " + std::to_string(kTargetCount[is.level]) + " seams matched";
    }
    // Solving adds the time left to the score: 350 points with 120 seconds left must become 470.
    // The time must be above 0, since otherwise an unchanged score would pass as solved. A tick
    // moves no texts, so it cannot solve a level.
    const bool solved = !tick && is.lives == was.lives && is.score == was.score + is.timeleft && is.timeleft > 0;
    const bool lifeLost = is.lives == was.lives - 1 && is.score == was.score;
    switch (to) {
    case Screen::Playing:
        // Time 0 cannot stay in play, because the last second costs a life and leaves the playing
        // screen.
        if (is.lives != was.lives || is.score != was.score || is.timeleft == 0)
            return "lives, score or time changed in play";
        return {};
    case Screen::LevelSolved:
        // Solving the last level leads to the game-over screen instead, so kLevels is refused
        // here.
        if (!solved || is.level == kLevels || is.matchcount != kTargetCount[is.level])
            return "a solved level must score its time left (" + std::to_string(is.timeleft) + "), score went "
                + std::to_string(was.score) + " -> " + std::to_string(is.score);
        ++m_levelsSolved;
        return {};
    case Screen::LifeLost:
        // A tick may take a life only when it reaches 0; without a tick it was Quit. Losing the
        // last life belongs to the game-over screen, and a pending pick must have been dropped.
        if (!lifeLost || is.lives == 0 || (tick && is.timeleft != 0) || is.changemode != 0)
            return "a lost life must cost one life by Quit or by the last second";
        ++m_livesLost;
        return {};
    case Screen::GameOver: {
        // A game ends in one of two ways, told apart by the score and lives: all seams matched on
        // the last level, or the last life gone.
        const bool completed = solved && is.level == kLevels && is.matchcount == kSeams;
        const bool lost = lifeLost && is.lives == 0 && (!tick || is.timeleft == 0);
        if (!completed && !lost)
            return "a game ends by solving level 19 or losing the last life";
        // A game of 1100 points with a best of 900 must leave 1100; one of 700 must leave 900.
        if (is.hiscore != std::max(was.hiscore, is.score))
            return "the high score is " + std::to_string(is.hiscore) + " after a game of "
                + std::to_string(is.score) + " with a best of " + std::to_string(was.hiscore);
        // The final level also counts as solved, and the final life also counts as lost, so the
        // totals cover the last event of each game.
        if (completed) {
            ++m_levelsSolved;
            ++m_gamesCompleted;
        } else {
            ++m_livesLost;
            ++m_gamesLost;
        }
        return {};
    }
    default: return "no way leads there";
    }
}

} // namespace velmora::testsupport
