// The arrangements of the controls: the phone's places every control inside
// its client area, apart from every other and from every comb, keeps each
// comb's template and the window's looks, and the rule picks it only for a
// finger held sideways on a screen where the window's would be small.
#include "layout/arrangement.h"

#include <QTest>

#include <optional>
#include <string>
#include <vector>

using namespace velmora;
using namespace velmora::layout;

Q_DECLARE_METATYPE(velmora::layout::ArrangementKind)

namespace {

QString nameOf(ControlId id)
{
    return QString::fromStdString(objectName(id));
}

Box boxOf(const ControlLayout& c)
{
    return {c.left, c.top, c.left + c.width, c.top + c.height};
}

bool overlap(Box a, Box b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Strictly inside comb c's hexagon in an arrangement.
bool inHexagon(const Arrangement& a, int comb, int x, int y)
{
    for (int k = 0; k < 6; ++k) {
        const Point p = hexCorner(comb, k, a.anchors), q = hexCorner(comb, (k + 1) % 6, a.anchors);
        if (static_cast<long long>(q.x - p.x) * (y - p.y) - static_cast<long long>(q.y - p.y) * (x - p.x) <= 0)
            return false;
    }
    return true;
}

// The first comb whose hexagon a box covers any pixel of, on the pixel grid.
std::optional<int> combUnder(const Arrangement& a, Box b)
{
    for (int comb = 0; comb < kCombs; ++comb)
        for (int y = b.top; y < b.bottom; y += kTwipsPerPixel)
            for (int x = b.left; x < b.right; x += kTwipsPerPixel)
                if (inHexagon(a, comb, x + kTwipsPerPixel / 2, y + kTwipsPerPixel / 2))
                    return comb;
    return std::nullopt;
}

} // namespace

class ArrangementTest : public QObject {
    Q_OBJECT

private slots:
    void everyControlOnTheClientArea_data();
    void everyControlOnTheClientArea();
    void phoneControlsApartAndOffTheBoard();
    void phoneKeepsTheCombTemplateAndTheLooks();
    void pick_data();
    void pick();
};

void ArrangementTest::everyControlOnTheClientArea_data()
{
    QTest::addColumn<ArrangementKind>("kind");
    QTest::newRow("window") << ArrangementKind::Window;
    QTest::newRow("phone") << ArrangementKind::Phone;
}

void ArrangementTest::everyControlOnTheClientArea()
{
    QFETCH(ArrangementKind, kind);
    const Arrangement& a = arrangement(kind);
    for (int slot = 0; slot < kControlCount; ++slot) {
        const ControlId id = controlAt(slot);
        if (const Segment* s = segmentOf(id, a)) {
            for (Point p : {s->from, s->to})
                QVERIFY2(p.x >= 0 && p.y >= 0 && p.x <= a.clientWidth && p.y <= a.clientHeight, qPrintable(nameOf(id)));
            continue;
        }
        const Box b = boxOf(controlLayout(id, a));
        QVERIFY2(b.left >= 0 && b.top >= 0 && b.right <= a.clientWidth && b.bottom <= a.clientHeight,
                 qPrintable(nameOf(id)));
    }
    // The window's arrangement is the window's own tables, untouched.
    if (kind == ArrangementKind::Window)
        for (int slot = 0; slot < kControlCount; ++slot)
            if (!segmentOf(controlAt(slot)))
                QCOMPARE(boxOf(controlLayout(controlAt(slot), a)), boxOf(controlLayout(controlAt(slot))));
}

void ArrangementTest::phoneControlsApartAndOffTheBoard()
{
    const Arrangement& a = kPhoneArrangement;
    for (std::size_t i = 0; i < a.singles.size(); ++i) {
        const ControlId id{a.singles[i].control};
        const Box b = boxOf(a.singles[i]);
        const auto comb = combUnder(a, b);
        QVERIFY2(!comb, qPrintable(nameOf(id) + " lies over comb " + QString::number(comb.value_or(-1))));
        // Controls that share a rectangle are never on view together (one
        // game-flow button at a time); any other two stand apart.
        for (std::size_t j = i + 1; j < a.singles.size(); ++j) {
            const Box o = boxOf(a.singles[j]);
            QVERIFY2(o == b || !overlap(o, b),
                     qPrintable(nameOf(id) + " overlaps " + nameOf(ControlId{a.singles[j].control})));
        }
    }
    // The logo, too, stays off the board and off the other controls.
    for (const Segment& s : a.logo)
        for (Point p : {s.from, s.to}) {
            QVERIFY(p.y < hexCorner(0, 1, a.anchors).y);
            for (const ControlLayout& c : a.singles) {
                const Box b = boxOf(c);
                QVERIFY2(!(p.x >= b.left && p.x < b.right && p.y >= b.top && p.y < b.bottom),
                         qPrintable("the logo crosses " + nameOf(ControlId{c.control})));
            }
        }
}

void ArrangementTest::phoneKeepsTheCombTemplateAndTheLooks()
{
    const Arrangement& a = kPhoneArrangement;
    // The whole honeycomb moves as one: every comb control and outline point
    // by the same shift, so each comb's template is the window's.
    const Point shift{a.anchors[0].x - kAnchors[0].x, a.anchors[0].y - kAnchors[0].y};
    for (std::size_t i = 0; i < kOutline.size(); ++i) {
        const Segment &s = a.outline[i].line, &w = kOutline[i].line;
        QCOMPARE(s.from, (Point{w.from.x + shift.x, w.from.y + shift.y}));
        QCOMPARE(s.to, (Point{w.to.x + shift.x, w.to.y + shift.y}));
    }
    std::vector<ControlId> inCombs;
    for (int c = 0; c < kCombs; ++c) {
        for (Control control : {Control::Cmdv, Control::Cmds, Control::Cmdm, Control::Lblchange})
            inCombs.push_back({control, c});
        for (int k = 0; k < 6; ++k)
            inCombs.push_back({Control::Lblnumb, sideNumber(c, k)});
    }
    for (ControlId id : inCombs) {
        const ControlLayout p = controlLayout(id, a), w = controlLayout(id);
        QCOMPARE(boxOf(p), (Box{w.left + shift.x, w.top + shift.y, w.left + w.width + shift.x, w.top + w.height + shift.y}));
    }
    // Colours, fonts, alignment and borders are the window's; font sizes
    // may grow, never shrink.
    for (std::size_t i = 0; i < a.singles.size(); ++i) {
        const ControlLayout &p = a.singles[i], &w = kSingleControls[i];
        QVERIFY(p.control == w.control && p.background == w.background && p.defaultText == w.defaultText
                && p.text == w.text && p.font == w.font && p.align == w.align && p.border == w.border);
    }
    for (std::size_t k = 0; k < kFonts.size(); ++k)
        QVERIFY(a.fontPixels[k] >= kWindowArrangement.fontPixels[k]);
}

void ArrangementTest::pick_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("coarse");
    QTest::addColumn<ArrangementKind>("kind");
    QTest::newRow("phone on its side") << 844.0 << 390.0 << true << ArrangementKind::Phone;
    QTest::newRow("its browser bar showing") << 800.0 << 330.0 << true << ArrangementKind::Phone;
    QTest::newRow("a larger phone") << 915.0 << 412.0 << true << ArrangementKind::Phone;
    QTest::newRow("the same viewport, a mouse") << 844.0 << 390.0 << false << ArrangementKind::Window;
    QTest::newRow("phone upright") << 390.0 << 844.0 << true << ArrangementKind::Window;
    QTest::newRow("tablet on its side") << 1024.0 << 768.0 << true << ArrangementKind::Window;
    // The window's scale there is 523.7 / 582 = 0.8998 and 524 / 582 = 0.9003.
    QTest::newRow("just below 0.9") << 1000.0 << 523.7 << true << ArrangementKind::Phone;
    QTest::newRow("just above 0.9") << 1000.0 << 524.0 << true << ArrangementKind::Window;
    QTest::newRow("square") << 500.0 << 500.0 << true << ArrangementKind::Window;
}

void ArrangementTest::pick()
{
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(bool, coarse);
    QFETCH(ArrangementKind, kind);
    QCOMPARE(pickArrangement(width, height, coarse), kind);
}

QTEST_GUILESS_MAIN(ArrangementTest)
#include "arrangement_test.moc"
