// The window's layout tables checked against the rules they come from: the
// outline segments are the hexagon edges of the anchors, each level adds the
// edges of its new comb, and the comb template keeps its controls inside the
// comb. A typo in a coordinate fails here rather than on screen.
#include "game/state.h"
#include "layout/layout.h"
#include "layout/lines.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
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
    void linesAreSteppedPixelByPixel_data();
    void linesAreSteppedPixelByPixel();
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

void LayoutTest::linesAreSteppedPixelByPixel_data()
{
    QTest::addColumn<double>("scale");
    for (double scale : {1.0, 1.25, 1.5, 2.0, 3.0})
        QTest::newRow(qPrintable(QString::number(scale))) << scale;
}

void LayoutTest::linesAreSteppedPixelByPixel()
{
    // Every segment at every scale, as the window and the page draw it: each
    // device column (row, for a steep segment) from end to end crossed by
    // exactly one run, as thick as a line, within half a pixel of the true
    // line and never jumping more than one pixel from the last.
    QFETCH(double, scale);
    const int width = std::max(1, int(std::lround(scale)));
    std::vector<Segment> segments(kLogo.begin(), kLogo.end());
    for (const OutlineSegment& s : kOutline)
        segments.push_back(s.line);
    for (const Segment& s : segments) {
        const double x0 = std::lround(px(s.from.x) * scale), y0 = std::lround(px(s.from.y) * scale);
        const double x1 = std::lround(px(s.to.x) * scale), y1 = std::lround(px(s.to.y) * scale);
        const bool across = std::abs(x1 - x0) >= std::abs(y1 - y0);
        // Along the major axis a, the minor axis b: b(a) on the true line.
        const double a0 = across ? x0 : y0, a1 = across ? x1 : y1, b0 = across ? y0 : x0, b1 = across ? y1 : x1;
        std::map<int, int> crossing; // a -> b of the run that covers it
        for (const DeviceRun& r : lineRuns(s, scale)) {
            const int thickness = across ? r.height : r.width;
            const int length = across ? r.width : r.height;
            QCOMPARE(thickness, width);
            for (int i = 0; i < length; ++i) {
                const int a = (across ? r.x : r.y) + i;
                QVERIFY2(crossing.emplace(a, across ? r.y : r.x).second, "two runs cross one column");
            }
        }
        const int first = int(std::min(a0, a1)), last = int(std::max(a0, a1));
        QCOMPARE(int(crossing.size()), last - first + 1);
        QCOMPARE(crossing.begin()->first, first);
        int previous = crossing.begin()->second;
        for (const auto& [a, b] : crossing) {
            const double ideal = a0 == a1 ? b0 : b0 + (b1 - b0) * (a - a0) / (a1 - a0);
            QVERIFY2(std::abs(b - ideal) <= 0.5, "a pixel off the line");
            QVERIFY(std::abs(b - previous) <= 1);
            previous = b;
        }
        // Both ends lit.
        QCOMPARE(crossing.at(int(a0)), int(b0));
        QCOMPARE(crossing.at(int(a1)), int(b1));
    }
}

#include "layout_test.moc"
