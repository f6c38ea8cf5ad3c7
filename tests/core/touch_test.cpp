// The touch rule: which button a finger or pen on a point of the client area
// means, the regions behind it, and when the page asks for the phone to be
// turned. Checked against the hexagon and layout tables, not the rule's code.
#include "layout/touch.h"

#include <QTest>

#include <limits>
#include <utility>
#include <vector>

using namespace velmora;
using namespace velmora::layout;

Q_DECLARE_METATYPE(velmora::Control)
Q_DECLARE_METATYPE(velmora::layout::ArrangementKind)

namespace {

// Every comb and game-flow button shown and enabled: the rule's geometry alone.
Controls allOnView()
{
    Controls model;
    for (int slot = 0; slot < kControlCount; ++slot) {
        const ControlId id = controlAt(slot);
        model.show(id);
        model.enable(id);
    }
    return model;
}

std::vector<ControlId> targets()
{
    std::vector<ControlId> out;
    for (Control c : {Control::Cmdv, Control::Cmds, Control::Cmdm})
        for (int comb = 0; comb < kCombs; ++comb)
            out.push_back({c, comb});
    for (Control c : {Control::Cmdstart, Control::Cmdquit, Control::Cmdnew})
        out.push_back({c});
    return out;
}

// Strictly inside a convex piece whose corners run clockwise on screen.
bool inside(const Piece& p, double x, double y)
{
    for (int i = 0; i < p.count; ++i) {
        const Point a = p.corners[i];
        const Point b = p.corners[(i + 1) % p.count];
        if ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x) <= 0)
            return false;
    }
    return true;
}

bool inside(const TouchRegion& r, double x, double y)
{
    for (int i = 0; i < r.count; ++i)
        if (inside(r.pieces[i], x, y))
            return true;
    return false;
}

std::optional<ControlId> at(const Controls& model, Point centre, int dx, int dy)
{
    return touchTarget(model, centre.x + dx, centre.y + dy);
}

void arrangements()
{
    QTest::addColumn<ArrangementKind>("kind");
    QTest::newRow("window") << ArrangementKind::Window;
    QTest::newRow("phone") << ArrangementKind::Phone;
}

} // namespace

class TouchTest : public QObject {
    Q_OBJECT

private slots:
    void thirdsOfTheHexagon_data();
    void thirdsOfTheHexagon();
    void notANumberIsNoTarget();
    void regionsTileWithoutOverlap_data() { arrangements(); }
    void regionsTileWithoutOverlap();
    void regionsAreLargeOnAPhone();
    void drawnCombButtonsKeepTheirPlaces_data() { arrangements(); }
    void drawnCombButtonsKeepTheirPlaces();
    void flowTargetsCoverNothingElse_data() { arrangements(); }
    void flowTargetsCoverNothingElse();
    void onlyShownAndEnabledButtonsAnswer();
    void turnHint_data();
    void turnHint();
};

void TouchTest::thirdsOfTheHexagon_data()
{
    QTest::addColumn<int>("comb");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<Control>("control"); // Cmdstart stands for "nothing"
    QTest::addColumn<int>("index");
    // Offsets from the hexagon's centre, in twips.
    QTest::newRow("centre") << 0 << 0 << 0 << Control::Cmds << 0;
    QTest::newRow("left third") << 0 << -500 << 0 << Control::Cmdv << 0;
    QTest::newRow("right third") << 0 << 500 << 0 << Control::Cmdm << 0;
    QTest::newRow("on the drawn green, inside the middle third") << 3 << 150 << 0 << Control::Cmdm << 3;
    QTest::newRow("on the drawn red, inside the middle third") << 3 << -200 << 100 << Control::Cmdv << 3;
    QTest::newRow("yellow over red") << 3 << -110 << 0 << Control::Cmds << 3;
    QTest::newRow("green over yellow") << 3 << 125 << 0 << Control::Cmdm << 3;
    QTest::newRow("above the drawn green, middle third") << 3 << 200 << -300 << Control::Cmds << 3;
    QTest::newRow("below the drawn red, middle third") << 3 << -200 << 300 << Control::Cmds << 3;
    QTest::newRow("just left of the middle third") << 3 << -281 << -400 << Control::Cmdv << 3;
    QTest::newRow("middle third's left edge") << 3 << -280 << -400 << Control::Cmds << 3;
    QTest::newRow("just right of the middle third") << 3 << 280 << 400 << Control::Cmdm << 3;
    QTest::newRow("top corner") << 5 << 0 << -955 << Control::Cmds << 5;
    QTest::newRow("lower left corner") << 5 << -830 << 470 << Control::Cmdv << 5;
    QTest::newRow("upper right, near a side label") << 5 << 700 << -500 << Control::Cmdm << 5;
    QTest::newRow("past the left edge: comb 2's right third") << 0 << -845 << 0 << Control::Cmdm << 2;
    QTest::newRow("above the top row") << 0 << 0 << -965 << Control::Cmdstart << -1;
    QTest::newRow("left of the board") << 17 << -900 << 0 << Control::Cmdstart << -1;
    QTest::newRow("in the notch between two top combs") << 0 << 840 << -700 << Control::Cmdstart << -1;
}

void TouchTest::thirdsOfTheHexagon()
{
    QFETCH(int, comb);
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(Control, control);
    QFETCH(int, index);
    const auto got = at(allOnView(), hexCentre(comb), dx, dy);
    if (index < 0)
        QVERIFY(!got);
    else
        QCOMPARE(got, std::optional<ControlId>(ControlId{control, index}));
}

void TouchTest::notANumberIsNoTarget()
{
    // NaN fails every comparison, so a hexagon test of "outside" lets it in.
    const Controls model = allOnView();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Point c = hexCentre(0);
    for (auto [x, y] : {std::pair{nan, double(c.y)}, std::pair{double(c.x), nan}, std::pair{nan, nan}})
        for (ArrangementKind kind : {ArrangementKind::Window, ArrangementKind::Phone})
            QCOMPARE(touchTarget(model, x, y, arrangement(kind)), std::nullopt);
    // A real number there still means its button.
    QCOMPARE(touchTarget(model, c.x + 500, c.y), std::optional<ControlId>(ControlId{Control::Cmdm, 0}));
}

void TouchTest::regionsTileWithoutOverlap()
{
    // Every point of the client area, on a grid off the region edges, lies in
    // at most one region, and the rule names exactly that one.
    QFETCH(ArrangementKind, kind);
    const Arrangement& a = arrangement(kind);
    const Controls model = allOnView();
    int hits = 0;
    for (int y = 11; y < a.clientHeight; y += 30)
        for (int x = 7; x < a.clientWidth; x += 30) {
            std::optional<ControlId> owner;
            for (ControlId id : targets())
                if (inside(touchRegion(id, a), x, y)) {
                    // Buttons drawn in one rectangle share one target.
                    if (owner && isFlowButton(id.control)
                        && singleLayout(id.control, a.singles).left == singleLayout(owner->control, a.singles).left
                        && singleLayout(id.control, a.singles).top == singleLayout(owner->control, a.singles).top)
                        continue;
                    QVERIFY2(!owner, qPrintable(QString("(%1, %2) in two regions").arg(x).arg(y)));
                    owner = id;
                }
            const auto got = touchTarget(model, x, y, a);
            // The three buttons sharing one rectangle: the first shown answers.
            QVERIFY2(got == owner, qPrintable(QString("(%1, %2): %3, the regions %4").arg(x).arg(y)
                     .arg(QString::fromStdString(got ? velmora::objectName(*got) : "nothing"))
                     .arg(QString::fromStdString(owner ? velmora::objectName(*owner) : "nothing"))));
            hits += owner.has_value();
        }
    QVERIFY(hits > 0);
}

void TouchTest::regionsAreLargeOnAPhone()
{
    // At 844 x 390 CSS pixels the board is drawn at 390 / 582 scale; 24 CSS
    // pixels are then 537 twips. Each region holds such a square.
    const double scale = fitScale(kWindowArrangement, 844, 390);
    const int side = static_cast<int>(24 / scale * kTwipsPerPixel) + 1;
    for (ControlId id : targets()) {
        const TouchRegion r = touchRegion(id);
        bool fits = false;
        for (int i = 0; i < r.count && !fits; ++i)
            for (int y = 0; y < kClientHeight && !fits; y += 15)
                for (int x = 0; x < kClientWidth && !fits; x += 15)
                    fits = inside(r.pieces[i], x, y) && inside(r.pieces[i], x + side, y)
                        && inside(r.pieces[i], x, y + side) && inside(r.pieces[i], x + side, y + side);
        QVERIFY2(fits, qPrintable(QString::fromStdString(velmora::objectName(id))));
    }
}

void TouchTest::drawnCombButtonsKeepTheirPlaces()
{
    // A finger on a drawn comb button presses that button, the one on top
    // where two overlap (green over yellow over red), as the mouse would.
    QFETCH(ArrangementKind, kind);
    const Arrangement& a = arrangement(kind);
    const Controls model = allOnView();
    for (int comb = 0; comb < kCombs; ++comb)
        for (Control button : {Control::Cmdv, Control::Cmds, Control::Cmdm}) {
            const ControlLayout l = controlLayout({button, comb}, a);
            for (int y = l.top; y < l.top + l.height; y += 5)
                for (int x = l.left; x < l.left + l.width; x += 5) {
                    Control expected = button;
                    for (Control above : {Control::Cmds, Control::Cmdm}) {
                        const ControlLayout o = controlLayout({above, comb}, a);
                        if (above > button && x >= o.left && x < o.left + o.width)
                            expected = above;
                    }
                    QCOMPARE(touchTarget(model, x, y, a), std::optional<ControlId>(ControlId{expected, comb}));
                }
        }
}

void TouchTest::flowTargetsCoverNothingElse()
{
    QFETCH(ArrangementKind, kind);
    const Arrangement& a = arrangement(kind);
    for (Control button : {Control::Cmdstart, Control::Cmdquit, Control::Cmdnew}) {
        const Box z = flowZone(button, a);
        const ControlLayout& own = singleLayout(button, a.singles);
        // The drawn button is inside its target, which stays in the client
        // area and off the board: below it in the window, beside it on the
        // phone, where no hexagon may hold a corner of it.
        QVERIFY(z.left <= own.left && z.top <= own.top && z.right >= own.left + own.width
                && z.bottom >= own.top + own.height);
        QVERIFY(z.left >= 0 && z.top >= 0 && z.right <= a.clientWidth && z.bottom <= a.clientHeight);
        for (Point p : {Point{z.left, z.top}, Point{z.right - 1, z.top}, Point{z.left, z.bottom - 1},
                        Point{z.right - 1, z.bottom - 1}, Point{(z.left + z.right) / 2, (z.top + z.bottom) / 2}})
            for (int comb = 0; comb < kCombs; ++comb)
                for (Control c : {Control::Cmdv, Control::Cmds, Control::Cmdm})
                    QVERIFY(!inside(touchRegion({c, comb}, a), p.x, p.y));
        if (kind == ArrangementKind::Window)
            QVERIFY(z.top >= kBoardBottom);
        // No label or other button is under it.
        for (const ControlLayout& other : a.singles) {
            if (other.left == own.left && other.top == own.top)
                continue;
            const bool apart = other.left >= z.right || other.left + other.width <= z.left || other.top >= z.bottom
                || other.top + other.height <= z.top;
            QVERIFY2(apart, qPrintable(QString::fromStdString(velmora::objectName(ControlId{button}) + " covers "
                                                               + velmora::objectName(ControlId{other.control}))));
        }
    }
    // In the window Start and Quit, one above the other, split the gap
    // between them.
    if (kind == ArrangementKind::Window)
        QCOMPARE(flowZone(Control::Cmdstart).bottom, flowZone(Control::Cmdquit).top);
}

void TouchTest::onlyShownAndEnabledButtonsAnswer()
{
    const Point centre = hexCentre(4);
    const ControlLayout& start = singleLayout(Control::Cmdstart);
    const int sx = start.left + 10, sy = start.top - 60; // above the drawn button

    // The title screen: no comb button is on view, Start is.
    Controls model;
    QVERIFY(!at(model, centre, 0, 0));
    QCOMPARE(touchTarget(model, sx, sy), std::optional<ControlId>(ControlId{Control::Cmdstart}));

    // Next level in Start's place answers there; a disabled comb button does not.
    model.hide({Control::Cmdstart});
    QVERIFY(!touchTarget(model, sx, sy));
    model.show({Control::Cmdnext});
    QCOMPARE(touchTarget(model, sx, sy), std::optional<ControlId>(ControlId{Control::Cmdnext}));
    model.show({Control::Cmds, 4});
    model.show({Control::Cmdv, 4});
    model.disable({Control::Cmdv, 4});
    QCOMPARE(at(model, centre, 0, 0), std::optional<ControlId>(ControlId{Control::Cmds, 4}));
    QVERIFY(!at(model, centre, -500, 0));
    // A hidden green button leaves its third dead; the yellow one does not grow.
    QVERIFY(!at(model, centre, 500, 0));
}

void TouchTest::turnHint_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("coarse");
    QTest::addColumn<bool>("shown");
    QTest::newRow("phone upright") << 390.0 << 844.0 << true << true;
    QTest::newRow("small phone upright") << 360.0 << 640.0 << true << true;
    QTest::newRow("phone on its side") << 844.0 << 390.0 << true << false;
    QTest::newRow("tablet upright") << 768.0 << 1024.0 << true << false;
    QTest::newRow("nearly square, turning gains little") << 600.0 << 700.0 << true << false;
    QTest::newRow("narrow desktop window, a mouse") << 500.0 << 900.0 << false << true;
    QTest::newRow("desktop") << 1280.0 << 800.0 << false << false;
}

void TouchTest::turnHint()
{
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(bool, coarse);
    QFETCH(bool, shown);
    QCOMPARE(showTurnHint(width, height, coarse), shown);
}

QTEST_GUILESS_MAIN(TouchTest)
#include "touch_test.moc"
