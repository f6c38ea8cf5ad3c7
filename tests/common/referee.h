// Watches a game through whole runs of events and says when a rule breaks:
// every field in its range, the screen of the game-state table (controls on
// view, captions, countdown), only the moves between screens that the game
// allows, each with what it must change, and boards kept by every move.
// Used by the tests that play long or random games. Plain C++ on the core.
#pragma once

#include "common/screen.h"
#include "game/game.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace velmora::testsupport {

// The screen of the game-state table the model is on, read from the one
// game-flow button on view and the fields; nullopt when none or several of
// Start, Quit, Next level, Try again and New game are on view.
std::optional<ScreenSpec> screenOf(const Game& game);

// "" when every game-state field is in its range; else the first one that is not.
std::string fieldProblem(const GameState& state);

// "" when the model shows exactly the controls of `view`, with the captions
// and enabled flags that go with the fields, and the countdown running only
// while playing; else what differs.
std::string screenProblem(const Game& game, const ScreenSpec& view);

// The contents of combs 0..level, each comb's six texts read from the side
// that gives the lexically first sequence, sorted. Turns and exchanges keep it.
using CombContent = std::array<std::string, kSidesPerComb>;
std::vector<CombContent> combContents(const SideTexts& sides, int level);

class Referee {
public:
    // Takes the game as it is now as the first thing seen.
    explicit Referee(const Game& game);

    // Checks the game after one event (a click, a tick, a move of the clock).
    // "" when every rule held; else the first rule broken.
    std::string check(const Game& game);

    // What the events so far led to.
    long levelsSolved() const { return m_levelsSolved; }
    long gamesCompleted() const { return m_gamesCompleted; }
    long gamesLost() const { return m_gamesLost; }
    long livesLost() const { return m_livesLost; }
    long setUps() const { return m_setUps; }

private:
    struct Seen {
        ScreenSpec view;
        GameState state;
        SideTexts sides;
    };

    std::string transitionProblem(const Seen& now);
    std::string freshLevelProblem(const Seen& now) const;
    std::string sameAttemptProblem(const Seen& now) const;

    Seen m_last;
    long m_levelsSolved = 0;
    long m_gamesCompleted = 0;
    long m_gamesLost = 0;
    long m_livesLost = 0;
    long m_setUps = 0;
};

} // namespace velmora::testsupport
