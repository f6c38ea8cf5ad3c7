// The whole game played by calls, as the window would: clicks, countdown
// ticks and stirring on a clock moved by hand. Screens are compared as whole
// sets of shown controls; levels are solved with the test solver.
#include "common/clock.h"
#include "common/gametestaccess.h"
#include "common/screen.h"
#include "common/solver.h"
#include "game/game.h"

#include <QTest>

#include <chrono>
#include <cstdint>

using namespace velmora;
using namespace velmora::testsupport;
using namespace std::chrono_literals;

namespace {

// A game on its own hand-moved clock; the clock stands still unless a test moves it.
struct Session {
    // Declared ahead of the game because members are built in declaration order and the game's
    // initialiser already calls clock.clock().
    ManualClock clock;
    Game game{clock.clock()};
};

QString qs(const std::string& text) { return QString::fromStdString(text); }

QString caption(const Game& game, Control control, int index = 0) { return qs(game.caption({control, index})); }

void click(Game& game, Control control, int index = 0) { game.click({control, index}); }

// Calls the countdown directly, so these ticks pass without moving the session's clock and bring
// no stirring draws with them.
void ticks(Game& game, int count)
{
    for (int i = 0; i < count; ++i)
        game.tickCountdown();
}

// Start, then solve and go on until `level` is being played. Each round must
// move on by exactly one level, so a fault that stalls the game fails at once.
bool reachLevel(Game& game, int level)
{
    // Needs a game on the title screen. For level 3 it solves levels 1 and 2 and clicks Cmdnext
    // after each, which leaves level 3 freshly set up and unsolved.
    click(game, Control::Cmdstart);
    for (int round = game.state().level; round < level; ++round) {
        // If the last Cmdnext did not move on, the level is still one behind the round, so the
        // next pass returns false here instead of solving the same level again.
        if (game.state().level != round || !solve(game))
            return false;
        click(game, Control::Cmdnext);
    }
    // The loop checks a level only at the top of a pass, so the result of the last Cmdnext is
    // checked here.
    return game.state().level == level;
}

// Empty when the shown controls are exactly those the spec expects. CHECK_SCREEN takes the empty
// text as a pass and prints the rest as the failure message.
QString screenDiff(const Game& game, const ScreenSpec& view)
{
    return qs(screenDifference(shownControls(game.controls()), expectedControls(view)));
}

// A control by its design name and index, e.g. "Cmdm 3", "Lblots2".
ControlId parseControl(const QString& text)
{
    // Only a space parts name from index, so the digit in "Lblots2" stays in the name and the
    // index becomes 0. "Cmdv -1" gives index -1, which ignoredEvents uses on purpose.
    const QStringList parts = text.split(' ');
    for (const ControlDesign& d : kControlDesign)
        if (parts[0] == QLatin1String(d.name.data(), qsizetype(d.name.size())))
            return {d.control, parts.size() > 1 ? parts[1].toInt() : 0};
    // A misspelt name in a data row ends the run here. qFatal does not return, so no ControlId is
    // needed after it.
    qFatal("no control named %s", qPrintable(text));
}

// Comb clicks written short: "s2" change place at comb 2, "m0" forwards, "v1" backwards.
ControlId parseCombClick(const QString& text)
{
    // Everything after the first letter is the comb number, so "s12" would mean comb 12.
    const int comb = text.mid(1).toInt();
    switch (text[0].toLatin1()) {
    case 's': return {Control::Cmds, comb};
    case 'm': return {Control::Cmdm, comb};
    default: return {Control::Cmdv, comb};
    }
}

// Bare moves written short: "f3", "b3", "x1-3" (exchange 1 and 3).
void applyMoves(Board& board, const QString& moves)
{
    // Skipping empty parts makes the empty string mean no moves at all. Otherwise it would give
    // one empty part, and move[0] would read past its end.
    for (const QString& move : moves.split(' ', Qt::SkipEmptyParts)) {
        if (move[0] == 'x') {
            // "x1-3" loses its x and is split at the dash, giving exchange(1, 3).
            const QStringList combs = move.mid(1).split('-');
            board.exchange(combs[0].toInt(), combs[1].toInt());
        } else if (move[0] == 'f') {
            board.turnforwards(move.mid(1).toInt());
        } else {
            board.turnbackwards(move.mid(1).toInt());
        }
    }
}

// True only if both turn buttons of every comb are in the asked state. A mixture gives false for
// either value of `enabled`, so asking for false is stricter than negating the answer for true.
bool turnButtonsEnabled(const Game& game, bool enabled)
{
    for (int c = 0; c < kCombs; ++c)
        if (game.controls().enabled({Control::Cmdm, c}) != enabled
            || game.controls().enabled({Control::Cmdv, c}) != enabled)
            return false;
    return true;
}

// Draws made when Cmdnext or Cmdtryagain sets up a level: 6 * level + 6 for the marks, which is
// marktop + 1, and 1005 for each scramble attempt. Level 2 with one attempt makes 18 + 1005 =
// 1023. Cmdstart counts differently, see startToLevelTwo. The ULL suffix makes the sum 64 bits
// wide, like the position it is compared with.
std::uint64_t setUpDraws(int level, int attempts) { return 6 * level + 6 + 1005ULL * attempts; }

} // namespace

// A macro and not a function, because QVERIFY2 returns from the function it stands in: a failed
// screen must end the test itself. The variadic part lets the commas of the spec's fields through,
// and do/while makes the whole one statement before a semicolon.
#define CHECK_SCREEN(game, ...)                                                                                  \
    do {                                                                                                         \
        const QString diff = screenDiff(game, ScreenSpec{__VA_ARGS__});                                          \
        QVERIFY2(diff.isEmpty(), qPrintable(diff));                                                              \
    } while (false)

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table of rows for
// the slot it is named after. Every test or row builds its own Session, so no game state passes
// from one to another. Since Q_OBJECT stands in a .cpp file, the .moc file has to be included
// after the class.
class GameTest : public QObject {
    Q_OBJECT

private slots:
    void startToLevelTwo();
    void loseAllLives_data();
    void loseAllLives();
    void moves_data();
    void moves();
    void pickDroppedByLostLife_data();
    void pickDroppedByLostLife();
    void ignoredEvents_data();
    void ignoredEvents();
    void sameTicksSameBoard_data();
    void sameTicksSameBoard();
    void completedGame();
    void controlSlots();
};

void GameTest::startToLevelTwo()
{
    Session s;
    Game& game = s.game;
    CHECK_SCREEN(game, Screen::Title);
    QVERIFY(!game.controls().countdownEnabled());
    QVERIFY(game.state() == GameState{});

    // 123 ms on the title screen: 61 stirring ticks fall due before Start.
    s.clock.advance(123ms);
    // The click itself has to bring in the stirring ticks that are due, as nothing else reads the
    // clock after it was moved. 123 ms hold 61 whole ticks of 2 ms, and the odd millisecond counts
    // for nothing.
    click(game, Control::Cmdstart);
    // One draw for each stirring tick, 11 for marks 0 to 10 (marktop is 10 here) and 4 for each
    // scramble attempt. With a single attempt the position is 61 + 11 + 4 = 76.
    QCOMPARE(game.random().position(), std::uint64_t(61 + 11 + 4 * game.lastScrambleAttempts()));
    CHECK_SCREEN(game, Screen::Playing, 1);
    // Number captions carry one leading space, so the expected texts do too.
    QCOMPARE(caption(game, Control::Lblscore2), QStringLiteral(" 0"));
    QCOMPARE(caption(game, Control::Lbllevel2), QStringLiteral(" 1"));
    QCOMPARE(caption(game, Control::Lbltime2), QStringLiteral(" 200"));
    QCOMPARE(caption(game, Control::Lbllives2), QStringLiteral(" 3"));
    QVERIFY(game.controls().countdownEnabled());
    QCOMPARE(int(game.state().marktop), 10);
    // Inside this loop s is the side number and hides the session, which is why the game is
    // reached through the reference.
    for (int s = 0; s <= 11; ++s) {
        QCOMPARE(caption(game, Control::Lblnumb, s), qs(game.board().side(s)));
        QCOMPARE(caption(game, Control::Lblnumb, s).size(), 1);
    }
    QVERIFY(game.board().side(2) != game.board().side(11));

    // 200 - 63 leaves 137, and solving adds the time left to the score, so the same number is
    // expected below in both labels and in the state.
    ticks(game, 63);
    QCOMPARE(caption(game, Control::Lbltime2), QStringLiteral(" 137"));
    QVERIFY(solve(game));
    CHECK_SCREEN(game, Screen::LevelSolved, 1);
    QVERIFY(!game.controls().countdownEnabled());
    QCOMPARE(int(game.state().score), 137);
    QCOMPARE(int(game.state().matchcount), 1);
    QCOMPARE(caption(game, Control::Lblscore2), QStringLiteral(" 137"));
    QCOMPARE(caption(game, Control::Lbltime2), QStringLiteral(" 137"));

    // Taken right before the click so that the difference holds only the draws of this set-up. The
    // clock has not moved since Start, so no stirring ticks get mixed in.
    const std::uint64_t before = game.random().position();
    click(game, Control::Cmdnext);
    QCOMPARE(game.random().position() - before, setUpDraws(2, game.lastScrambleAttempts()));
    CHECK_SCREEN(game, Screen::Playing, 2);
    QCOMPARE(caption(game, Control::Lbllevel2), QStringLiteral(" 2"));
    // Time starts afresh for the new level while the score is carried over.
    QCOMPARE(caption(game, Control::Lbltime2), QStringLiteral(" 200"));
    QCOMPARE(caption(game, Control::Lbllives2), QStringLiteral(" 3"));
    QCOMPARE(caption(game, Control::Lblscore2), QStringLiteral(" 137"));
    QCOMPARE(int(game.state().linetop), 15);
    // One less than the 18 mark draws that setUpDraws counts for level 2, since marks are numbered
    // from 0.
    QCOMPARE(int(game.state().marktop), 17);
    QVERIFY(game.controls().countdownEnabled());
    QVERIFY(game.board().side(2) != game.board().side(11));
}

void GameTest::loseAllLives_data()
{
    // One letter for each of the three lives, in the order they are lost. The rows end both ways,
    // so the game-over screen is seen after a time-out and after Quit.
    QTest::addColumn<QString>("losses"); // t: time runs out, q: Quit
    QTest::addColumn<bool>("solveFirst"); // solve level 1 first, so the score is above 0
    QTest::newRow("time-out, Quit, time-out, score 0") << "tqt" << false;
    QTest::newRow("time-out, Quit, time-out, after level 1") << "tqt" << true;
    QTest::newRow("Quit, time-out, Quit, after level 1") << "qtq" << true;
    QTest::newRow("three Quits, score 0") << "qqq" << false;
}

void GameTest::loseAllLives()
{
    QFETCH(QString, losses);
    QFETCH(bool, solveFirst);
    Session s;
    Game& game = s.game;
    click(game, Control::Cmdstart);
    if (solveFirst) {
        // Ten ticks before solving make the score 200 - 10 = 190, the value expected from here to
        // the end of the game.
        ticks(game, 10);
        QVERIFY(solve(game));
        click(game, Control::Cmdnext);
    }
    // Level 1, or 2 when a level was solved first. Try again has to stay on this level.
    const int level = game.state().level;
    const int score = solveFirst ? 190 : 0;

    // Each lost life takes 50 off the time that the next try starts with.
    const int times[] = {200, 150, 100};
    for (int i = 0; i < 3; ++i) {
        const bool timeOut = losses[i] == 't';
        QCOMPARE(caption(game, Control::Lbltime2), qs(valueText(times[i])));
        if (timeOut) {
            // Stops one tick short to show that the game is still being played at 1. The single
            // tick after it reaches 0 and costs the life.
            ticks(game, times[i] - 1);
            CHECK_SCREEN(game, Screen::Playing, level);
            QCOMPARE(caption(game, Control::Lbltime2), QStringLiteral(" 1"));
            game.tickCountdown();
            QCOMPARE(caption(game, Control::Lbltime2), QStringLiteral(" 0"));
        } else {
            ticks(game, 5);
            click(game, Control::Cmdquit);
            // Quit leaves the remaining time standing, 195 in the first life, and adds none of it
            // to the score, which is checked below.
            QCOMPARE(int(game.state().timeleft), times[i] - 5);
        }
        // Runs 2, 1, 0, so the last pass takes the game-over branch, where no Try again is
        // clicked.
        const int livesLeft = 2 - i;
        QCOMPARE(caption(game, Control::Lbllives2), qs(valueText(livesLeft)));
        QCOMPARE(int(game.state().score), score);
        QVERIFY(!game.controls().countdownEnabled());
        QVERIFY(turnButtonsEnabled(game, false));
        if (livesLeft > 0) {
            CHECK_SCREEN(game, Screen::LifeLost, level, timeOut);
            const std::uint64_t before = game.random().position();
            click(game, Control::Cmdtryagain);
            // Try again draws as Cmdnext would for the same level. Even at level 1 that is 12 +
            // 1005 for each attempt, not the 11 + 4 for each attempt of Cmdstart.
            QCOMPARE(game.random().position() - before, setUpDraws(level, game.lastScrambleAttempts()));
            CHECK_SCREEN(game, Screen::Playing, level);
            QVERIFY(game.controls().countdownEnabled());
            QVERIFY(turnButtonsEnabled(game, true));
        } else {
            // The last field expects the high score to be shown, which happens only once a score
            // above 0 has been reached.
            CHECK_SCREEN(game, Screen::GameOver, level, timeOut, score > 0);
        }
    }
    // The high score of a new game object is 0, so this first finished game sets it to its own
    // score, 190 or 0.
    QCOMPARE(int(game.state().hiscore), score);
    QCOMPARE(caption(game, Control::Lblhiscore2), qs(valueText(score)));

    click(game, Control::Cmdnew);
    CHECK_SCREEN(game, Screen::Title, 1, true, score > 0);
}

void GameTest::moves_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("moves"); // what they do to the board
    // Also the value expected in changefrom, except that -1 becomes 0 there.
    QTest::addColumn<int>("picked");    // the comb left picked, -1 for none
    QTest::newRow("turns") << "m0 m3 v2 v2" << "f0 f3 b2 b2" << -1;
    QTest::newRow("pick") << "s2" << "" << 2;
    QTest::newRow("pick and cancel") << "s2 s2" << "" << -1;
    // Comb 0 gets its own rows because changefrom is 0 both for this pick and for no pick. Only
    // changemode tells the two apart.
    QTest::newRow("pick comb 0") << "s0" << "" << 0;
    QTest::newRow("pick comb 0 and cancel") << "s0 s0" << "" << -1;
    QTest::newRow("exchange") << "s1 s3" << "x1-3" << -1;
    QTest::newRow("exchange from comb 0") << "s0 s2" << "x0-2" << -1;
    // The third click must start a new pick. If the pick outlived the exchange, comb 3 would be
    // exchanged again or cancelled.
    QTest::newRow("exchange, then pick") << "s1 s3 s3" << "x1-3" << 3;
    QTest::newRow("cancel, then exchange") << "s2 s2 s3 s0" << "x3-0" << -1;
    QTest::newRow("turns ignored while picked") << "s1 m0 v3 m1" << "" << 1;
    // The order counts: comb 1 is turned before the exchange, and comb 2 is turned after it, when
    // it holds the other comb's marks.
    QTest::newRow("turn, exchange, turn") << "v1 s1 s2 m2" << "b1 x1-2 f2" << -1;
}

void GameTest::moves()
{
    QFETCH(QString, clicks);
    QFETCH(QString, moves);
    QFETCH(int, picked);
    // The rows use combs 0 to 3, and all of these must be in play. At level 1 a click on comb 2 is
    // already ignored, as a row of ignoredEvents shows.
    constexpr int kLevel = 3;
    Session s;
    Game& game = s.game;
    QVERIFY(reachLevel(game, kLevel));
    // A copy, turned by bare board calls that bypass the game's click handling. The two boards
    // therefore agree only if the clicks were turned into the right moves.
    Board expected = game.board();
    applyMoves(expected, moves);
    // A solved level would leave the playing screen, and the checks below would then fail for a
    // reason that has nothing to do with the clicks.
    QVERIFY2(expected.countMatches(kLevel) < kTargetCount[kLevel], "these moves solve the level; pick other combs");

    for (const QString& c : clicks.split(' '))
        game.click(parseCombClick(c));

    QVERIFY(game.board().sides() == expected.sides());
    // The game must recount after moves that do not solve the level, too.
    QCOMPARE(int(game.state().matchcount), expected.countMatches(kLevel));
    QCOMPARE(int(game.state().changemode), picked >= 0 ? 1 : 0);
    // Without a pick, max(-1, 0) gives the cleared value 0.
    QCOMPARE(int(game.state().changefrom), std::max(picked, 0));
    QCOMPARE(int(game.state().changeto), 0);
    CHECK_SCREEN(game, Screen::Playing, kLevel, true, false, picked);
    // A pick disables the turn buttons of every comb; the yellow ones stay usable.
    QVERIFY(turnButtonsEnabled(game, picked < 0));
    for (int c = 0; c < kCombs; ++c)
        QVERIFY(game.controls().enabled({Control::Cmds, c}));
    QVERIFY(game.controls().countdownEnabled());
}

void GameTest::pickDroppedByLostLife_data()
{
    QTest::addColumn<bool>("timeOut");
    QTest::newRow("time runs out") << true;
    QTest::newRow("Quit") << false;
}

void GameTest::pickDroppedByLostLife()
{
    QFETCH(bool, timeOut);
    Session s;
    Game& game = s.game;
    click(game, Control::Cmdstart);
    click(game, Control::Cmds, 1);
    QCOMPARE(int(game.state().changemode), 1);
    // 200 ticks use up the whole time of the first life.
    if (timeOut)
        ticks(game, 200);
    else
        click(game, Control::Cmdquit);
    CHECK_SCREEN(game, Screen::LifeLost, 1, timeOut);
    // The lost life must clear the pick of comb 1 at once, not only when Try again is clicked.
    QCOMPARE(int(game.state().changemode), 0);
    QCOMPARE(int(game.state().changefrom), 0);

    click(game, Control::Cmdtryagain);
    CHECK_SCREEN(game, Screen::Playing, 1);
    QVERIFY(turnButtonsEnabled(game, true));
    // The next yellow click picks a comb again instead of exchanging two.
    const Board before = game.board();
    // Comb 0 and not comb 1: a pick left over from before would now exchange the two and change
    // the sides, which the next check would show.
    click(game, Control::Cmds, 0);
    QVERIFY(game.board().sides() == before.sides());
    QCOMPARE(int(game.state().changemode), 1);
    // 0 is also the cleared value, so this proves something only together with changemode being 1
    // above.
    QCOMPARE(int(game.state().changefrom), 0);
    CHECK_SCREEN(game, Screen::Playing, 1, true, false, 0);
}

void GameTest::ignoredEvents_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("event"); // a control's name and index, or "tick" for Tmr2
    // Each pair is a screen and an event that must do nothing there. Among them are hidden
    // buttons, combs beyond those of level 1, labels and lines, and an index below 0.
    const char* const rows[][2] = {
        {"title", "Cmdtryagain"}, {"title", "Cmdnext"}, {"title", "Cmdquit"}, {"title", "Cmdnew"},
        {"title", "Cmdm 0"}, {"title", "Cmds 0"}, {"title", "Cmdv 1"}, {"title", "Lblots2"},
        {"title", "Lblohje4"}, {"title", "Lblnumb 2"}, {"title", "Line1 0"}, {"title", "Line7 35"},
        {"title", "tick"},
        {"playing", "Cmdstart"}, {"playing", "Cmdnext"}, {"playing", "Cmdtryagain"}, {"playing", "Cmdnew"},
        {"playing", "Cmdm 2"}, {"playing", "Cmds 19"}, {"playing", "Lblscore2"}, {"playing", "Lblnumb 11"},
        {"playing", "Lblchange 0"}, {"playing", "Cmdm 20"}, {"playing", "Cmdv -1"},
        {"picked", "Cmdm 0"}, {"picked", "Cmdv 1"},
        {"solved", "Cmdm 0"}, {"solved", "Cmds 1"}, {"solved", "Cmdquit"}, {"solved", "tick"},
        {"life lost", "Cmdv 0"}, {"life lost", "Cmdquit"}, {"life lost", "Cmdnext"}, {"life lost", "tick"},
        {"game over", "Cmdtryagain"}, {"game over", "Cmdquit"}, {"game over", "Cmds 0"}, {"game over", "tick"},
    };
    // The row name is built from both texts, such as "picked: Cmdm 0", so a failure tells the
    // screen as well as the event.
    for (const auto& row : rows)
        QTest::addRow("%s: %s", row[0], row[1]) << QString(row[0]) << QString(row[1]);
}

void GameTest::ignoredEvents()
{
    QFETCH(QString, screen);
    QFETCH(QString, event);
    Session s;
    Game& game = s.game;
    // All other screens are reached from level 1 being played, and the steps below go on from
    // there.
    if (screen != "title")
        click(game, Control::Cmdstart);
    if (screen == "picked")
        click(game, Control::Cmds, 0);
    if (screen == "solved")
        QVERIFY(solve(game));
    // The first Quit leaves two lives, which is the "life lost" screen. For "game over" two more
    // rounds of Try again and Quit use them up.
    if (screen == "life lost" || screen == "game over")
        click(game, Control::Cmdquit);
    if (screen == "game over") {
        for (int i = 0; i < 2; ++i) {
            click(game, Control::Cmdtryagain);
            click(game, Control::Cmdquit);
        }
        QCOMPARE(int(game.state().lives), 0);
    }

    // Copies of all five parts of the game, taken after the screen is reached, so that a change in
    // any of them counts as a reaction.
    const Controls controls = game.controls();
    const GameState state = game.state();
    const Board board = game.board();
    const MarkStore marks = game.marks();
    const RandomSequence random = game.random();

    if (event == "tick")
        game.tickCountdown();
    else
        game.click(parseControl(event));

    QVERIFY(game.controls() == controls);
    QVERIFY(game.state() == state);
    QVERIFY(game.board().sides() == board.sides());
    QVERIFY(game.marks().marktext == marks.marktext);
    // Even an ignored event may not draw. One stray draw would change every board that follows.
    QVERIFY(game.random() == random);
}

void GameTest::sameTicksSameBoard_data()
{
    QTest::addColumn<int>("ticks");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("seven") << 7;
    QTest::newRow("a second") << 500;
    // 500 ticks a second for 86400 seconds make 43,200,000, which still fits an int.
    QTest::newRow("a day") << 24 * 3600 * 500;
}

void GameTest::sameTicksSameBoard()
{
    QFETCH(int, ticks);
    // The same number of stirring ticks before Start, delivered one by one,
    // by one catch-up, or by catch-ups at odd moments, gives the same level.
    auto startAfter = [](int count, int way) {
        // Kept on the heap, so the session stays at one address, clock and game together, when it
        // is handed back.
        auto session = std::make_unique<Session>();
        // Above 1000 ticks way 0 drops through to the single catch-up below, which spares the
        // longest row its millions of separate calls.
        if (way == 0 && count <= 1000) {
            for (int i = 0; i < count; ++i)
                GameTestAccess::tickStirring(session->game);
        } else if (way <= 1) {
            // Only moves the clock. The click on Cmdstart below does the catching up.
            session->clock.advance(count * 2ms);
        } else {
            // In three uneven steps, ending just short of the next tick.
            const auto total = count * 2ms + 1999us;
            // With 7 ticks the total is 15999 us and a third is 5333 us. The two catch-ups and the
            // final click then deliver 2, 3 and 2 ticks, none of them lost at the uneven stops.
            session->clock.advance(total / 3);
            session->game.catchUpStirring();
            session->clock.advance(total / 3);
            session->game.catchUpStirring();
            // Takes the rest and not another third, so that rounding loses nothing: 1999 us are
            // split into 666, 666 and 667.
            session->clock.advance(total - 2 * (total / 3));
        }
        click(session->game, Control::Cmdstart);
        return session;
    };
    const auto first = startAfter(ticks, 0);
    const auto second = startAfter(ticks, 2);
    // Compared first because a wrong number of ticks shows here as two plain numbers, before the
    // boards differ.
    QCOMPARE(first->game.random().position(), second->game.random().position());
    QVERIFY(first->game.board().sides() == second->game.board().sides());
    QVERIFY(first->game.marks().marktext == second->game.marks().marktext);

    // One tick more gives another level.
    const auto later = startAfter(ticks + 1, 1);
    // Guards against the checks above passing only because the ticks have no effect on the board.
    // Way 1 also sends the small counts through a single catch-up.
    QVERIFY(later->game.board().sides() != first->game.board().sides());
}

void GameTest::completedGame()
{
    Session s;
    Game& game = s.game;
    click(game, Control::Cmdstart);
    int score = 0;
    for (int level = 1; level <= kLevels; ++level) {
        QCOMPARE(int(game.state().level), level);
        int time = 200;
        // Happens at levels 18 and 19. Cmdnext after level 18 restores the three lives and the
        // full time, so each of the two starts again from 150 after its Quit.
        if (level >= 18) {
            // A life lost near the end: Try again with all combs of the level.
            click(game, Control::Cmdquit);
            CHECK_SCREEN(game, Screen::LifeLost, level, false);
            click(game, Control::Cmdtryagain);
            CHECK_SCREEN(game, Screen::Playing, level);
            time = 150;
        }
        // A different number of ticks for each level, so that a score added from the wrong level
        // would not match.
        ticks(game, level);
        // Level 1 adds 200 - 1 = 199 and level 18 adds 150 - 18 = 132. Over all 19 levels this
        // comes to 3510.
        score += time - level;
        QVERIFY(solve(game));
        QCOMPARE(int(game.state().score), score);
        QCOMPARE(caption(game, Control::Lblscore2), qs(valueText(score)));
        QVERIFY(!game.controls().countdownEnabled());
        // Solving the last level ends the game at once, so there is no LevelSolved screen and no
        // Cmdnext after it.
        if (level == kLevels)
            break;
        CHECK_SCREEN(game, Screen::LevelSolved, level);
        const std::uint64_t before = game.random().position();
        click(game, Control::Cmdnext);
        QCOMPARE(game.random().position() - before, setUpDraws(level + 1, game.lastScrambleAttempts()));
        CHECK_SCREEN(game, Screen::Playing, level + 1);
        QCOMPARE(caption(game, Control::Lbllevel2), qs(valueText(level + 1)));
        QCOMPARE(caption(game, Control::Lbltime2), QStringLiteral(" 200"));
        // Holds after level 18 as well, where a life had been lost.
        QCOMPARE(caption(game, Control::Lbllives2), QStringLiteral(" 3"));
    }
    // Level 19 solved: the game is over, completed.
    CHECK_SCREEN(game, Screen::GameOver, kLevels, true, true);
    QCOMPARE(int(game.state().level), kLevels);
    QCOMPARE(int(game.state().hiscore), score);
    QCOMPARE(caption(game, Control::Lblhiscore2), qs(valueText(score)));

    click(game, Control::Cmdnew);
    CHECK_SCREEN(game, Screen::Title, 1, true, true);

    // The second game starts like the first; the high score carries over.
    click(game, Control::Cmdstart);
    CHECK_SCREEN(game, Screen::Playing, 1, true, true);
    QCOMPARE(caption(game, Control::Lblscore2), QStringLiteral(" 0"));
    QCOMPARE(caption(game, Control::Lbllevel2), QStringLiteral(" 1"));
    QCOMPARE(caption(game, Control::Lbltime2), QStringLiteral(" 200"));
    QCOMPARE(caption(game, Control::Lbllives2), QStringLiteral(" 3"));
    QCOMPARE(int(game.state().changemode), 0);

    // Lost with score 0: the high score and its labels stay as they were.
    click(game, Control::Cmdquit);
    // One Quit is already done above. These two rounds use up the second and third life.
    for (int i = 0; i < 2; ++i) {
        click(game, Control::Cmdtryagain);
        click(game, Control::Cmdquit);
    }
    CHECK_SCREEN(game, Screen::GameOver, 1, false, true);
    // A lower score must not replace the high score, not even the 0 of this game.
    QCOMPARE(int(game.state().hiscore), score);
    QCOMPARE(caption(game, Control::Lblhiscore2), qs(valueText(score)));
}

// Makes a main that runs the slots on a QCoreApplication, so no display is needed. It needs only
// the class declaration, so the slot defined below it is run as well.
QTEST_GUILESS_MAIN(GameTest)
void GameTest::controlSlots()
{
    // Every slot names one control and back; a slot out of range names none,
    // so a click on it is ignored rather than read past the table.
    for (int slot = 0; slot < kControlCount; ++slot) {
        const ControlId id = controlAt(slot);
        QVERIFY(isValid(id));
        // Coming back to the same number also proves that no two slots share a control.
        QCOMPARE(slotOf(id), slot);
    }
    // The value just below the table, the first two past its end and one far beyond.
    for (int slot : {-1, kControlCount, kControlCount + 1, 100000}) {
        // A control of the table (so looking up its design is safe), and
        // an index past its count, so no real control answers for it.
        const ControlId id = controlAt(slot);
        // The cast turns a negative enum value into a huge number, so this single comparison
        // covers both ends.
        QVERIFY(static_cast<std::size_t>(id.control) < kControlDesign.size());
        QVERIFY(id.index < 0 || id.index >= design(id.control).count);
        QVERIFY(!isValid(id));
        // A new game for each slot, so one click that did have an effect could not hide in the
        // next comparison.
        Session s;
        const Controls before = s.game.controls();
        s.game.click(controlAt(slot));
        QVERIFY(s.game.controls() == before);
    }
}

#include "game_test.moc"
