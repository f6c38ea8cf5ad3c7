// The bare moves and the seam count on boards whose sides all show different
// texts, so every text can be followed to where a move puts it.
#include "board/board.h"

#include <QTest>

#include <string>

using namespace velmora;

namespace {

// Side s shows "s<s>": every text different.
Board numberedBoard()
{
    Board board;
    for (int s = 0; s < kSides; ++s)
        board.setSide(s, std::string("s").append(std::to_string(s)));
    return board;
}

// Mark texts "m0".."m119": every mark different.
std::array<std::string, kSides> distinctMarks()
{
    std::array<std::string, kSides> marks;
    for (int i = 0; i < kSides; ++i)
        marks[i] = std::string("m").append(std::to_string(i));
    return marks;
}

// Moves written as a short string: "f3" turns comb 3 forwards, "b3" backwards.
void play(Board& board, const QString& moves)
{
    for (const QString& move : moves.split(' ', Qt::SkipEmptyParts)) {
        const int comb = move.mid(1).toInt();
        if (move.startsWith('f'))
            board.turnforwards(comb);
        else
            board.turnbackwards(comb);
    }
}

QString qs(const std::string& text) { return QString::fromStdString(text); }

} // namespace

class BoardTest : public QObject {
    Q_OBJECT

private slots:
    void designTexts();
    void turn_data();
    void turn();
    void turnsThatUndo_data();
    void turnsThatUndo();
    void exchange_data();
    void exchange();
    void laysolved();
    void countMatchesLevels_data();
    void countMatchesLevels();
    void oneSeamMatched_data();
    void oneSeamMatched();
    void textsCompareExactly_data();
    void textsCompareExactly();
};

void BoardTest::designTexts()
{
    const Board board;
    for (int s = 0; s < kSides; ++s)
        QCOMPARE(qs(board.side(s)), QStringLiteral(" 0"));
}

void BoardTest::turn_data()
{
    QTest::addColumn<int>("comb");
    QTest::addColumn<bool>("forwards");
    for (int comb : {0, 1, 7, 19}) {
        QTest::addRow("forwards %d", comb) << comb << true;
        QTest::addRow("backwards %d", comb) << comb << false;
    }
}

void BoardTest::turn()
{
    QFETCH(int, comb);
    QFETCH(bool, forwards);
    const Board before = numberedBoard();
    Board board = before;
    if (forwards)
        board.turnforwards(comb);
    else
        board.turnbackwards(comb);

    for (int s = 0; s < kSides; ++s) {
        if (combOf(s) != comb) {
            QCOMPARE(qs(board.side(s)), qs(before.side(s)));
            continue;
        }
        const int k = sideOf(s);
        // Forwards: new side k + 1 is old side k. Backwards: new side k is old side k + 1.
        const int from = forwards ? (k + 5) % 6 : (k + 1) % 6;
        QCOMPARE(qs(board.side(s)), qs(before.side(sideNumber(comb, from))));
    }
}

void BoardTest::turnsThatUndo_data()
{
    QTest::addColumn<QString>("moves");
    QTest::newRow("six forwards") << "f4 f4 f4 f4 f4 f4";
    QTest::newRow("six backwards") << "b19 b19 b19 b19 b19 b19";
    QTest::newRow("forwards then backwards") << "f0 b0";
    QTest::newRow("backwards then forwards") << "b12 f12";
    QTest::newRow("two combs undone crosswise") << "f3 f8 b3 b8";
}

void BoardTest::turnsThatUndo()
{
    QFETCH(QString, moves);
    const Board before = numberedBoard();
    Board board = before;
    play(board, moves);
    QVERIFY(board.sides() == before.sides());
}

void BoardTest::exchange_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::newRow("0 and 1") << 0 << 1;
    QTest::newRow("1 and 0") << 1 << 0;
    QTest::newRow("0 and 19") << 0 << 19;
    QTest::newRow("12 and 5") << 12 << 5;
    QTest::newRow("same comb") << 6 << 6;
}

void BoardTest::exchange()
{
    QFETCH(int, a);
    QFETCH(int, b);
    const Board before = numberedBoard();
    Board board = before;
    board.exchange(a, b);
    for (int s = 0; s < kSides; ++s) {
        const int comb = combOf(s);
        const int from = comb == a ? b : comb == b ? a : comb;
        QCOMPARE(qs(board.side(s)), qs(before.side(sideNumber(from, sideOf(s)))));
    }
}

void BoardTest::laysolved()
{
    // Every side is rewritten, the sides of inactive combs and sides whose
    // mark was never drawn (empty text) included.
    auto marks = distinctMarks();
    marks[78] = "";
    Board board = numberedBoard();
    board.laysolved(marks);
    for (int s = 0; s < kSides; ++s)
        QCOMPARE(qs(board.side(s)), qs(marks[kSolvedLayout[s]]));
    QCOMPARE(qs(board.side(sideNumber(19, 0))), QString());
}

void BoardTest::countMatchesLevels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("solvedCount"); // matches right after laysolved
    QTest::newRow("below the levels") << 0 << 1;
    for (int level = 1; level <= kLevels; ++level)
        QTest::addRow("level %d", level) << level << int(kTargetCount[level]);
    QTest::newRow("above the levels") << 20 << kSeams;
}

void BoardTest::countMatchesLevels()
{
    QFETCH(int, level);
    QFETCH(int, solvedCount);
    QCOMPARE(numberedBoard().countMatches(level), 0);
    // After laysolved every seam matches, those of inactive combs too, but
    // only the seams that count at the level are counted.
    Board board;
    board.laysolved(distinctMarks());
    QCOMPARE(board.countMatches(level), solvedCount);
}

void BoardTest::oneSeamMatched_data()
{
    QTest::addColumn<int>("seam");
    for (int i = 0; i < kSeams; ++i)
        QTest::addRow("seam %d", i + 1) << i;
}

void BoardTest::oneSeamMatched()
{
    QFETCH(int, seam);
    const Seam& s = kSeamTable[seam];
    Board board = numberedBoard();
    board.setSide(s.second, board.side(s.first));
    for (int level = -1; level <= kLevels + 1; ++level) {
        // Seam 1 has no level condition; every other seam counts from its level on.
        const int expected = seam == 0 || level >= s.fromLevel ? 1 : 0;
        QVERIFY2(board.countMatches(level) == expected, qPrintable(QStringLiteral("level %1").arg(level)));
    }
}

void BoardTest::textsCompareExactly_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("match");
    QTest::newRow("same mark") << "Q" << "Q" << true;
    QTest::newRow("both empty") << "" << "" << true;
    QTest::newRow("case differs") << "a" << "A" << false;
    QTest::newRow("leading blank") << " 0" << "0" << false;
    QTest::newRow("prefix") << "A" << "AB" << false;
    QTest::newRow("empty and blank") << "" << " " << false;
}

void BoardTest::textsCompareExactly()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, match);
    Board board = numberedBoard();
    board.setSide(2, first.toStdString());
    board.setSide(11, second.toStdString());
    QCOMPARE(board.countMatches(1), match ? 1 : 0);
}

QTEST_GUILESS_MAIN(BoardTest)
#include "board_test.moc"
