// The two scrambles: what they move (followed on boards whose marks all
// differ), how many draws an attempt takes, that no level starts with its
// first seam matched, and that marks which can never break that seam no
// longer hang the game.
#include "common/solver.h"
#include "setup/scramble.h"

#include <QTest>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <set>

using namespace velmora;
using velmora::testsupport::Placement;

namespace {

enum class Routine { Sekoita, Sekoita2 };

// Every mark index shows its own text, so contents and turns can be told apart.
MarkStore distinctMarks()
{
    MarkStore store;
    for (int i = 0; i < kSides; ++i)
        store.marktext[i] = std::string("m").append(std::to_string(i));
    return store;
}

Board laidOut(const MarkStore& store)
{
    Board board;
    board.laysolved(store.marktext);
    return board;
}

// Which laid-out comb, turned how far forwards, now stands at `place`.
std::optional<Placement> identify(const Board& board, const Board& laid, int place)
{
    for (int content = 0; content < kCombs; ++content) {
        for (int turns = 0; turns < kSidesPerComb; ++turns) {
            bool same = true;
            for (int k = 0; k < kSidesPerComb && same; ++k)
                same = board.side(sideNumber(place, k)) == laid.side(sideNumber(content, (k - turns + 6) % 6));
            if (same)
                return Placement{content, turns};
        }
    }
    return std::nullopt;
}

int scramble(Routine routine, Board& board, MarkStore& store, RandomSequence& random, int level, int marktop)
{
    return routine == Routine::Sekoita ? sekoita(board, store, random, marktop)
                                       : sekoita2(board, store, random, level, marktop);
}

} // namespace

class ScrambleTest : public QObject {
    Q_OBJECT

private slots:
    void sekoitaTurnsCombsZeroAndOne();
    void sekoita2Moves_data();
    void sekoita2Moves();
    void boardFollowsTheDraws_data();
    void boardFollowsTheDraws();
    void drawsPerAttempt_data();
    void drawsPerAttempt();
    void hangingMarks_data();
    void hangingMarks();
};

void ScrambleTest::sekoitaTurnsCombsZeroAndOne()
{
    std::set<int> netTurns[2];
    for (int run = 0; run < 200; ++run) {
        MarkStore store = distinctMarks();
        const Board laid = laidOut(store);
        RandomSequence random;
        random.jump(run);
        Board board;
        QCOMPARE(sekoita(board, store, random, 10), 1); // with distinct marks no attempt can fail
        QCOMPARE(random.position(), std::uint64_t(run + 4));
        for (int place = 0; place < kCombs; ++place) {
            const auto found = identify(board, laid, place);
            QVERIFY(found);
            QCOMPARE(found->content, place);
            if (place <= 1) {
                QVERIFY2(found->turns != 0, "each comb ends turned by a net 1 to 5 steps");
                netTurns[place].insert(found->turns);
            } else {
                QCOMPARE(found->turns, 0);
            }
        }
    }
    const std::set<int> all = {1, 2, 3, 4, 5};
    QCOMPARE(netTurns[0], all);
    QCOMPARE(netTurns[1], all);
}

void ScrambleTest::sekoita2Moves_data()
{
    QTest::addColumn<int>("level");
    for (int level : {1, 2, 3, 10, 19})
        QTest::addRow("level %d", level) << level;
}

void ScrambleTest::sekoita2Moves()
{
    QFETCH(int, level);
    bool combZeroExchanged = false;
    bool lastCombTurned = false;
    for (int run = 0; run < 40; ++run) {
        MarkStore store = distinctMarks();
        const Board laid = laidOut(store);
        RandomSequence random;
        random.jump(1000 * run);
        Board board;
        const int attempts = sekoita2(board, store, random, level, 6 * level + 5);
        QCOMPARE(random.position(), std::uint64_t(1000 * run + 1005 * attempts));
        QVERIFY(board.side(2) != board.side(11));

        std::set<int> exchanged;
        for (int place = 0; place < kCombs; ++place) {
            const auto found = identify(board, laid, place);
            QVERIFY(found);
            if (place > level) {
                QCOMPARE(found->content, place); // inactive combs stay as laid out
                QCOMPARE(found->turns, 0);
            } else if (place == level) {
                QCOMPARE(found->content, level); // comb L is never exchanged
                lastCombTurned = lastCombTurned || found->turns != 0;
            } else {
                exchanged.insert(found->content);
            }
            if (place == 0) {
                QCOMPARE(found->turns, 0); // comb 0 is never turned
                combZeroExchanged = combZeroExchanged || found->content != 0;
            }
        }
        // Combs 0..L-1 only trade places among themselves.
        std::set<int> lowerCombs;
        for (int c = 0; c < level; ++c)
            lowerCombs.insert(c);
        QCOMPARE(exchanged, lowerCombs);
    }
    // The checks above were not vacuous: exchanges and turns did happen,
    // except at level 1, where no exchange can.
    QCOMPARE(combZeroExchanged, level > 1);
    QVERIFY(lastCombTurned);
}

void ScrambleTest::boardFollowsTheDraws_data()
{
    QTest::addColumn<int>("routine");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("start"); // draws made before the scramble
    for (int start : {0, 1, 2, 3, 97})
        QTest::addRow("sekoita after %d draws", start) << int(Routine::Sekoita) << 1 << start;
    for (int level : {1, 2, 5, 19})
        for (int start : {0, 501})
            QTest::addRow("sekoita2 at level %d after %d draws", level, start) << int(Routine::Sekoita2) << level << start;
}

void ScrambleTest::boardFollowsTheDraws()
{
    QFETCH(int, routine);
    QFETCH(int, level);
    QFETCH(int, start);
    // A copy of the sequence, read alongside in the order the draws are
    // defined, says which comb each place holds and how far it is turned.
    MarkStore store = distinctMarks();
    const Board laid = laidOut(store);
    RandomSequence random;
    random.jump(start);
    RandomSequence copy = random;
    Board board;
    const Routine which = static_cast<Routine>(routine);
    const int attempts = scramble(which, board, store, random, level, which == Routine::Sekoita ? 10 : 6 * level + 5);
    // Only the last attempt's draws shape the board.
    copy.jump(std::uint64_t(attempts - 1) * (which == Routine::Sekoita ? 4 : 1005));

    std::array<Placement, kCombs> expected{};
    for (int c = 0; c < kCombs; ++c)
        expected[c] = {c, 0};
    // Direction 0 turns forwards, 1 backwards, by count + 1 steps.
    auto turn = [&](int comb, int direction, int count) {
        const int steps = count + 1;
        expected[comb].turns = (expected[comb].turns + (direction == 0 ? steps : 6 - steps)) % 6;
    };
    if (which == Routine::Sekoita) {
        for (int comb : {0, 1}) {
            const int direction = copy.draw(2);
            const int count = copy.draw(5);
            turn(comb, direction, count);
        }
    } else {
        for (int step = 0; step <= 200; ++step) {
            const int a = copy.draw(level);
            const int b = copy.draw(level);
            std::swap(expected[a], expected[b]);
        }
        for (int step = 0; step <= 200; ++step) {
            const int comb = static_cast<int>(copy.next() * level + 1);
            const int count = copy.draw(5);
            const int direction = copy.draw(2);
            turn(comb, direction, count);
        }
    }
    QCOMPARE(copy.position(), random.position());
    for (int place = 0; place < kCombs; ++place) {
        const auto found = identify(board, laid, place);
        QVERIFY(found);
        QCOMPARE(found->content, expected[place].content);
        QCOMPARE(found->turns, expected[place].turns);
    }
}

void ScrambleTest::drawsPerAttempt_data()
{
    QTest::addColumn<int>("routine");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("marktop");
    QTest::addColumn<int>("perAttempt");
    QTest::newRow("sekoita") << int(Routine::Sekoita) << 1 << 10 << 4;
    for (int level : {1, 2, 7, 19})
        QTest::addRow("sekoita2 at level %d", level) << int(Routine::Sekoita2) << level << 6 * level + 5 << 1005;
}

void ScrambleTest::drawsPerAttempt()
{
    QFETCH(int, routine);
    QFETCH(int, level);
    QFETCH(int, marktop);
    QFETCH(int, perAttempt);
    // Drawn marks repeat, so some attempts leave the first seam matched and
    // are thrown away; every one of them costs a full attempt's draws.
    int mostAttempts = 0;
    RandomSequence random;
    for (int run = 0; run < 300; ++run) {
        MarkStore store;
        asetamerkit(store, random, marktop);
        const std::uint64_t before = random.position();
        Board board;
        const int attempts = scramble(Routine(routine), board, store, random, level, marktop);
        QCOMPARE(random.position() - before, std::uint64_t(perAttempt) * attempts);
        QVERIFY(board.side(2) != board.side(11));
        mostAttempts = std::max(mostAttempts, attempts);
    }
    QVERIFY2(mostAttempts > 1, "no run needed a second attempt");
}

void ScrambleTest::hangingMarks_data()
{
    QTest::addColumn<int>("routine");
    QTest::addColumn<int>("marktop");
    QTest::addColumn<QList<int>>("alike"); // mark indices given one text; empty: all
    QTest::newRow("sekoita, all marks alike") << int(Routine::Sekoita) << 10 << QList<int>{};
    QTest::newRow("sekoita, marks 0, 1, 3..10 alike")
        << int(Routine::Sekoita) << 10 << QList<int>{0, 1, 3, 4, 5, 6, 7, 8, 9, 10};
    // At level 1 the marks 2 and 6..10 alike are enough; all alike is the
    // same case and one row of 10000 full attempts is costly enough.
    QTest::newRow("sekoita2 at level 1, all marks alike") << int(Routine::Sekoita2) << 11 << QList<int>{};
}

void ScrambleTest::hangingMarks()
{
    QFETCH(int, routine);
    QFETCH(int, marktop);
    QFETCH(QList<int>, alike);
    // With these marks no attempt can break seam 1: the plain repeat would
    // never end. After kAttemptsBeforeFreshMarks failures the marks are drawn
    // afresh and the scramble goes on.
    MarkStore store = distinctMarks();
    for (int i = 0; i < kSides; ++i)
        if (alike.isEmpty() || alike.contains(i))
            store.marktext[i].assign(1, '7');
    RandomSequence random;
    Board board;
    const int attempts = scramble(Routine(routine), board, store, random, 1, marktop);

    QVERIFY(attempts > kAttemptsBeforeFreshMarks);
    QVERIFY(board.side(2) != board.side(11));
    const int freshDraws = (attempts - 1) / kAttemptsBeforeFreshMarks;
    const int perAttempt = routine == int(Routine::Sekoita) ? 4 : 1005;
    QCOMPARE(random.position(), std::uint64_t(perAttempt) * attempts + std::uint64_t(marktop + 1) * freshDraws);
    for (int i = 0; i <= marktop; ++i)
        QCOMPARE(QString::fromStdString(store.marktext[i]), QString::fromStdString(markText(store.marknum[i])));
}

QTEST_GUILESS_MAIN(ScrambleTest)
#include "scramble_test.moc"
