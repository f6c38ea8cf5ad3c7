// The two scramble routines. Each keeps the lay-out, mix, retry loop in view.
#include "setup/scramble.h"

namespace velmora {
namespace {

constexpr int kMixSteps = 201; // a counter from 0 to 200 inclusive

// Direction 0 turns forwards, 1 backwards; count 0..4 turns count + 1 steps.
void turn(Board& board, int comb, int direction, int count)
{
    for (int step = 0; step <= count; ++step) {
        if (direction == 0)
            board.turnforwards(comb);
        else
            board.turnbackwards(comb);
    }
}

bool firstSeamMatches(const Board& board)
{
    return board.side(2) == board.side(11);
}

// Runs `attempt` until the first seam is broken, drawing fresh marks after
// kAttemptsBeforeFreshMarks failures in a row. Returns the attempts made.
template <typename Attempt>
int repeatUntilUnsolved(Board& board, MarkStore& marks, RandomSequence& random, int marktop, Attempt attempt)
{
    int attempts = 0;
    int failuresInARow = 0;
    for (;;) {
        board.laysolved(marks.marktext);
        attempt();
        ++attempts;
        if (!firstSeamMatches(board))
            return attempts;
        if (++failuresInARow == kAttemptsBeforeFreshMarks) {
            asetamerkit(marks, random, marktop);
            failuresInARow = 0;
        }
    }
}

} // namespace

int sekoita(Board& board, MarkStore& marks, RandomSequence& random, int marktop)
{
    return repeatUntilUnsolved(board, marks, random, marktop, [&] {
        for (int comb = 0; comb <= 1; ++comb) {
            const int direction = random.draw(2);
            const int count = random.draw(5);
            turn(board, comb, direction, count);
        }
    });
}

int sekoita2(Board& board, MarkStore& marks, RandomSequence& random, int level, int marktop)
{
    return repeatUntilUnsolved(board, marks, random, marktop, [&] {
        for (int step = 0; step < kMixSteps; ++step) {
            const int a = random.draw(level);
            const int b = random.draw(level);
            if (b != a)
                board.exchange(a, b);
        }
        for (int step = 0; step < kMixSteps; ++step) {
            const int comb = static_cast<int>(random.next() * level + 1);
            const int count = random.draw(5);
            const int direction = random.draw(2);
            turn(board, comb, direction, count);
        }
    });
}

} // namespace velmora
