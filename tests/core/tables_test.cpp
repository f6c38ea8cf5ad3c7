// Each fixed table of the board and the level table, rebuilt from the rule
// that defines it: the three rows of combs give the neighbours, the
// neighbours give the seams, the seams give the solved layout, the target
// counts and the highest mark in play.
#include "board/tables.h"
#include "game/state.h"

#include <QTest>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

using namespace velmora;

namespace {

// Combs by row, left to right; the middle row is shifted half a comb right.
constexpr std::array<std::array<int, 7>, 3> kRows = {{
    {17, 11, 2, 0, 1, 10, 16},
    {15, 9, 4, 3, 8, 14, -1},
    {19, 13, 7, 5, 6, 12, 18},
}};

// On a grid where a comb is two columns wide, the step to the neighbour in the
// direction of side k: upper-left, upper-right, right, lower-right, lower-left, left.
constexpr std::array<std::pair<int, int>, 6> kStep = {{{-1, -1}, {1, -1}, {2, 0}, {1, 1}, {-1, 1}, {-2, 0}}};

std::array<int, kSides> facingFromRows()
{
    std::map<std::pair<int, int>, int> combAt;
    std::array<std::pair<int, int>, kCombs> cell{};
    for (int row = 0; row < 3; ++row) {
        for (int pos = 0; pos < 7; ++pos) {
            const int comb = kRows[row][pos];
            if (comb < 0)
                continue;
            cell[comb] = {2 * pos + (row == 1 ? 1 : 0), row};
            combAt[cell[comb]] = comb;
        }
    }
    std::array<int, kSides> facing{};
    for (int comb = 0; comb < kCombs; ++comb) {
        for (int k = 0; k < kSidesPerComb; ++k) {
            const auto it = combAt.find({cell[comb].first + kStep[k].first, cell[comb].second + kStep[k].second});
            facing[sideNumber(comb, k)] = it == combAt.end() ? kFreeSide : it->second;
        }
    }
    return facing;
}

// Every pair of facing sides once, lower comb's side first, ordered by the
// higher comb and then the lower one, as the seam check walks them.
std::vector<Seam> seamsFromFacing(const std::array<int, kSides>& facing)
{
    std::vector<std::tuple<int, int, int, int>> keyed; // higher comb, lower comb, first, second
    for (int s = 0; s < kSides; ++s) {
        const int other = facing[s];
        if (other == kFreeSide || other < combOf(s))
            continue;
        const int k = sideOf(s);
        keyed.emplace_back(other, combOf(s), s, sideNumber(other, (k + 3) % 6));
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<Seam> seams;
    for (const auto& [higher, lower, first, second] : keyed)
        seams.push_back({static_cast<std::int8_t>(first), static_cast<std::int8_t>(second),
                         static_cast<std::int8_t>(higher), 0});
    return seams;
}

// The layout rule: combs in index order; a side facing a lower comb takes the
// mark of the side it faces; the others take the next unused indices
// clockwise, starting after the comb's run of sides facing lower combs.
// Combs whose lower-facing sides are not one unbroken run go to `brokenRuns`.
std::array<int, kSides> layoutFromRule(const std::array<int, kSides>& facing, std::vector<int>* brokenRuns = nullptr)
{
    std::array<int, kSides> layout{};
    int next = 0;
    for (int comb = 0; comb < kCombs; ++comb) {
        std::array<bool, 6> lower{};
        for (int k = 0; k < 6; ++k) {
            const int other = facing[sideNumber(comb, k)];
            lower[k] = other != kFreeSide && other < comb;
        }
        int runEnds = 0; // sides where a run of lower-facing sides ends
        int start = 0;
        for (int k = 0; k < 6; ++k) {
            if (lower[k] && !lower[(k + 1) % 6]) {
                ++runEnds;
                start = (k + 1) % 6;
            }
        }
        if (comb > 0 && runEnds != 1 && brokenRuns)
            brokenRuns->push_back(comb);
        for (int i = 0; i < 6; ++i) {
            const int k = (start + i) % 6;
            const int s = sideNumber(comb, k);
            layout[s] = lower[k] ? layout[sideNumber(facing[s], (k + 3) % 6)] : next++;
        }
    }
    return layout;
}

int seamsCountedAt(const std::vector<Seam>& seams, int level)
{
    return static_cast<int>(std::count_if(seams.begin(), seams.end(),
                                          [level](const Seam& s) { return s.fromLevel <= level; }));
}

} // namespace

class TablesTest : public QObject {
    Q_OBJECT

private slots:
    void facing_data();
    void facing();
    void freeSides();
    void seamTable();
    void solvedLayout();
    void levelRules_data();
    void levelRules();
};

void TablesTest::facing_data()
{
    QTest::addColumn<int>("comb");
    for (int comb = 0; comb < kCombs; ++comb)
        QTest::addRow("comb %d", comb) << comb;
}

void TablesTest::facing()
{
    QFETCH(int, comb);
    const auto expected = facingFromRows();
    for (int k = 0; k < kSidesPerComb; ++k) {
        const int s = sideNumber(comb, k);
        QVERIFY2(kFacing[s] == expected[s], qPrintable(QStringLiteral("side %1: table %2, rows give %3")
                                                           .arg(k).arg(kFacing[s]).arg(expected[s])));
        // Side k faces side k + 3 of the neighbour, so the neighbour faces back.
        if (kFacing[s] != kFreeSide)
            QCOMPARE(int(kFacing[sideNumber(kFacing[s], (k + 3) % 6)]), comb);
    }
}

void TablesTest::freeSides()
{
    const std::vector<int> listed = {0,  1,  6,  7,  12, 13, 33,  34,  39,  40,  45,  46,  60,
                                     61, 66, 67, 75, 76, 81, 82,  86,  95,  96,  97,  98,  99,
                                     102, 103, 106, 107, 109, 110, 111, 112, 114, 117, 118, 119};
    QCOMPARE(listed.size(), std::size_t(38));
    std::vector<int> free;
    for (int s = 0; s < kSides; ++s)
        if (kFacing[s] == kFreeSide)
            free.push_back(s);
    QCOMPARE(free, listed);
}

void TablesTest::seamTable()
{
    const std::vector<Seam> derived = seamsFromFacing(facingFromRows());
    const auto layout = layoutFromRule(facingFromRows());
    QCOMPARE(derived.size(), std::size_t(kSeams));
    for (int i = 0; i < kSeams; ++i) {
        const Seam& seam = kSeamTable[i];
        const QByteArray where = "seam " + QByteArray::number(i + 1);
        QVERIFY2(seam.first == derived[i].first, where);
        QVERIFY2(seam.second == derived[i].second, where);
        QVERIFY2(seam.fromLevel == derived[i].fromLevel, where);
        QVERIFY2(seam.fromLevel >= 1, where);
        QVERIFY2(seam.mark == layout[seam.first] && seam.mark == layout[seam.second], where);
    }
}

void TablesTest::solvedLayout()
{
    std::vector<int> brokenRuns;
    const auto rebuilt = layoutFromRule(facingFromRows(), &brokenRuns);
    QCOMPARE(brokenRuns, std::vector<int>{});
    for (int s = 0; s < kSides; ++s)
        QVERIFY2(kSolvedLayout[s] == rebuilt[s], qPrintable(QStringLiteral("side number %1: table %2, rule gives %3")
                                                                .arg(s).arg(kSolvedLayout[s]).arg(rebuilt[s])));

    // 79 indices: a seam's twice, a free side's once.
    std::map<int, int> uses;
    for (int s = 0; s < kSides; ++s)
        ++uses[kSolvedLayout[s]];
    QCOMPARE(int(uses.size()), kMarkIndices);
    QCOMPARE(uses.begin()->first, 0);
    QCOMPARE(uses.rbegin()->first, kMarkIndices - 1);
    std::set<int> seamMarks;
    for (const Seam& seam : kSeamTable)
        seamMarks.insert(seam.mark);
    for (const auto& [mark, count] : uses)
        QCOMPARE(count, seamMarks.count(mark) ? 2 : 1);
}

void TablesTest::levelRules_data()
{
    QTest::addColumn<int>("level");
    for (int level = 1; level <= kLevels; ++level)
        QTest::addRow("level %d", level) << level;
}

void TablesTest::levelRules()
{
    QFETCH(int, level);
    const int counted = seamsCountedAt(seamsFromFacing(facingFromRows()), level);
    const int highest = 6 * level + 5 - counted;

    QCOMPARE(int(kTargetCount[level]), counted);
    QCOMPARE(int(kHighestMark[level]), highest);
    QCOMPARE(int(kLevelTable[level].marktop), 6 * level + 5);
    QCOMPARE(int(kLevelTable[level].linetop), highest);

    // The sides in play use exactly the marks 0..T(L).
    std::set<int> inPlay;
    for (int s = 0; s <= sideNumber(level, 5); ++s)
        inPlay.insert(kSolvedLayout[s]);
    QCOMPARE(int(inPlay.size()), highest + 1);
    QCOMPARE(*inPlay.rbegin(), highest);
}

QTEST_GUILESS_MAIN(TablesTest)
#include "tables_test.moc"
