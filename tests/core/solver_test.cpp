// The test solver must solve every board the scrambles make, at every level,
// with clicks on the buttons of combs in play only; the game tests rely on it.
#include "common/solver.h"
#include "setup/scramble.h"

#include <QTest>

using namespace velmora;
using namespace velmora::testsupport;

class SolverTest : public QObject {
    Q_OBJECT

private slots:
    void solvesScrambles_data();
    void solvesScrambles();
    void solvesFewTexts();
    void reportsUnsolvable();
};

void SolverTest::solvesScrambles_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("start"); // the level-1 scramble of Start
    QTest::newRow("start") << 1 << true;
    for (int level = 1; level <= kLevels; ++level)
        QTest::addRow("level %d", level) << level << false;
}

void SolverTest::solvesScrambles()
{
    QFETCH(int, level);
    QFETCH(bool, start);
    RandomSequence random;
    for (int run = 0; run < 10; ++run) {
        MarkStore marks;
        const int marktop = start ? 10 : 6 * level + 5;
        asetamerkit(marks, random, marktop);
        Board board;
        if (start)
            sekoita(board, marks, random, marktop);
        else
            sekoita2(board, marks, random, level, marktop);
        QVERIFY(board.countMatches(level) < kTargetCount[level]);

        const auto clicks = solvingClicks(board.sides(), level);
        QVERIFY(clicks);
        for (const ControlId& click : *clicks)
            QVERIFY(click.index >= 0 && click.index <= level);
        applyClicks(board, *clicks);
        QCOMPARE(board.countMatches(level), int(kTargetCount[level]));
    }
}

void SolverTest::solvesFewTexts()
{
    // Two texts only: most partial arrangements fit, so a naive search would
    // wander; the solver must still finish at once.
    RandomSequence random;
    for (int run = 0; run < 10; ++run) {
        MarkStore marks;
        for (int i = 0; i < kSides; ++i)
            marks.marktext[i].assign(1, random.draw(2) ? 'A' : 'B');
        Board board;
        sekoita2(board, marks, random, kLevels, 119);
        const auto clicks = solvingClicks(board.sides(), kLevels);
        QVERIFY(clicks);
        applyClicks(board, *clicks);
        QCOMPARE(board.countMatches(kLevels), kSeams);
    }
}

void SolverTest::reportsUnsolvable()
{
    Board board;
    for (int s = 0; s < kSides; ++s)
        board.setSide(s, std::to_string(s));
    QVERIFY(!solvingClicks(board.sides(), 1));
    QVERIFY(!solvingClicks(board.sides(), kLevels));
}

QTEST_GUILESS_MAIN(SolverTest)
#include "solver_test.moc"
