// The touch rule: which button a finger or pen on a point of the client area
// means, the regions behind it, and when the page asks for the phone to be
// turned. Checked against the hexagon and layout tables, not the rule's code.
#include "layout/touch.h"

#include <QTest>

#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

using namespace velmora;
using namespace velmora::layout;

Q_DECLARE_METATYPE(velmora::Control)
Q_DECLARE_METATYPE(velmora::layout::ArrangementKind)
Q_DECLARE_METATYPE(velmora::layout::Box)

namespace {

// The client area's scale on a phone held sideways, 844 x 390 CSS pixels.
const double kPhone = fitScale(kWindowArrangement, 844, 390);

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
    return touchTarget(model, centre.x + dx, centre.y + dy, kPhone);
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
    void flowTargetsKeepAGap_data();
    void flowTargetsKeepAGap();
    void keptApartWhateverTheArrangement_data();
    void keptApartWhateverTheArrangement();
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
            QCOMPARE(touchTarget(model, x, y, kPhone, arrangement(kind)), std::nullopt);
    // A real number there still means its button.
    QCOMPARE(touchTarget(model, c.x + 500, c.y, kPhone), std::optional<ControlId>(ControlId{Control::Cmdm, 0}));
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
                if (inside(touchRegion(id, kPhone, a), x, y)) {
                    // Buttons drawn in one rectangle share one target.
                    if (owner && isFlowButton(id.control)
                        && singleLayout(id.control, a.singles).left == singleLayout(owner->control, a.singles).left
                        && singleLayout(id.control, a.singles).top == singleLayout(owner->control, a.singles).top)
                        continue;
                    QVERIFY2(!owner, qPrintable(QString("(%1, %2) in two regions").arg(x).arg(y)));
                    owner = id;
                }
            const auto got = touchTarget(model, x, y, kPhone, a);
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
    const int side = static_cast<int>(24 / kPhone * kTwipsPerPixel) + 1;
    for (ControlId id : targets()) {
        const TouchRegion r = touchRegion(id, kPhone);
        bool fits = false;
        // Corners tried a twip inside each piece's bounds, so that a target
        // only just a square high is not missed between grid lines.
        for (int i = 0; i < r.count && !fits; ++i) {
            const Piece& p = r.pieces[i];
            int left = kClientWidth, top = kClientHeight;
            for (int k = 0; k < p.count; ++k) {
                left = std::min(left, p.corners[k].x);
                top = std::min(top, p.corners[k].y);
            }
            for (int y = top + 1; y < kClientHeight && !fits; y += 15)
                for (int x = left + 1; x < kClientWidth && !fits; x += 15)
                    fits = inside(p, x, y) && inside(p, x + side, y) && inside(p, x, y + side)
                        && inside(p, x + side, y + side);
        }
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
                    QCOMPARE(touchTarget(model, x, y, kPhone, a), std::optional<ControlId>(ControlId{expected, comb}));
                }
        }
}

void TouchTest::flowTargetsCoverNothingElse()
{
    QFETCH(ArrangementKind, kind);
    const Arrangement& a = arrangement(kind);
    for (double scale : {kPhone, 1.0})
    for (Control button : {Control::Cmdstart, Control::Cmdquit, Control::Cmdnew}) {
        const Box z = flowZone(button, scale, a);
        const ControlLayout& own = singleLayout(button, a.singles);
        // The drawn button is inside its target, which stays in the client
        // area and off the board: below it in the window, beside it on the
        // phone, where no hexagon may hold a corner of it. On a phone in the
        // window's arrangement the gap between Start and Quit takes a strip
        // off Quit's drawn top edge so that both targets stay a fingertip high.
        if (scale == 1.0 || kind == ArrangementKind::Phone)
            QVERIFY(z.left <= own.left && z.top <= own.top && z.right >= own.left + own.width
                    && z.bottom >= own.top + own.height);
        QVERIFY(z.left >= 0 && z.top >= 0 && z.right <= a.clientWidth && z.bottom <= a.clientHeight);
        for (Point p : {Point{z.left, z.top}, Point{z.right - 1, z.top}, Point{z.left, z.bottom - 1},
                        Point{z.right - 1, z.bottom - 1}, Point{(z.left + z.right) / 2, (z.top + z.bottom) / 2}})
            for (int comb = 0; comb < kCombs; ++comb)
                for (Control c : {Control::Cmdv, Control::Cmds, Control::Cmdm})
                    QVERIFY(!inside(touchRegion({c, comb}, scale, a), p.x, p.y));
        if (kind == ArrangementKind::Window)
            QVERIFY(z.top >= a.flowRooms[static_cast<std::size_t>(button)].top);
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
}

void TouchTest::flowTargetsKeepAGap_data()
{
    // Each arrangement at the scales viewports draw it at, CSS pixels to the
    // layout pixel.
    QTest::addColumn<ArrangementKind>("kind");
    QTest::addColumn<double>("scale");
    const Arrangement& window = kWindowArrangement;
    const Arrangement& phone = arrangement(ArrangementKind::Phone);
    QTest::newRow("window, a tiny viewport, 240 x 175") << ArrangementKind::Window << fitScale(window, 240, 175);
    QTest::newRow("window, upright phone") << ArrangementKind::Window << fitScale(window, 390, 844);
    QTest::newRow("window, sideways, the browser's bar showing") << ArrangementKind::Window
                                                                 << fitScale(window, 800, 330);
    QTest::newRow("window, sideways") << ArrangementKind::Window << kPhone;
    QTest::newRow("window, larger phone") << ArrangementKind::Window << fitScale(window, 915, 412);
    QTest::newRow("window, its own size") << ArrangementKind::Window << 1.0;
    QTest::newRow("window, a large tablet") << ArrangementKind::Window << 2.0;
    QTest::newRow("phone, the browser's bar showing") << ArrangementKind::Phone << fitScale(phone, 800, 330);
    QTest::newRow("phone, sideways") << ArrangementKind::Phone << fitScale(phone, 844, 390);
    QTest::newRow("phone, larger phone") << ArrangementKind::Phone << fitScale(phone, 915, 412);
}

void TouchTest::flowTargetsKeepAGap()
{
    // Between the targets of any two game-flow buttons that are not one
    // target, at least 8 CSS pixels where a tap means nothing, and each
    // drawing's middle still presses its button.
    QFETCH(ArrangementKind, kind);
    QFETCH(double, scale);
    const Arrangement& arr = arrangement(kind);
    const Controls model = allOnView();
    const double gap = kFlowGapCss * kTwipsPerPixel / scale;
    for (Control a : kFlowButtons)
        for (Control b : kFlowButtons) {
            const ControlLayout& la = singleLayout(a, arr.singles);
            const ControlLayout& lb = singleLayout(b, arr.singles);
            if (a >= b || (la.left == lb.left && la.top == lb.top))
                continue;
            const Box za = flowZone(a, scale, arr), zb = flowZone(b, scale, arr);
            const int apart = std::max({zb.left - za.right, za.left - zb.right, zb.top - za.bottom, za.top - zb.bottom});
            QVERIFY2(apart >= gap, qPrintable(QString("%1 and %2: %3 twips apart, %4 needed")
                                                  .arg(QString::fromStdString(velmora::objectName(ControlId{a})))
                                                  .arg(QString::fromStdString(velmora::objectName(ControlId{b})))
                                                  .arg(apart).arg(gap)));
        }
    for (Control c : kFlowButtons) {
        // Buttons drawn in one rectangle: the first of them shown answers.
        const ControlLayout& l = singleLayout(c, arr.singles);
        const auto got = touchTarget(model, l.left + l.width / 2, l.top + l.height / 2, scale, arr);
        QVERIFY(got && singleLayout(got->control, arr.singles).left == l.left
                && singleLayout(got->control, arr.singles).top == l.top);
    }
    if (kind != ArrangementKind::Window)
        return;
    // In the window Start lies above Quit: a tap in the gap between their
    // targets does nothing.
    const ControlLayout& start = singleLayout(Control::Cmdstart);
    const int x = start.left + start.width / 2;
    const int between = (flowZone(Control::Cmdstart, scale).bottom + flowZone(Control::Cmdquit, scale).top) / 2;
    QVERIFY(!touchTarget(model, x, between, scale));
}

void TouchTest::keptApartWhateverTheArrangement_data()
{
    // Two drawings and their targets before the gap, as any arrangement may
    // place them: the targets after the gap rule must lie `gap` apart, each
    // inside its own, each keeping its drawing's middle.
    QTest::addColumn<Box>("first");
    QTest::addColumn<Box>("firstZone");
    QTest::addColumn<Box>("second");
    QTest::addColumn<Box>("secondZone");
    QTest::addColumn<int>("gap");
    QTest::newRow("one above the other, the targets touching")
        << Box{0, 0, 1000, 400} << Box{0, 0, 1000, 600} << Box{0, 800, 1000, 1200} << Box{0, 600, 1000, 1400} << 180;
    QTest::newRow("far apart, the reaches overlapping, neither over the other's drawing")
        << Box{0, 0, 1000, 400} << Box{0, 0, 1000, 880} << Box{0, 1100, 1000, 1500} << Box{0, 620, 1000, 1980}
        << 180;
    QTest::newRow("side by side, one target much deeper")
        << Box{0, 0, 400, 400} << Box{0, 0, 900, 400} << Box{600, 0, 1000, 400} << Box{100, 0, 3000, 400} << 240;
    QTest::newRow("diagonal, further apart across")
        << Box{0, 0, 400, 400} << Box{0, 0, 800, 700} << Box{900, 500, 1300, 900} << Box{450, 200, 1700, 1300}
        << 180;
    QTest::newRow("drawings closer than the gap")
        << Box{0, 0, 1000, 400} << Box{0, 0, 1000, 450} << Box{0, 450, 1000, 850} << Box{0, 450, 1000, 900} << 300;
    QTest::newRow("already far enough apart")
        << Box{0, 0, 1000, 400} << Box{0, 0, 1000, 500} << Box{0, 900, 1000, 1300} << Box{0, 700, 1000, 1300} << 180;
}

void TouchTest::keptApartWhateverTheArrangement()
{
    QFETCH(Box, first);
    QFETCH(Box, firstZone);
    QFETCH(Box, second);
    QFETCH(Box, secondZone);
    QFETCH(int, gap);
    const Box a = layout::detail::keptApart(firstZone, first, secondZone, second, gap);
    const Box b = layout::detail::keptApart(secondZone, second, firstZone, first, gap);
    const int apart = std::max({b.left - a.right, a.left - b.right, b.top - a.bottom, a.top - b.bottom});
    QVERIFY2(apart >= gap, qPrintable(QString("%1 apart").arg(apart)));
    for (auto [cut, zone, drawn] : {std::tuple{a, firstZone, first}, std::tuple{b, secondZone, second}}) {
        QVERIFY(cut.left >= zone.left && cut.top >= zone.top && cut.right <= zone.right && cut.bottom <= zone.bottom);
        const int mx = (drawn.left + drawn.right) / 2, my = (drawn.top + drawn.bottom) / 2;
        QVERIFY(mx >= cut.left && mx < cut.right && my >= cut.top && my < cut.bottom);
    }
    // Targets far enough apart already are left as they are.
    if (std::max({secondZone.left - firstZone.right, firstZone.left - secondZone.right,
                  secondZone.top - firstZone.bottom, firstZone.top - secondZone.bottom}) >= gap) {
        QCOMPARE(a, firstZone);
        QCOMPARE(b, secondZone);
    }
}

void TouchTest::onlyShownAndEnabledButtonsAnswer()
{
    const Point centre = hexCentre(4);
    const ControlLayout& start = singleLayout(Control::Cmdstart);
    const int sx = start.left + 10, sy = start.top - 60; // above the drawn button

    // The title screen: no comb button is on view, Start is.
    Controls model;
    QVERIFY(!at(model, centre, 0, 0));
    QCOMPARE(touchTarget(model, sx, sy, kPhone), std::optional<ControlId>(ControlId{Control::Cmdstart}));

    // Next level in Start's place answers there; a disabled comb button does not.
    model.hide({Control::Cmdstart});
    QVERIFY(!touchTarget(model, sx, sy, kPhone));
    model.show({Control::Cmdnext});
    QCOMPARE(touchTarget(model, sx, sy, kPhone), std::optional<ControlId>(ControlId{Control::Cmdnext}));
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
