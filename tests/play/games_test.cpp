// Whole games played through the real window on the offscreen platform: the
// mouse on the buttons' places, access keys for the large buttons, and the
// countdown through the window's own timer path. After every event the
// screen is checked against the game-state table and the board against the
// rules. Each run starts from another point of the random sequence; set
// VELMORA_PLAY_TICKS to the printed value to play a run again.
#include "watchedwindow.h"

#include "common/windowtestmain.h"
#include "game/state.h"

#include <QTest>

#include <chrono>
#include <random>

using namespace velmora;
using namespace std::chrono_literals;
using velmora::play::WatchedWindow;

#define PLAY(event)                                                                                              \
    do {                                                                                                         \
        const QString problem_ = (event);                                                                        \
        QVERIFY2(problem_.isEmpty(), qPrintable(problem_));                                                      \
    } while (false)

namespace {

QString value(int number) { return QString::fromStdString(valueText(static_cast<std::int16_t>(number))); }

} // namespace

class GamesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void completedGameThenASecondGame();
    void gameWithLosses();
    void pickDroppedWhenTimeRunsOut_data();
    void pickDroppedWhenTimeRunsOut();

private:
    // Start, by mouse or Alt+S, and the first screen of a game.
    void startGame(bool byKey, int hiscore);
    // Ticks until the level is lost; checks that it took the seconds it had.
    void runOutOfTime();
    // Solves the level on view with `ticks` seconds gone first; checks the score.
    void solveLevel(int ticks);
    void checkValues(int score, int level, int time, int lives);

    std::unique_ptr<WatchedWindow> m_w;
    long m_stirringTicks = 0;
    std::mt19937 m_random;
};

void GamesTest::initTestCase()
{
    bool fixed = false;
    m_stirringTicks = qEnvironmentVariable("VELMORA_PLAY_TICKS").toLong(&fixed);
    if (!fixed)
        m_stirringTicks = static_cast<long>(std::random_device{}() % 1000000);
    qInfo("stirring ticks before Start: %ld (VELMORA_PLAY_TICKS=%ld plays this run again)", m_stirringTicks,
          m_stirringTicks);
    m_random.seed(static_cast<unsigned>(m_stirringTicks));
}

void GamesTest::init()
{
    m_w = std::make_unique<WatchedWindow>();
    PLAY(m_w->open());
    m_w->wait(2ms * m_stirringTicks);
}

void GamesTest::cleanup()
{
    m_w.reset();
}

void GamesTest::checkValues(int score, int level, int time, int lives)
{
    QCOMPARE(m_w->text({Control::Lblscore2}), value(score));
    QCOMPARE(m_w->text({Control::Lbllevel2}), value(level));
    QCOMPARE(m_w->text({Control::Lbltime2}), value(time));
    QCOMPARE(m_w->text({Control::Lbllives2}), value(lives));
}

void GamesTest::startGame(bool byKey, int hiscore)
{
    PLAY(byKey ? m_w->altKey('S') : m_w->click({Control::Cmdstart}));
    QVERIFY(m_w->visible({Control::Cmdquit}));
    checkValues(0, 1, 200, 3);
    QCOMPARE(m_w->visible({Control::Lblhiscore2}), hiscore > 0);
    QCOMPARE(m_w->text({Control::Lblhiscore2}), value(hiscore));
}

void GamesTest::runOutOfTime()
{
    const int had = m_w->game().state().timeleft;
    const int realBefore = m_w->realTicks();
    int ticks = 0;
    // Bounded, so a countdown that never ends fails instead of hanging.
    while (m_w->visible({Control::Cmdquit}) && ticks <= had) {
        PLAY(m_w->tick());
        ++ticks;
    }
    QCOMPARE(ticks + m_w->realTicks() - realBefore, had);
    QVERIFY(m_w->visible({Control::Lbltime2}));
    QCOMPARE(m_w->text({Control::Lbltime2}), value(0));
}

void GamesTest::solveLevel(int ticks)
{
    const int level = m_w->game().state().level;
    const int had = m_w->game().state().timeleft;
    const int score = m_w->game().state().score;
    const int realBefore = m_w->realTicks();
    for (int t = 0; t < ticks; ++t)
        PLAY(m_w->tick());
    PLAY(m_w->solveByMouse());
    const int left = had - ticks - (m_w->realTicks() - realBefore);
    QCOMPARE(m_w->text({Control::Lbltime2}), value(left));
    QCOMPARE(m_w->text({Control::Lblscore2}), value(score + left));
    QCOMPARE(m_w->visible({Control::Cmdnext}), level < kLevels);
    QCOMPARE(m_w->visible({Control::Cmdnew}), level == kLevels);
    QVERIFY(!m_w->window().countdownRunning());
    for (int c = 0; c < kCombs; ++c)
        QVERIFY(!m_w->visible({Control::Cmds, c}));
}

void GamesTest::completedGameThenASecondGame()
{
    startGame(false, 0);
    for (int level = 1; level <= kLevels; ++level) {
        // Some levels lose a few seconds first, so the scores differ.
        solveLevel(level % 3 == 0 ? 1 + int(m_random() % 20) : 0);
        if (level == kLevels)
            break;
        // Alt+N and the mouse in turn.
        PLAY(level % 2 ? m_w->altKey('N') : m_w->click({Control::Cmdnext}));
        checkValues(m_w->game().state().score, level + 1, 200, 3);
        QVERIFY(m_w->visible({Control::Lblnumb, sideNumber(level + 1, 5)}));
        QVERIFY(m_w->visible({Control::Cmdm, level + 1}));
    }

    // The completed game: New game and the high score on view, time labels too.
    const int score = m_w->game().state().score;
    QVERIFY(score >= kLevels);
    QVERIFY(m_w->visible({Control::Cmdnew}));
    QVERIFY(!m_w->visible({Control::Cmdnext}));
    QVERIFY(m_w->visible({Control::Lblhiscore1}));
    QCOMPARE(m_w->text({Control::Lblhiscore2}), value(score));
    QCOMPARE(m_w->text({Control::Lbllevel2}), value(19));
    QVERIFY(m_w->visible({Control::Lbltime2}));

    PLAY(m_w->click({Control::Cmdnew}));
    QVERIFY(m_w->visible({Control::Cmdstart}));
    QVERIFY(m_w->visible({Control::Lblhiscore2}));
    QCOMPARE(m_w->text({Control::Lblhiscore2}), value(score));

    // A second game starts at level 1, keeps the high score, and a poorer
    // game leaves it as it was.
    m_w->wait(2ms * int(m_random() % 5000));
    startGame(true, score);
    for (int life = 3; life >= 1; --life) {
        PLAY(m_w->altKey('Q'));
        if (life > 1)
            PLAY(m_w->altKey('T'));
    }
    QVERIFY(m_w->visible({Control::Cmdnew}));
    QCOMPARE(m_w->text({Control::Lblhiscore2}), value(score));
    QCOMPARE(m_w->game().state().hiscore, std::int16_t(score));
    QCOMPARE(m_w->referee().gamesCompleted(), 1L);
    QCOMPARE(m_w->referee().levelsSolved(), long(kLevels));
}

void GamesTest::gameWithLosses()
{
    startGame(false, 0);
    solveLevel(3);
    PLAY(m_w->click({Control::Cmdnext}));

    // Level 2: a life lost by time-out, one by Quit, then solved on the last life.
    runOutOfTime();
    QCOMPARE(m_w->text({Control::Lbllives2}), value(2));
    QVERIFY(m_w->visible({Control::Cmdtryagain}));
    PLAY(m_w->altKey('T'));
    checkValues(m_w->game().state().score, 2, 150, 2);
    PLAY(m_w->tick());
    PLAY(m_w->click({Control::Cmdquit}));
    QCOMPARE(m_w->text({Control::Lbllives2}), value(1));
    QVERIFY(!m_w->visible({Control::Lbltime1}));
    QVERIFY(!m_w->visible({Control::Lbltime2}));
    QVERIFY(m_w->visible({Control::Cmdtryagain}));
    PLAY(m_w->click({Control::Cmdtryagain}));
    checkValues(m_w->game().state().score, 2, 100, 1);
    solveLevel(7);

    // Level 3 comes with 3 lives and 200 seconds again, and is solved with them.
    PLAY(m_w->altKey('N'));
    checkValues(m_w->game().state().score, 3, 200, 3);
    solveLevel(0);

    // Level 4: Quit, time-out, Quit: the game is over by the last life.
    PLAY(m_w->click({Control::Cmdnext}));
    const int score = m_w->game().state().score;
    PLAY(m_w->altKey('Q'));
    PLAY(m_w->altKey('T'));
    checkValues(score, 4, 150, 2);
    runOutOfTime();
    PLAY(m_w->click({Control::Cmdtryagain}));
    checkValues(score, 4, 100, 1);
    PLAY(m_w->tick());
    PLAY(m_w->altKey('Q'));
    QVERIFY(m_w->visible({Control::Cmdnew}));
    QVERIFY(!m_w->visible({Control::Cmdtryagain}));
    QVERIFY(!m_w->visible({Control::Lbltime2}));
    QCOMPARE(m_w->text({Control::Lbllives2}), value(0));
    QCOMPARE(m_w->text({Control::Lblscore2}), value(score));
    QVERIFY(m_w->visible({Control::Lblhiscore1}));
    QCOMPARE(m_w->text({Control::Lblhiscore2}), value(score));

    // A second game lost by time-outs alone ends with the time labels at 0,
    // and its score of 0 leaves the high score.
    PLAY(m_w->altKey('N'));
    startGame(false, score);
    for (int life = 3; life >= 1; --life) {
        runOutOfTime();
        if (life > 1)
            PLAY(m_w->altKey('T'));
    }
    QVERIFY(m_w->visible({Control::Cmdnew}));
    QCOMPARE(m_w->text({Control::Lblhiscore2}), value(score));
    QCOMPARE(m_w->referee().gamesLost(), 2L);
    QCOMPARE(m_w->referee().livesLost(), 8L);
}

void GamesTest::pickDroppedWhenTimeRunsOut_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("livesLostFirst"); // by Quit, before the pick
    QTest::newRow("level 1, a life left after") << 1 << 0;
    QTest::newRow("level 2, the last life") << 2 << 2;
}

void GamesTest::pickDroppedWhenTimeRunsOut()
{
    QFETCH(int, level);
    QFETCH(int, livesLostFirst);
    startGame(false, 0);
    for (int round = 1; round < level; ++round) {
        QCOMPARE(int(m_w->game().state().level), round);
        PLAY(m_w->solveByMouse());
        PLAY(m_w->click({Control::Cmdnext}));
    }
    for (int i = 0; i < livesLostFirst; ++i) {
        PLAY(m_w->click({Control::Cmdquit}));
        PLAY(m_w->click({Control::Cmdtryagain}));
    }
    for (int t = 0; t < 200 && m_w->game().state().timeleft > 1; ++t)
        PLAY(m_w->tick());
    QCOMPARE(int(m_w->game().state().timeleft), 1);

    // Pick the highest comb in play in its last second; its turn buttons stop answering.
    const SideTexts before = m_w->game().board().sides();
    PLAY(m_w->click({Control::Cmds, level}));
    QVERIFY(m_w->visible({Control::Lblchange, level}));
    PLAY(m_w->click({Control::Cmdm, 0}));
    QVERIFY(m_w->game().board().sides() == before);

    PLAY(m_w->tick());
    QVERIFY(!m_w->visible({Control::Lblchange, level}));
    QCOMPARE(m_w->game().state().changemode, std::int16_t(0));
    if (livesLostFirst == 2) {
        QVERIFY(m_w->visible({Control::Cmdnew}));
        PLAY(m_w->click({Control::Cmdnew}));
        PLAY(m_w->click({Control::Cmdstart}));
    } else {
        PLAY(m_w->click({Control::Cmdtryagain}));
    }
    // The pick is gone: the next change-place click picks, it does not exchange.
    for (int c = 0; c < kCombs; ++c)
        QVERIFY(m_w->window().widget({Control::Cmdm, c})->isEnabled());
    const SideTexts fresh = m_w->game().board().sides();
    const int comb = m_w->game().state().level;
    PLAY(m_w->click({Control::Cmds, comb}));
    QVERIFY(m_w->visible({Control::Lblchange, comb}));
    QVERIFY(m_w->game().board().sides() == fresh);
    PLAY(m_w->click({Control::Cmds, comb}));
    QVERIFY(!m_w->visible({Control::Lblchange, comb}));
    PLAY(m_w->solveByMouse());
}

VELMORA_WINDOW_TEST_MAIN(GamesTest)

#include "games_test.moc"
