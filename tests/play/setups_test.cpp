// The test solver against every kind of set-up the game makes: Start,
// Next level and Try again (after Quit and after a time-out), at every level,
// from a different point of the random sequence each run. Whole games are
// played by calls with the referee watching every event, so a board the
// solver cannot solve, or a level that starts solved, fails here.
#include "common/clock.h"
#include "common/referee.h"
#include "common/solver.h"

#include <QTest>

#include <array>
#include <chrono>
#include <random>

using namespace velmora;
using namespace velmora::testsupport;
using namespace std::chrono_literals;

namespace {

constexpr int kGames = 30;

// The seed of this run: VELMORA_PLAY_SEED repeats a run, else a fresh one.
std::uint64_t runSeed()
{
    bool ok = false;
    const qulonglong fixed = qEnvironmentVariable("VELMORA_PLAY_SEED").toULongLong(&ok);
    return ok ? fixed : std::random_device{}();
}

} // namespace

class SetupsTest : public QObject {
    Q_OBJECT

private slots:
    void solverSolvesEverySetUp();
};

void SetupsTest::solverSolvesEverySetUp()
{
    const std::uint64_t seed = runSeed();
    qInfo("seed %llu (VELMORA_PLAY_SEED=%llu repeats this run)", qulonglong(seed), qulonglong(seed));
    std::mt19937_64 random(seed);
    auto chance = [&](int percent) { return int(random() % 100) < percent; };

    ManualClock clock;
    Game game(clock.clock());
    Referee referee(game);
    std::array<int, kLevels + 1> solvedAt{};
    int tryAgains = 0;
    long clicks = 0;

#define EVENT(call)                                                                                              \
    do {                                                                                                         \
        call;                                                                                                    \
        const std::string problem = referee.check(game);                                                         \
        QVERIFY2(problem.empty(), qPrintable(QString::fromStdString(problem)));                                 \
    } while (false)

    for (int g = 0; g < kGames; ++g) {
        // Each game from its own point of the sequence, as a player who waits a while.
        clock.advance(2ms * int(random() % 100000));
        EVENT(game.click({Control::Cmdstart}));
        for (int level = 1; level <= kLevels; ++level) {
            QCOMPARE(int(game.state().level), level);
            // Up to two lost lives, so the replays of every level are solved too.
            while (game.state().lives > 1 && chance(40)) {
                if (chance(50)) {
                    EVENT(game.click({Control::Cmdquit}));
                } else {
                    for (int t = 0; t <= 200 && game.controls().countdownEnabled(); ++t)
                        EVENT(game.tickCountdown());
                    QVERIFY(!game.controls().countdownEnabled());
                }
                clock.advance(2ms * int(random() % 5000));
                EVENT(game.click({Control::Cmdtryagain}));
                ++tryAgains;
            }
            for (int t = int(random() % 5); t > 0; --t)
                EVENT(game.tickCountdown());

            const auto solution = solvingClicks(game.board().sides(), level);
            QVERIFY2(solution, qPrintable(QStringLiteral("no solution at level %1").arg(level)));
            for (const ControlId& id : *solution) {
                QVERIFY(id.index >= 0 && id.index <= level);
                if (!game.controls().shown(id))
                    break; // solved before the last click: marks repeat
                EVENT(game.click(id));
                ++clicks;
            }
            const Control offered = level < kLevels ? Control::Cmdnext : Control::Cmdnew;
            QVERIFY2(game.controls().shown({offered}), qPrintable(QStringLiteral("level %1 not solved").arg(level)));
            ++solvedAt[level];
            clock.advance(2ms * int(random() % 5000));
            EVENT(game.click({offered}));
        }
    }
#undef EVENT

    QString perLevel;
    for (int level = 1; level <= kLevels; ++level)
        perLevel += QStringLiteral(" %1").arg(solvedAt[level]);
    qInfo("solved: %d games, %ld levels (per level:%s), %d of them after Try again, %ld solver clicks",
          kGames, referee.levelsSolved(), qPrintable(perLevel), tryAgains, clicks);
    QCOMPARE(referee.gamesCompleted(), long(kGames));
    QCOMPARE(referee.levelsSolved(), long(kGames * kLevels));
    QCOMPARE(referee.setUps(), long(kGames * kLevels + tryAgains));
}

QTEST_GUILESS_MAIN(SetupsTest)
#include "setups_test.moc"
