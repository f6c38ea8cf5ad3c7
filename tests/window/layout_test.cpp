// The window's layout tables checked against the rules they come from: the
// outline segments are the hexagon edges of the anchors, each level adds the
// edges of its new comb, and the comb template keeps its controls inside the
// comb. A typo in a coordinate fails here rather than on screen.
#include "game/state.h"
#include "layout/layout.h"

#include <QTest>

#include <algorithm>
#include <set>
#include <utility>

using namespace velmora;
using namespace velmora::layout;

namespace {

using Edge = std::pair<std::pair<int, int>, std::pair<int, int>>; // unordered: smaller end first

Edge edge(Point a, Point b)
{
    auto pa = std::pair(a.x, a.y);
    auto pb = std::pair(b.x, b.y);
    return pa < pb ? Edge{pa, pb} : Edge{pb, pa};
}

Edge hexEdge(int comb, int side)
{
    return edge(hexCorner(comb, side), hexCorner(comb, (side + 1) % 6));
}

std::set<Edge> edgesOfCombs(int lastComb)
{
    std::set<Edge> edges;
    for (int c = 0; c <= lastComb; ++c)
        for (int k = 0; k < 6; ++k)
            edges.insert(hexEdge(c, k));
    return edges;
}

// Inside the hexagon of a comb: within its vertical sides and below/above
// its four slanted edges.
bool insideHexagon(int comb, int x, int y)
{
    const int cx = kAnchors[comb].x + 120;
    const int cy = kAnchors[comb].y + 120;
    const int dx = std::abs(x - cx);
    const int dy = std::abs(y - cy);
    return dx <= 840 && dy * 840 <= 960 * 840 - 480 * dx;
}

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    void segmentsAreTheirCombsEdges();
    void levelShowsExactlyItsCombs_data();
    void levelShowsExactlyItsCombs();
    void combTemplateStaysInsideItsComb();
    void outlineAndControlsFitTheClientArea();
};

void LayoutTest::segmentsAreTheirCombsEdges()
{
    std::set<Edge> drawn;
    for (int i = 0; i < static_cast<int>(kOutline.size()); ++i) {
        const OutlineSegment& s = kOutline[i];
        const Edge e = edge(s.line.from, s.line.to);
        QVERIFY2(e == hexEdge(s.comb, s.side), qPrintable(QStringLiteral("segment %1").arg(i)));
        QVERIFY2(drawn.insert(e).second, qPrintable(QStringLiteral("segment %1 drawn twice").arg(i)));
    }
    // Every edge of the honeycomb is drawn, shared edges once.
    QCOMPARE(drawn, edgesOfCombs(19));
}

void LayoutTest::levelShowsExactlyItsCombs_data()
{
    QTest::addColumn<int>("level");
    for (int level = 1; level <= kLevels; ++level)
        QTest::addRow("level %d", level) << level;
}

void LayoutTest::levelShowsExactlyItsCombs()
{
    QFETCH(int, level);
    std::set<Edge> shown;
    for (int i = 0; i <= kLevelTable[level].linetop; ++i)
        shown.insert(edge(kOutline[i].line.from, kOutline[i].line.to));
    QCOMPARE(shown, edgesOfCombs(level));
}

void LayoutTest::combTemplateStaysInsideItsComb()
{
    for (int c = 0; c < kCombs; ++c) {
        const Point a = kAnchors[c];
        std::vector<TemplateEntry> entries(kSideLabels.begin(), kSideLabels.end());
        entries.insert(entries.end(), {kCmdv, kCmds, kCmdm, kLblchange});
        for (const TemplateEntry& e : entries) {
            const int left = a.x + e.dx;
            const int top = a.y + e.dy;
            for (auto [x, y] : {std::pair(left, top), std::pair(left + e.width, top),
                                std::pair(left, top + e.height), std::pair(left + e.width, top + e.height)})
                QVERIFY2(insideHexagon(c, x, y), qPrintable(QStringLiteral("comb %1 at (%2, %3)").arg(c).arg(x).arg(y)));
        }
    }
}

void LayoutTest::outlineAndControlsFitTheClientArea()
{
    int left = kClientWidth, right = 0, top = kClientHeight, bottom = 0;
    for (const OutlineSegment& s : kOutline) {
        for (Point p : {s.line.from, s.line.to}) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    }
    QCOMPARE(left, 120);
    QCOMPARE(right, 11880);
    QCOMPARE(top, 2160);
    QCOMPARE(bottom, 6960);
    QCOMPARE(px(kClientWidth), 801);
    QCOMPARE(px(kClientHeight), 582);

    // Start, Try again and Next level take turns in one rectangle.
    const ControlLayout& start = singleLayout(Control::Cmdstart);
    for (Control c : {Control::Cmdtryagain, Control::Cmdnext}) {
        const ControlLayout& other = singleLayout(c);
        QCOMPARE(std::tuple(other.left, other.top, other.width, other.height),
                 std::tuple(start.left, start.top, start.width, start.height));
    }
}

QTEST_APPLESS_MAIN(LayoutTest)

#include "layout_test.moc"
