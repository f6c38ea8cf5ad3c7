// Mark texts, asetamerkit and the stirring timer: which draws they make, what
// they leave in the mark store, and that a catch-up on a clock moved by hand
// is the same as the 2 ms ticks a perfect timer would have delivered.
#include "setup/marks.h"
#include "setup/stirring.h"

#include <QSet>
#include <QTest>

#include <chrono>
#include <cstdint>
#include <vector>

using namespace velmora;
using namespace std::chrono_literals;

// Lets nanoseconds be a column type for addColumn and QFETCH. It has to stand at global scope,
// outside the unnamed namespace, and before the first use.
Q_DECLARE_METATYPE(std::chrono::nanoseconds)

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

} // namespace

// The slots work on the mark store, the random sequence and the timer directly, without a Game.
// Where they check drawn values, they replay the draws on a second sequence and compare.
class MarksTest : public QObject {
    Q_OBJECT

private slots:
    void markTexts_data();
    void markTexts();
    void allMarkTexts();
    void asetamerkit_data();
    void asetamerkit();
    void catchUp_data();
    void catchUp();
    void catchUpInSteps();
    void catchUpNeverGoesBack();
};

void MarksTest::markTexts_data()
{
    QTest::addColumn<int>("mark");
    QTest::addColumn<QString>("text");
    // The rows sit on the edges: 9 is the last digit, 10 the first letter, and 35 = 10 + 25 the
    // last.
    QTest::newRow("0") << 0 << "0";
    QTest::newRow("9") << 9 << "9";
    QTest::newRow("10") << 10 << "A";
    QTest::newRow("11") << 11 << "B";
    QTest::newRow("35") << 35 << "Z";
}

void MarksTest::markTexts()
{
    QFETCH(int, mark);
    QFETCH(QString, text);
    QCOMPARE(qs(markText(mark)), text);
}

void MarksTest::allMarkTexts()
{
    QSet<QString> texts;
    for (int m = 0; m < kMarkNumbers; ++m) {
        const QString text = qs(markText(m));
        QCOMPARE(text.size(), 1);
        QVERIFY(text[0].isDigit() || (text[0] >= 'A' && text[0] <= 'Z'));
        texts.insert(text);
    }
    // A set drops duplicates, so the full count means that each number has a text of its own.
    QCOMPARE(texts.size(), kMarkNumbers);
}

void MarksTest::asetamerkit_data()
{
    QTest::addColumn<int>("marktop");
    QTest::newRow("start of a game") << 10;
    QTest::newRow("level 1 from the table") << 11;
    QTest::newRow("level 19") << 119;
}

void MarksTest::asetamerkit()
{
    QFETCH(int, marktop);
    // Entries above marktop keep what an earlier call left.
    MarkStore store;
    // Neither -1 nor "old" can come from a draw, so entries that were not written can be
    // recognised afterwards.
    store.marknum.fill(-1);
    store.marktext.fill("old");
    RandomSequence random;
    // Starts away from position 0, so the draws must go on from where the sequence stands.
    random.jump(777);
    // Copied before the call, so it can replay the very draws that the call makes.
    RandomSequence expected = random;

    // Qualified because inside this slot the plain name would find the slot itself.
    velmora::asetamerkit(store, random, marktop);

    // Must come before the loop, since the loop moves `expected` on. With marktop 10 the call
    // makes 11 draws, for entries 0 to 10.
    QCOMPARE(random.position() - expected.position(), std::uint64_t(marktop + 1));
    for (int i = 0; i < kSides; ++i) {
        if (i > marktop) {
            QCOMPARE(int(store.marknum[i]), -1);
            QCOMPARE(qs(store.marktext[i]), QStringLiteral("old"));
            continue;
        }
        // Entries take their draws in rising order, one each. Any other order would put the same
        // numbers in other places.
        const int mark = expected.draw(kMarkNumbers);
        QCOMPARE(int(store.marknum[i]), mark);
        QCOMPARE(qs(store.marktext[i]), qs(markText(mark)));
    }
    // The stir value left behind is the last mark drawn, as a float.
    QCOMPARE(store.stir, float(store.marknum[marktop]));
}

void MarksTest::catchUp_data()
{
    QTest::addColumn<std::chrono::nanoseconds>("elapsed");
    QTest::addColumn<int>("ticks");
    QTest::newRow("none") << std::chrono::nanoseconds(0ns) << 0;
    QTest::newRow("just under one") << std::chrono::nanoseconds(1999999ns) << 0;
    QTest::newRow("one") << std::chrono::nanoseconds(2ms) << 1;
    QTest::newRow("just under two") << std::chrono::nanoseconds(3999999ns) << 1;
    QTest::newRow("two") << std::chrono::nanoseconds(4ms) << 2;
    QTest::newRow("a second") << std::chrono::nanoseconds(1s) << 500;
    // 60001 ms are 30000 whole ticks with 1 ms left over, which must not round up.
    QTest::newRow("a minute and a bit") << std::chrono::nanoseconds(60001ms) << 30000;
    QTest::newRow("a day") << std::chrono::nanoseconds(24h) << 43200000;
}

void MarksTest::catchUp()
{
    QFETCH(std::chrono::nanoseconds, elapsed);
    QFETCH(int, ticks);
    // Far from zero, so the test fails if ticks are counted from the clock's zero instead of from
    // the start reading.
    const auto start = std::chrono::nanoseconds(5h);
    StirringTimer timer(start);
    MarkStore store;
    RandomSequence random;
    // The return value counts the ticks of this call alone, while delivered() keeps the sum of all
    // calls.
    QCOMPARE(timer.catchUp(start + elapsed, store, random), std::uint64_t(ticks));
    QCOMPARE(timer.delivered(), std::uint64_t(ticks));

    // The same as that many single ticks.
    MarkStore tickedStore;
    RandomSequence ticked;
    for (int i = 0; i < ticks; ++i)
        StirringTimer::tick(tickedStore, ticked);
    QVERIFY(random == ticked);
    // Checked besides the sequence, because a catch-up could reach the right position and still
    // leave a stir value other than that of the last tick.
    QCOMPARE(store.stir, tickedStore.stir);

    // Idempotent: the same reading again delivers nothing.
    QCOMPARE(timer.catchUp(start + elapsed, store, random), std::uint64_t(0));
    QVERIFY(random == ticked);
}

void MarksTest::catchUpInSteps()
{
    // A clock read at odd moments still delivers every 2 ms tick once.
    const auto start = std::chrono::nanoseconds(17ms);
    // Starting at 17 ms puts the ticks at 19, 21 and so on. They are counted from the start, not
    // from even clock readings.
    StirringTimer timer(start);
    MarkStore store;
    RandomSequence random;
    auto now = start;
    std::uint64_t total = 0;
    // The steps add up to 265 ms and 132 ticks. The sums after each are 0, 1, 2, 2, 6, 6, 131, 132
    // and 132, so single milliseconds left over must be kept for the next reading.
    for (auto step : {1ms, 1ms, 3ms, 0ms, 7ms, 1ms, 250ms, 1ms, 1ms}) {
        now += step;
        total += timer.catchUp(now, store, random);
        // Dividing two durations drops the fraction, so this is the number of whole ticks since
        // the start.
        QCOMPARE(total, std::uint64_t((now - start) / 2ms));
    }
    RandomSequence ticked;
    MarkStore tickedStore;
    for (std::uint64_t i = 0; i < total; ++i)
        StirringTimer::tick(tickedStore, ticked);
    QVERIFY(random == ticked);
    QCOMPARE(store.stir, tickedStore.stir);
}

void MarksTest::catchUpNeverGoesBack()
{
    // One second, so that the reading before the start is 0 and not negative.
    const auto start = std::chrono::nanoseconds(1s);
    StirringTimer timer(start);
    MarkStore store;
    RandomSequence random;
    // A reading before the start delivers nothing.
    QCOMPARE(timer.catchUp(start - 1s, store, random), std::uint64_t(0));
    // Counts from the start as if the early reading had not happened: 20 ms are 10 ticks, not 510.
    QCOMPARE(timer.catchUp(start + 20ms, store, random), std::uint64_t(10));
    const RandomSequence after = random;
    QCOMPARE(timer.catchUp(start + 10ms, store, random), std::uint64_t(0));
    QVERIFY(random == after);
    // Nor does it count the ticks again once the clock is past them.
    QCOMPARE(timer.catchUp(start + 22ms, store, random), std::uint64_t(1));
    QCOMPARE(timer.delivered(), std::uint64_t(11));
    QCOMPARE(random.position(), std::uint64_t(11));
}

QTEST_GUILESS_MAIN(MarksTest)
#include "marks_test.moc"
