// Figures for the core's speed targets: a sekoita2 set-up at level 19 under
// 100 us, one move with its seam check under 1 us, the stirring catch-up
// after 24 hours idle under 10 us.
#include "board/board.h"
#include "common/clock.h"
#include "common/solver.h"
#include "game/game.h"
#include "setup/marks.h"
#include "setup/random.h"
#include "setup/scramble.h"
#include "setup/stirring.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace velmora;
using namespace std::chrono_literals;

namespace {

// The marks of level 19, drawn and scrambled as "Next level" does it.
void setUpLevel19(benchmark::State& state)
{
    MarkStore marks;
    RandomSequence random;
    Board board;
    int attempts = 0;
    for (auto _ : state) {
        asetamerkit(marks, random, kLevelTable[kLevels].marktop);
        attempts += sekoita2(board, marks, random, kLevels, kLevelTable[kLevels].marktop);
        benchmark::DoNotOptimize(board);
    }
    state.counters["attempts"] = benchmark::Counter(attempts, benchmark::Counter::kAvgIterations);
}
BENCHMARK(setUpLevel19)->Unit(benchmark::kMicrosecond);

// The bare move and the count a seam check makes, on a scrambled level 19.
void turnAndCount(benchmark::State& state)
{
    MarkStore marks;
    RandomSequence random;
    Board board;
    asetamerkit(marks, random, 119);
    sekoita2(board, marks, random, kLevels, 119);
    int comb = 0;
    for (auto _ : state) {
        board.turnforwards(comb);
        benchmark::DoNotOptimize(board.countMatches(kLevels));
        comb = comb == kCombs - 1 ? 0 : comb + 1;
    }
}
BENCHMARK(turnAndCount)->Unit(benchmark::kNanosecond);

// A player's turn at level 19 through the game: catch-up, guard, turn,
// tarkista. Forwards then backwards, so the board never comes out solved.
void clickTurnLevel19(benchmark::State& state)
{
    testsupport::ManualClock clock;
    Game game(clock.clock());
    game.click({Control::Cmdstart});
    while (game.state().level < kLevels) {
        const auto clicks = testsupport::solvingClicks(game.board().sides(), game.state().level);
        if (!clicks) {
            state.SkipWithError("no solution found");
            return;
        }
        for (const ControlId& id : *clicks)
            game.click(id);
        game.click({Control::Cmdnext});
    }
    int comb = 0;
    bool forwards = true;
    for (auto _ : state) {
        game.click({forwards ? Control::Cmdm : Control::Cmdv, comb});
        if (!forwards)
            comb = comb == kCombs - 1 ? 0 : comb + 1;
        forwards = !forwards;
    }
    if (!game.controls().shown({Control::Cmdquit}))
        state.SkipWithError("a turn solved the level; the figure is of ignored clicks");
}
BENCHMARK(clickTurnLevel19)->Unit(benchmark::kNanosecond);

// Each iteration catches up a fresh 24 hours: 43.2 million ticks in one jump.
// A new timer per iteration, since one clock moved on by a day each time
// would run past the range of its nanoseconds.
void stirringCatchUp24h(benchmark::State& state)
{
    MarkStore marks;
    RandomSequence random;
    const std::chrono::nanoseconds start = 1h;
    std::uint64_t ticks = 0;
    for (auto _ : state) {
        StirringTimer timer(start);
        ticks += timer.catchUp(start + 24h, marks, random);
        benchmark::DoNotOptimize(marks.stir);
    }
    state.counters["ticks"] = benchmark::Counter(double(ticks), benchmark::Counter::kAvgIterations);
}
BENCHMARK(stirringCatchUp24h)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
