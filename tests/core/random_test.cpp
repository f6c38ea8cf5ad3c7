// The one random sequence: its range, its fixed start, the jump ahead that
// stands in for idle stirring ticks, and its count of draws.
#include "setup/random.h"

#include <QTest>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace velmora;

Q_DECLARE_METATYPE(std::uint64_t)

class RandomTest : public QObject {
    Q_OBJECT

private slots:
    void drawsInUnitRange();
    void drawOfN_data();
    void drawOfN();
    void fixedStart();
    void jumpEqualsDraws_data();
    void jumpEqualsDraws();
    void jumpsCompose();
    void position();
};

void RandomTest::drawsInUnitRange()
{
    RandomSequence random;
    double low = 1;
    double high = 0;
    double sum = 0;
    constexpr int kDraws = 200000;
    for (int i = 0; i < kDraws; ++i) {
        const double r = random.next();
        QVERIFY(r >= 0 && r < 1);
        low = std::min(low, r);
        high = std::max(high, r);
        sum += r;
    }
    // Uniform: spread over the whole range, mean near one half.
    QVERIFY(low < 0.001);
    QVERIFY(high > 0.999);
    QVERIFY(qAbs(sum / kDraws - 0.5) < 0.01);
}

void RandomTest::drawOfN_data()
{
    QTest::addColumn<int>("n");
    for (int n : {1, 2, 5, 19, 36})
        QTest::addRow("draw of %d", n) << n;
}

void RandomTest::drawOfN()
{
    QFETCH(int, n);
    RandomSequence random;
    std::vector<int> seen(n);
    constexpr int kDraws = 36000;
    for (int i = 0; i < kDraws; ++i) {
        const int d = random.draw(n);
        QVERIFY2(d >= 0 && d < n, qPrintable(QString::number(d)));
        ++seen[d];
    }
    // Each value about equally often: within a quarter of its share.
    for (int v = 0; v < n; ++v)
        QVERIFY2(qAbs(seen[v] - kDraws / n) < kDraws / n / 4, qPrintable(QStringLiteral("value %1").arg(v)));
}

void RandomTest::fixedStart()
{
    RandomSequence first;
    RandomSequence second;
    QVERIFY(first == second);
    std::vector<double> a;
    std::vector<double> b;
    for (int i = 0; i < 1000; ++i) {
        a.push_back(first.next());
        b.push_back(second.next());
    }
    QCOMPARE(a, b);
    // And it is a sequence, not one number.
    QVERIFY(a[0] != a[1]);
}

void RandomTest::jumpEqualsDraws_data()
{
    QTest::addColumn<std::uint64_t>("before"); // draws made before the jump
    QTest::addColumn<std::uint64_t>("count");
    QTest::newRow("none") << std::uint64_t(0) << std::uint64_t(0);
    QTest::newRow("one") << std::uint64_t(0) << std::uint64_t(1);
    QTest::newRow("two after some draws") << std::uint64_t(5) << std::uint64_t(2);
    QTest::newRow("odd, with many bits") << std::uint64_t(11) << std::uint64_t(0b1011011101);
    QTest::newRow("a power of two") << std::uint64_t(3) << std::uint64_t(65536);
    QTest::newRow("a minute of ticks") << std::uint64_t(1005) << std::uint64_t(30000);
    QTest::newRow("an hour of ticks, plus one") << std::uint64_t(0) << std::uint64_t(1800001);
}

void RandomTest::jumpEqualsDraws()
{
    QFETCH(std::uint64_t, before);
    QFETCH(std::uint64_t, count);
    RandomSequence jumped;
    RandomSequence drawn;
    for (std::uint64_t i = 0; i < before; ++i) {
        jumped.next();
        drawn.next();
    }
    jumped.jump(count);
    for (std::uint64_t i = 0; i < count; ++i)
        drawn.next();
    QVERIFY(jumped == drawn);
    QCOMPARE(jumped.next(), drawn.next());
}

void RandomTest::jumpsCompose()
{
    // Too far to draw one by one: 24 hours of ticks, jumped in one go or in
    // two unequal parts, lands in the same place.
    constexpr std::uint64_t kDay = 24ULL * 3600 * 500;
    RandomSequence whole;
    RandomSequence parts;
    whole.jump(kDay);
    parts.jump(kDay / 3);
    parts.jump(kDay - kDay / 3);
    QVERIFY(whole == parts);
    QCOMPARE(whole.next(), parts.next());
    RandomSequence fresh;
    QVERIFY(!(whole == fresh));
}

void RandomTest::position()
{
    RandomSequence random;
    QCOMPARE(random.position(), std::uint64_t(0));
    random.next();
    QCOMPARE(random.position(), std::uint64_t(1));
    random.draw(36);
    QCOMPARE(random.position(), std::uint64_t(2));
    random.jump(0);
    QCOMPARE(random.position(), std::uint64_t(2));
    random.jump(1000000);
    QCOMPARE(random.position(), std::uint64_t(1000002));
}

QTEST_GUILESS_MAIN(RandomTest)
#include "random_test.moc"
