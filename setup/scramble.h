// Scrambling a level: lay out the solved board, mix it with the bare moves,
// and repeat while the seam of comb 0 and comb 1 (sides 2 and 11) still
// matches. Showing the combs in play is the caller's business (game/).
#pragma once

#include "board/board.h"
#include "setup/marks.h"
#include "setup/random.h"

namespace velmora {

// With marks such that every text that can reach side 2 equals every text that
// can reach side 11, no attempt can ever succeed. After this many failed
// attempts in a row the marks 0..marktop are drawn afresh and the repeat goes
// on. The hardest board that can be scrambled (every mark text alike but one)
// succeeds about once in 114 attempts, so it fails this often with a chance
// of about (113/114)^10000, below 1e-38; in every other case the draws and
// the board are those of the plain repeat.
inline constexpr int kAttemptsBeforeFreshMarks = 10000;

// The level-1 scramble of a new game: each attempt turns comb 0, then comb 1,
// by 1..5 steps (draws: direction of 2, then count of 5). 4 draws per attempt.
// Returns the number of attempts made.
int sekoita(Board& board, MarkStore& marks, RandomSequence& random, int marktop);

// The scramble of any level 1..19: 201 exchanges among combs 0..level-1 (draws
// a, b of level), then 201 turns of combs 1..level (draws: comb, count of 5,
// direction of 2). 1005 draws per attempt. Returns the number of attempts made.
int sekoita2(Board& board, MarkStore& marks, RandomSequence& random, int level, int marktop);

} // namespace velmora
