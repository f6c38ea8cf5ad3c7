// Finds the clicks that solve a level from its side texts, so tests can play
// the game by calls. Any arrangement of the active combs' contents in which
// every counted seam matches will do: marks repeat, so it need not be the
// solved layout. Used by the core tests, the window tests and the benchmark.
#pragma once

#include "board/board.h"
#include "game/controls.h"
#include "game/game.h"

#include <optional>
#include <vector>

namespace velmora::testsupport {

// Place p takes the six texts that comb `content` holds now, turned forwards
// `turns` times (0..5).
struct Placement {
    int content = 0;
    int turns = 0;
};

// Index: the place, 0..level.
using Arrangement = std::vector<Placement>;

// An arrangement of the contents of combs 0..level (1..19) in which every
// seam that counts at `level` matches; nullopt if there is none.
std::optional<Arrangement> findArrangement(const SideTexts& sides, int level);

// The clicks that carry the arrangement out from the board it was found on:
// the exchanges as transpositions (Cmds(a), then Cmds(b)), then the turns of
// each place by the shorter direction (Cmdm forwards, Cmdv backwards).
// Expects no comb picked for changing place when the clicks start.
std::vector<ControlId> clicksFor(const Arrangement& arrangement);

// Both of the above; nullopt if the board cannot be solved at `level`.
std::optional<std::vector<ControlId>> solvingClicks(const SideTexts& sides, int level);

// Plays comb-button clicks on a bare board as the buttons would (Cmdm, Cmdv,
// and Cmds as pick, cancel or exchange), without seam checks.
void applyClicks(Board& board, const std::vector<ControlId>& clicks);

// Plays the solving clicks of the level in play on the game, as a player
// would click them; false if the board cannot be solved.
bool solve(Game& game);

} // namespace velmora::testsupport
