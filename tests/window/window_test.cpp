// The window driven as a player would: mouse clicks at the buttons' places on
// the window, access keys, Tab and Space, and a few toolkit paths that click
// a hidden button behind the window's back. Runs on the offscreen platform
// with a clock that only the test moves, so every board is the same each run.
#include "common/windowcheck.h"
#include "common/windowtestmain.h"
#include "common/clock.h"
#include "common/screen.h"
#include "common/solver.h"
#include "game/access.h"
#include "ui/frmvelmora.h"
#include "layout/layout.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <set>

using namespace velmora;
using velmora::testsupport::mirrorDifference;
using velmora::testsupport::sidesOnScreen;
using velmora::ui::Frmvelmora;

namespace {

// Everything a click could change, except the countdown: Tmr2 runs for real
// while a level is played, so a second may tick by during a test.
struct Snapshot {
    SideTexts sides;
    GameState state;
    Controls controls;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

Snapshot snapshot(const Frmvelmora& w)
{
    Snapshot s{w.game().board().sides(), w.game().state(), w.game().controls()};
    s.state.timeleft = 0;
    s.controls.setCaption(Control::Lbltime2, "");
    return s;
}

// The control's widget, made first if the window has not needed it yet.
QWidget* byName(Frmvelmora& w, const QString& name)
{
    for (int slot = 0; slot < kControlCount; ++slot)
        if (QString::fromStdString(velmora::objectName(controlAt(slot))) == name)
            w.widget(controlAt(slot));
    return w.findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

int slotOfName(const QString& name)
{
    for (int slot = 0; slot < kControlCount; ++slot)
        if (QString::fromStdString(velmora::objectName(controlAt(slot))) == name)
            return slot;
    return -1;
}

std::set<QString> visibleWidgets(const Frmvelmora& w)
{
    std::set<QString> names;
    for (QWidget* child : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            names.insert(child->objectName());
    return names;
}

// The model's shown controls less the line segments, which are not widgets.
std::set<QString> shownInModel(const Frmvelmora& w)
{
    std::set<QString> names;
    for (const std::string& name : testsupport::shownControls(w.game().controls()))
        if (name.rfind("Line", 0) != 0)
            names.insert(QString::fromStdString(name));
    return names;
}

// A player's click: press and release at the middle of the widget's place on
// the window, hitting whatever is on top there.
void clickAt(Frmvelmora& w, QWidget* target)
{
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, target->mapTo(&w, target->rect().center()));
}

void clickAt(Frmvelmora& w, ControlId id)
{
    clickAt(w, w.widget(id));
}

// Solves the level on screen by clicking the comb buttons.
bool solveOnScreen(Frmvelmora& w)
{
    const int level = w.game().state().level;
    const auto clicks = testsupport::solvingClicks(sidesOnScreen(w), level);
    if (!clicks)
        return false;
    for (ControlId id : *clicks)
        clickAt(w, id);
    return true;
}

void keyClick(Frmvelmora& w, char letter)
{
    QTest::keyClick(w.windowHandle(), static_cast<Qt::Key>(Qt::Key_A + (letter - 'A')), Qt::AltModifier);
}

enum class Colour { Yellow, Black };

// Samples the middle part of a segment (its ends touch other segments) where
// no shown widget covers it: Yellow wants a line pixel within one pixel of
// each sample, Black wants none nearby. Returns how many samples were taken,
// or -1 at the first one that fails.
int checkSegment(const Frmvelmora& w, const QImage& image, const layout::Segment& s, Colour colour)
{
    const QColor yellow(255, 255, 0);
    int taken = 0;
    for (double t = 0.2; t <= 0.81; t += 0.1) {
        const QPoint p(qRound(layout::px(s.from.x) + t * (layout::px(s.to.x) - layout::px(s.from.x))),
                       qRound(layout::px(s.from.y) + t * (layout::px(s.to.y) - layout::px(s.from.y))));
        bool covered = false;
        bool anyYellow = false;
        bool allBlack = true;
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                const QPoint q = p + QPoint(dx, dy);
                if (w.childAt(q))
                    covered = true;
                const QColor c = image.pixelColor(q);
                anyYellow = anyYellow || c == yellow;
                allBlack = allBlack && c == QColor(Qt::black);
            }
        }
        if (covered)
            continue;
        ++taken;
        if ((colour == Colour::Yellow && !anyYellow) || (colour == Colour::Black && !allBlack))
            return -1;
    }
    return taken;
}

} // namespace

class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void titleScreenShowsTheDesignControls();
    void levelOnePlayedByMouseLeadsToLevelTwo();
    void accessKeys_data();
    void accessKeys();
    void ignoredClicks_data();
    void ignoredClicks();
    void deferredClickAfterTimeRunsOut();
    void countdownTimerFollowsTheGame();
    void tabAndSpace();
    void focusMovesToTheOfferedButton();
    void heldKeysPressOnce();
    void arrowsMoveByPlace();
    void oneFocusMoveAndAnnouncements();
    void focusMovesOnNoTick();
    void pickedAndReadingOrder();
    void accessibleNamesAndTooltips_data();
    void accessibleNamesAndTooltips();
    void combNamesFollowTheScreen();
    void outlinePixels_data();
    void outlinePixels();
    void captionsFit();

private:
    Frmvelmora& window() { return *m_window; }
    void applyKeys(const QString& keys);

    testsupport::ManualClock m_clock;
    std::unique_ptr<Frmvelmora> m_window;
};

void WindowTest::init()
{
    m_window = std::make_unique<Frmvelmora>(m_clock.clock());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void WindowTest::cleanup()
{
    m_window.reset();
}

void WindowTest::applyKeys(const QString& keys)
{
    for (QChar key : keys)
        keyClick(window(), key.toLatin1());
}

void WindowTest::titleScreenShowsTheDesignControls()
{
    const std::set<QString> expected = {"Cmdstart", "Lblots2", "Lblohje1", "Lblohje2",
                                        "Lblohje3", "Lblohje4", "Lblohje5"};
    QCOMPARE(visibleWidgets(window()), expected);
    QVERIFY(!window().countdownRunning());
    QCOMPARE(window().size(), QSize(801, 582));
    QCOMPARE(window().windowTitle(), QStringLiteral("Velmora"));
    // Every control of the design has its widget, named as in the design,
    // made hidden when asked for before it is first shown.
    for (int slot = 0; slot < kControlCount; ++slot) {
        const ControlId id = controlAt(slot);
        if (design(id.control).kind == ControlKind::Line)
            continue;
        QWidget* widget = window().widget(id);
        QVERIFY(widget);
        QCOMPARE(widget->objectName(), QString::fromStdString(velmora::objectName(id)));
    }
    QCOMPARE(visibleWidgets(window()), expected);
}

void WindowTest::levelOnePlayedByMouseLeadsToLevelTwo()
{
    Frmvelmora& w = window();
    clickAt(w, {Control::Cmdstart});
    QCOMPARE(w.game().state().level, 1);
    QCOMPARE(mirrorDifference(w), QString());
    QCOMPARE(visibleWidgets(w), shownInModel(w));
    QVERIFY(w.countdownRunning());

    const auto clicks = testsupport::solvingClicks(sidesOnScreen(w), 1);
    QVERIFY(clicks);
    for (ControlId id : *clicks) {
        clickAt(w, id);
        QCOMPARE(mirrorDifference(w), QString());
    }
    QVERIFY(byName(w, "Cmdnext")->isVisible());
    QVERIFY(!byName(w, "Cmdquit")->isVisible());
    QVERIFY(!w.countdownRunning());
    QCOMPARE(w.game().state().score, w.game().state().timeleft);

    clickAt(w, {Control::Cmdnext});
    QCOMPARE(static_cast<QLabel*>(byName(w, "Lbllevel2"))->text(), QStringLiteral(" 2"));
    QVERIFY(byName(w, "Lblnumb17")->isVisible());
    QVERIFY(byName(w, "Cmdm2")->isVisible());
    QVERIFY(w.countdownRunning());
    QCOMPARE(mirrorDifference(w), QString());
}

void WindowTest::accessKeys_data()
{
    QTest::addColumn<QString>("before"); // access keys pressed first
    QTest::addColumn<char>("key");
    QTest::addColumn<QString>("nowShown"); // "" when nothing may change

    QTest::newRow("Alt+S on the title screen starts") << "" << 'S' << "Cmdv0";
    QTest::newRow("Alt+T on the title screen") << "" << 'T' << "";
    QTest::newRow("Alt+N on the title screen") << "" << 'N' << "";
    QTest::newRow("Alt+Q on the title screen") << "" << 'Q' << "";
    QTest::newRow("Alt+S while playing") << "S" << 'S' << "";
    QTest::newRow("Alt+T while playing") << "S" << 'T' << "";
    QTest::newRow("Alt+N while playing") << "S" << 'N' << "";
    QTest::newRow("Alt+Q while playing gives up a life") << "S" << 'Q' << "Cmdtryagain";
    QTest::newRow("Alt+Q after a life is lost") << "SQ" << 'Q' << "";
    QTest::newRow("Alt+T after a life is lost") << "SQ" << 'T' << "Cmdquit";
}

void WindowTest::accessKeys()
{
    QFETCH(QString, before);
    QFETCH(char, key);
    QFETCH(QString, nowShown);

    applyKeys(before);
    const Snapshot was = snapshot(window());
    keyClick(window(), key);
    // No waiting: the key's click must have landed already.
    if (nowShown.isEmpty()) {
        QVERIFY(snapshot(window()) == was);
    } else {
        QVERIFY(!(snapshot(window()) == was));
        QVERIFY(byName(window(), nowShown)->isVisible());
    }
    QCOMPARE(mirrorDifference(window()), QString());
}

void WindowTest::ignoredClicks_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("how");

    // "place": a player's click where the hidden or disabled button is;
    // "widget": events sent to the hidden widget itself, as QTest can;
    // "press": an assistive technology's Press action; "deferred": a
    // delayed click, as the toolkit's own access keys make.
    for (const char* how : {"widget", "press", "deferred"}) {
        QTest::addRow("title, Next level, %s", how) << "" << "Cmdnext" << how;
        QTest::addRow("title, Try again, %s", how) << "" << "Cmdtryagain" << how;
        QTest::addRow("title, Cmdm0, %s", how) << "" << "Cmdm0" << how;
        QTest::addRow("life lost, Quit, %s", how) << "SQ" << "Cmdquit" << how;
        QTest::addRow("life lost, Cmds1, %s", how) << "SQ" << "Cmds1" << how;
        QTest::addRow("playing, New game, %s", how) << "S" << "Cmdnew" << how;
    }
    QTest::newRow("title, Cmdm0, place") << "" << "Cmdm0" << "place";
    QTest::newRow("life lost, Cmdv1, place") << "SQ" << "Cmdv1" << "place";
    QTest::newRow("comb picked, disabled Cmdm1, place") << "S0" << "Cmdm1" << "place";
    QTest::newRow("comb picked, disabled Cmdv0, place") << "S0" << "Cmdv0" << "place";
}

void WindowTest::ignoredClicks()
{
    QFETCH(QString, before);
    QFETCH(QString, target);
    QFETCH(QString, how);

    for (QChar step : before) {
        if (step == QLatin1Char('0'))
            clickAt(window(), {Control::Cmds, 0}); // pick comb 0 for changing place
        else
            keyClick(window(), step.toLatin1());
    }
    QWidget* widget = byName(window(), target);
    QVERIFY(widget);
    QVERIFY(!widget->isVisible() || !widget->isEnabled());
    auto* button = qobject_cast<QPushButton*>(widget);
    QSignalSpy clicked(button, &QPushButton::clicked);
    const Snapshot was = snapshot(window());

    if (how == "place") {
        clickAt(window(), widget);
    } else if (how == "widget") {
        QTest::mouseClick(widget, Qt::LeftButton);
    } else if (how == "press") {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(face && face->actionInterface());
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTest::qWait(250);
    } else {
        button->animateClick();
        QTest::qWait(250);
    }
    // Where the toolkit lets the click through, it reached the Game's guard.
    if (how != "place" && widget->isEnabled())
        QCOMPARE(clicked.count(), 1);
    QVERIFY(snapshot(window()) == was);
    QCOMPARE(mirrorDifference(window()), QString());
}

void WindowTest::deferredClickAfterTimeRunsOut()
{
    // Alt+Q pressed just as the last second runs out, with the toolkit's
    // delayed click: the time-out hides Quit first, and the late click must
    // not cost a second life.
    Frmvelmora& w = window();
    keyClick(w, 'S');
    auto* quit = static_cast<QPushButton*>(byName(w, "Cmdquit"));
    QSignalSpy clicked(quit, &QPushButton::clicked);
    quit->animateClick();
    for (int second = 0; second < 200; ++second)
        w.tickCountdown();
    QCOMPARE(w.game().state().lives, std::int16_t(2));
    QVERIFY(byName(w, "Cmdtryagain")->isVisible());
    QVERIFY(!quit->isVisible());
    const Snapshot was = snapshot(w);
    QTest::qWait(300);
    QVERIFY(snapshot(w) == was);
    QCOMPARE(w.game().state().lives, std::int16_t(2));
    QCOMPARE(mirrorDifference(w), QString());
}

void WindowTest::countdownTimerFollowsTheGame()
{
    Frmvelmora& w = window();
    QVERIFY(!w.countdownRunning());
    keyClick(w, 'S');
    QElapsedTimer sinceStart;
    sinceStart.start();
    QVERIFY(w.countdownRunning());
    QCOMPARE(w.countdownTimer().interval(), 1000);
    QCOMPARE(w.countdownTimer().timerType(), Qt::PreciseTimer);
    // A move that leaves the countdown on must not restart the running second.
    // The bound follows the clock, so a slow machine on which a real second
    // has gone by meanwhile does not fail the test.
    QTest::qWait(300);
    clickAt(w, {Control::Cmdm, 0});
    QVERIFY(w.countdownRunning());
    const qint64 leftOfSecond = 1000 - sinceStart.elapsed() % 1000;
    QVERIFY2(w.countdownTimer().remainingTime() <= leftOfSecond + 50, "a move restarted Tmr2");
    keyClick(w, 'Q');
    QVERIFY(!w.countdownRunning());
    keyClick(w, 'T');
    QVERIFY(w.countdownRunning());
    QCOMPARE(static_cast<QLabel*>(byName(w, "Lbltime2"))->text(), QStringLiteral(" 150"));
    w.tickCountdown();
    QCOMPARE(static_cast<QLabel*>(byName(w, "Lbltime2"))->text(), QStringLiteral(" 149"));
    QVERIFY(solveOnScreen(w));
    QVERIFY(!w.countdownRunning());
    // A tick that was already due when the level was solved changes nothing.
    const Snapshot was = snapshot(w);
    const std::int16_t timeleft = w.game().state().timeleft;
    w.tickCountdown();
    QVERIFY(snapshot(w) == was);
    QCOMPARE(w.game().state().timeleft, timeleft);
}

void WindowTest::tabAndSpace()
{
    Frmvelmora& w = window();
    keyClick(w, 'S');
    auto tabRing = [&] {
        std::set<QString> seen;
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(w.windowHandle(), Qt::Key_Tab);
            if (QWidget* f = QApplication::focusWidget())
                seen.insert(f->objectName());
        }
        return seen;
    };
    const std::set<QString> playing = {"Cmdv0", "Cmds0", "Cmdm0", "Cmdv1", "Cmds1", "Cmdm1", "Cmdquit"};
    QCOMPARE(tabRing(), playing);

    // Space clicks the focused button: turn comb 0 forwards.
    while (QApplication::focusWidget() != byName(w, "Cmdm0"))
        QTest::keyClick(w.windowHandle(), Qt::Key_Tab);
    const SideTexts was = w.game().board().sides();
    QTest::keyClick(w.windowHandle(), Qt::Key_Space);
    for (int k = 0; k < 6; ++k)
        QCOMPARE(w.game().board().side(sideNumber(0, (k + 1) % 6)), was[sideNumber(0, k)]);

    // With a comb picked only the change-place buttons and Quit take focus.
    while (QApplication::focusWidget() != byName(w, "Cmds1"))
        QTest::keyClick(w.windowHandle(), Qt::Key_Tab);
    QTest::keyClick(w.windowHandle(), Qt::Key_Space);
    QVERIFY(byName(w, "Lblchange1")->isVisible());
    // The label's lowest pixel row lies under the buttons, which stay on top.
    QWidget* change = byName(w, "Cmds1");
    QCOMPARE(w.childAt(change->mapTo(&w, QPoint(change->width() / 2, 0))), change);
    const std::set<QString> picked = {"Cmds0", "Cmds1", "Cmdquit"};
    QCOMPARE(tabRing(), picked);
}

void WindowTest::focusMovesToTheOfferedButton()
{
    // Start has focus on the title screen. When an event hides the focused
    // button, focus goes to the first comb button of a level begun, or to
    // the game-flow button the event offers, so Space carries the game on
    // but never gives up a life.
    Frmvelmora& w = window();
    QCOMPARE(QApplication::focusWidget(), byName(w, "Cmdstart"));
    QTest::keyClick(w.windowHandle(), Qt::Key_Space);
    QCOMPARE(QApplication::focusWidget(), byName(w, "Cmdv0"));
    byName(w, "Cmdquit")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.windowHandle(), Qt::Key_Space);
    QCOMPARE(QApplication::focusWidget(), byName(w, "Cmdtryagain"));
    QTest::keyClick(w.windowHandle(), Qt::Key_Space);
    QCOMPARE(QApplication::focusWidget(), byName(w, "Cmdv0"));
    // The move that solves the level hides the clicked comb button: Next.
    QVERIFY(solveOnScreen(w));
    QCOMPARE(QApplication::focusWidget(), byName(w, "Cmdnext"));
    QTest::keyClick(w.windowHandle(), Qt::Key_Space);
    QCOMPARE(int(w.game().state().level), 2);
    QCOMPARE(QApplication::focusWidget(), byName(w, "Cmdv2"));
    // A move that hides nothing leaves focus where it is.
    clickAt(w, {Control::Cmdm, 2});
    QCOMPARE(QApplication::focusWidget(), byName(w, "Cmdm2"));
    // Game over: the last life given up offers New game, and Space on it
    // goes back to the title screen with Start focused.
    for (int life = 0; life < 3; ++life) {
        byName(w, "Cmdquit")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.windowHandle(), Qt::Key_Space);
        if (life < 2)
            QTest::keyClick(w.windowHandle(), Qt::Key_Space);
    }
    QCOMPARE(QApplication::focusWidget(), byName(w, "Cmdnew"));
    QTest::keyClick(w.windowHandle(), Qt::Key_Space);
    QCOMPARE(QApplication::focusWidget(), byName(w, "Cmdstart"));
    QCOMPARE(mirrorDifference(w), QString());
    // Space on and on turns combs and carries on from level to level, but
    // never gives up a life.
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(w.windowHandle(), Qt::Key_Space);
    QCOMPARE(int(w.game().state().lives), 3);
}

void WindowTest::heldKeysPressOnce()
{
    // The toolkit marks a held key's repeats; none of them clicks anything.
    Frmvelmora& w = window();
    auto key = [](Qt::Key code, Qt::KeyboardModifiers mods, const QString& text, bool press, bool repeat) {
        QTest::simulateEvent(QApplication::focusWidget(), press, code, mods, text, repeat);
    };
    // Space held on Start: one start, and the release on the comb button
    // that took focus turns nothing.
    key(Qt::Key_Space, {}, " ", true, false);
    for (int i = 0; i < 5; ++i) {
        key(Qt::Key_Space, {}, " ", false, true);
        key(Qt::Key_Space, {}, " ", true, true);
    }
    key(Qt::Key_Space, {}, " ", false, false);
    QCOMPARE(int(w.game().state().level), 1);
    const SideTexts sides = w.game().board().sides();
    // Alt+Q held: one life, however long.
    key(Qt::Key_Q, Qt::AltModifier, "q", true, false);
    for (int i = 0; i < 6; ++i)
        key(Qt::Key_Q, Qt::AltModifier, "q", true, true);
    key(Qt::Key_Q, Qt::AltModifier, "q", false, false);
    QCOMPARE(int(w.game().state().lives), 2);
    QVERIFY(byName(w, "Cmdtryagain")->isVisible());
    QVERIFY(w.game().board().sides() == sides);
    // Repeats alone, as when the key went down before this window had focus.
    key(Qt::Key_T, Qt::AltModifier, "t", true, true);
    QVERIFY(byName(w, "Cmdtryagain")->isVisible());
    // AltGr is Ctrl+Alt to the toolkit: it types a character, it presses no button.
    QTest::keyClick(w.windowHandle(), Qt::Key_T, Qt::AltModifier | Qt::ControlModifier);
    QVERIFY(byName(w, "Cmdtryagain")->isVisible());
    QTest::keyClick(w.windowHandle(), Qt::Key_T, Qt::AltModifier);
    QVERIFY(!byName(w, "Cmdtryagain")->isVisible());
}

void WindowTest::arrowsMoveByPlace()
{
    // At level 19, from every comb button: where the core's rule says.
    Frmvelmora& w = window();
    keyClick(w, 'S');
    for (int level = 1; level < kLevels; ++level) {
        QVERIFY(solveOnScreen(w));
        keyClick(w, 'N');
    }
    QCOMPARE(int(w.game().state().level), kLevels);
    const std::array<std::pair<Qt::Key, Arrow>, 4> arrows = {
        {{Qt::Key_Left, Arrow::Left}, {Qt::Key_Right, Arrow::Right}, {Qt::Key_Up, Arrow::Up}, {Qt::Key_Down, Arrow::Down}}};
    int moved = 0;
    for (int c = 0; c < kCombs; ++c) {
        for (Control b : {Control::Cmdv, Control::Cmds, Control::Cmdm}) {
            for (const auto& [code, arrow] : arrows) {
                w.widget({b, c})->setFocus(Qt::TabFocusReason);
                QTest::keyClick(w.windowHandle(), code);
                const auto target = arrowTarget(w.game(), {b, c}, arrow);
                QCOMPARE(QApplication::focusWidget(), w.widget(target.value_or(ControlId{b, c})));
                moved += target.has_value();
            }
        }
    }
    // Rows of 7, 6 and 7: 17 moves Left, 17 Right, 13 Up and 13 Down, on each of 3 buttons.
    QCOMPARE(moved, 3 * (17 + 17 + 13 + 13));
    QCOMPARE(int(w.game().state().level), kLevels);
}

namespace {

// What the focused button gives a screen reader after each event: on a
// focus move its name and description, otherwise its description when that
// changed. The offscreen platform has no accessibility bridge, so the
// toolkit's own events are not seen here; tests/a11y hears them for real.
struct Listener : QObject {
    QWidget* window = nullptr;
    int focusMoves = 0;
    QString last;
    QStringList take()
    {
        QWidget* f = QApplication::focusWidget();
        const QString description = f ? f->accessibleDescription() : QString();
        QStringList out;
        if (focusMoves)
            out << f->accessibleName() + " | " + description;
        else if (description != last)
            out << description;
        last = description;
        focusMoves = 0;
        return out;
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        focusMoves += e->type() == QEvent::FocusIn && o->isWidgetType() && o->parent() == window;
        return false;
    }
};

QString qs(const std::string& text) { return QString::fromStdString(text); }

} // namespace

void WindowTest::oneFocusMoveAndAnnouncements()
{
    // Every event that hides the focused button moves focus once, and what
    // each event says is heard once: with the name of the button taking
    // focus, or as one new description of the focused one. Ticks say only
    // the time left, at 60, 30 and 10 seconds.
    Frmvelmora& w = window();
    Listener ear;
    ear.window = &w;
    qApp->installEventFilter(&ear);
    auto space = [&] { QTest::keyClick(w.windowHandle(), Qt::Key_Space); };
    auto tab = [&] { QTest::keyClick(w.windowHandle(), Qt::Key_Tab); };
    auto sides = [&](ControlId id) { return qs(focusDescription(w.game(), std::nullopt, id)); };

    space();
    QCOMPARE(ear.focusMoves, 1);
    QCOMPARE(ear.take(), QStringList{"Turn comb 4 backwards, anticlockwise | Level 1, 2 combs in play, 200 seconds. "
                                     + sides({Control::Cmdv, 0})});
    // The level's first ticks say nothing, the description included.
    for (int i = 0; i < 3; ++i)
        w.tickCountdown();
    QCOMPARE(ear.take(), QStringList());
    // A turn says so and gives the sides (the next would solve the level).
    space();
    ear.take();
    QCOMPARE(QApplication::focusWidget()->accessibleDescription(), "Turned backwards. " + sides({Control::Cmdv, 0}));
    // Within a comb only the name; to another comb its sides.
    tab();
    QCOMPARE(ear.take(), QStringList{"Change place of comb 4 | "});
    tab();
    QCOMPARE(ear.take(), QStringList{"Turn comb 4 forwards, clockwise | "});
    tab();
    QCOMPARE(ear.take(), QStringList{"Turn comb 5 backwards, anticlockwise | " + sides({Control::Cmdv, 1})});
    // The status key, said on the focused button.
    QTest::keyClick(w.windowHandle(), Qt::Key_F2);
    QCOMPARE(ear.take(), QStringList{qs(statusSentence(w.game()))});
    QVERIFY(statusSentence(w.game()).starts_with("Level 1, 197 seconds left, 3 lives, score 0, "));
    // A pick and its end, each heard once.
    QTest::keyClick(w.windowHandle(), Qt::Key_Backtab);
    QTest::keyClick(w.windowHandle(), Qt::Key_Backtab);
    ear.take();
    space();
    QCOMPARE(ear.take(), QStringList{"Comb 4 picked to change place."});
    space();
    QCOMPARE(ear.take(), QStringList{"Comb 4 no longer picked."});
    // The time left at the three marks, once each, and nothing between.
    QStringList ticks;
    while (w.game().state().timeleft > 1) {
        w.tickCountdown();
        ticks << ear.take();
    }
    QCOMPARE(ticks, (QStringList{"60 seconds left.", "30 seconds left.", "10 seconds left."}));
    w.tickCountdown();
    QCOMPARE(ear.focusMoves, 1);
    QCOMPARE(ear.take(), QStringList{"Try again | Time is up. Life lost, 2 lives left."});
    // Try again: the level's sentence on the comb button taking focus.
    space();
    QCOMPARE(ear.take(), QStringList{"Turn comb 4 backwards, anticlockwise | Level 1, 2 combs in play, 150 seconds. "
                                     + sides({Control::Cmdv, 0})});
    // A time warning waits while the last words are still being said.
    while (w.game().state().timeleft > 61)
        w.tickCountdown();
    ear.take();
    QTest::keyClick(w.windowHandle(), Qt::Key_F2);
    QCOMPARE(ear.take(), QStringList{qs(statusSentence(w.game()))});
    w.tickCountdown();
    QCOMPARE(ear.take(), QStringList());
    QStringList later;
    for (int i = 0; i < 10; ++i) {
        w.tickCountdown();
        later << ear.take();
    }
    QCOMPARE(later.size(), 1);
    QVERIFY2(later[0].endsWith(" seconds left.") && !later[0].startsWith("60 "), qPrintable(later[0]));
    qApp->removeEventFilter(&ear);
}

void WindowTest::focusMovesOnNoTick()
{
    // With focus away from the buttons, a tick leaves it there.
    Frmvelmora& w = window();
    QTest::keyClick(w.windowHandle(), Qt::Key_Space);
    w.setFocus(Qt::MouseFocusReason);
    QCOMPARE(QApplication::focusWidget(), &w);
    for (int i = 0; i < 3; ++i)
        w.tickCountdown();
    QCOMPARE(QApplication::focusWidget(), &w);
}

void WindowTest::pickedAndReadingOrder()
{
    Frmvelmora& w = window();
    keyClick(w, 'S');
    auto checked = [&](int comb) {
        return QAccessible::queryAccessibleInterface(w.widget({Control::Cmds, comb}))->state().checked;
    };
    clickAt(w, {Control::Cmds, 1});
    QVERIFY(checked(1));
    QVERIFY(!checked(0));
    clickAt(w, {Control::Cmds, 1});
    QVERIFY(!checked(1));
    clickAt(w, {Control::Cmds, 0});
    clickAt(w, {Control::Cmds, 1}); // the exchange ends the pick
    QVERIFY(!checked(0) && !checked(1));
    // So do Quit and the clock running out.
    clickAt(w, {Control::Cmds, 0});
    QVERIFY(checked(0));
    keyClick(w, 'Q');
    QVERIFY(!checked(0));
    keyClick(w, 'T');
    clickAt(w, {Control::Cmds, 0});
    QVERIFY(checked(0));
    while (w.game().controls().shown({Control::Cmdquit}))
        w.tickCountdown();
    QVERIFY(!checked(0));
    keyClick(w, 'T');
    QVERIFY(!checked(0));

    // The tree lists the widgets in the core's reading order, whatever
    // their stacking.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&w);
    std::vector<ControlId> listed;
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface* child = face->child(i);
        QCOMPARE(face->indexOfChild(child), i);
        listed.push_back(controlAt(slotOfName(child->object()->objectName())));
    }
    std::vector<ControlId> expected;
    for (ControlId id : readingOrder())
        if (w.madeWidget(id))
            expected.push_back(id);
    QVERIFY(listed == expected);
    QCOMPARE(int(listed.size()), int(w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size()));
}

void WindowTest::accessibleNamesAndTooltips_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tip");

    QTest::newRow("Cmdstart") << "Cmdstart" << "Start" << "";
    QTest::newRow("Cmdquit") << "Cmdquit" << "Quit (this life)" << "";
    QTest::newRow("Cmdnext") << "Cmdnext" << "Next level" << "";
    QTest::newRow("Cmdnew") << "Cmdnew" << "New game" << "";
    QTest::newRow("Lblohje3") << "Lblohje3" << "Turn backwards" << "";
}

void WindowTest::accessibleNamesAndTooltips()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, tip);
    QWidget* widget = byName(window(), control);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(face);
    QCOMPARE(face->text(QAccessible::Name), name);
    QCOMPARE(widget->toolTip(), tip);
}

void WindowTest::combNamesFollowTheScreen()
{
    // Combs are counted 1..20 as the board reads: by rows from the top, each
    // row from the left, wherever their anchors put them on screen.
    std::vector<std::pair<QPoint, int>> places;
    for (int c = 0; c < kCombs; ++c) {
        const QRect r = window().widget({Control::Cmds, c})->geometry();
        places.push_back({r.topLeft(), c});
    }
    std::sort(places.begin(), places.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first.y(), a.first.x()) < std::pair(b.first.y(), b.first.x());
    });
    const std::array<std::pair<Control, const char*>, 3> words = {{
        {Control::Cmdv, "Turn comb %1 backwards, anticlockwise|Turn backwards"},
        {Control::Cmds, "Change place of comb %1|Change place"},
        {Control::Cmdm, "Turn comb %1 forwards, clockwise|Turn forwards"},
    }};
    for (std::size_t rank = 0; rank < places.size(); ++rank) {
        for (const auto& [control, pattern] : words) {
            QWidget* w = window().widget({control, places[rank].second});
            const QStringList expected = QString::fromLatin1(pattern).arg(rank + 1).split('|');
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
            QVERIFY(face);
            QCOMPARE(face->text(QAccessible::Name), expected[0]);
            QCOMPARE(w->toolTip(), expected[1]);
        }
    }
}

void WindowTest::outlinePixels_data()
{
    QTest::addColumn<int>("level");     // 0: the title screen
    QTest::addColumn<int>("lastShown"); // segments 0..lastShown yellow, the rest black

    QTest::newRow("title screen") << 0 << 78;
    QTest::newRow("level 1") << 1 << 10;
    QTest::newRow("level 2") << 2 << 15;
    QTest::newRow("level 19") << 19 << 78;
}

void WindowTest::outlinePixels()
{
    QFETCH(int, level);
    QFETCH(int, lastShown);
    Frmvelmora& w = window();
    if (level >= 1)
        clickAt(w, {Control::Cmdstart});
    for (int round = 1; round < level; ++round) {
        QCOMPARE(int(w.game().state().level), round);
        QVERIFY(solveOnScreen(w));
        clickAt(w, {Control::Cmdnext});
    }
    QCOMPARE(int(w.game().state().level), level);
    QCOMPARE(mirrorDifference(w), QString());

    // What the window paints now, and what it last put on the screen: the
    // second shows whether the changed segments were repainted.
    QTest::qWait(20);
    const QImage painted = w.grab().toImage();
    const QImage onScreen = w.screen()->grabWindow(w.winId()).toImage();
    for (const QImage& image : {painted, onScreen}) {
        for (int i = 0; i < static_cast<int>(layout::kOutline.size()); ++i) {
            const Colour want = i <= lastShown ? Colour::Yellow : Colour::Black;
            const int taken = checkSegment(w, image, layout::kOutline[i].line, want);
            QVERIFY2(taken != -1, qPrintable(QStringLiteral("segment %1").arg(i)));
            QVERIFY2(taken > 0, qPrintable(QStringLiteral("segment %1 is covered everywhere").arg(i)));
        }
        for (const layout::Segment& s : layout::kLogo)
            QVERIFY(checkSegment(w, image, s, Colour::Yellow) > 0);
    }
}

void WindowTest::captionsFit()
{
    // Each caption the control can show, the widest of each kind included.
    std::vector<std::pair<QString, QString>> cases;
    for (int slot = 0; slot < kControlCount; ++slot) {
        const ControlId id = controlAt(slot);
        if (design(id.control).kind != ControlKind::Line)
            cases.emplace_back(QString::fromStdString(velmora::objectName(id)), QString::fromStdString(std::string(design(id.control).caption)));
    }
    for (const char* value : {" 3800", " -1"}) {
        cases.emplace_back("Lblscore2", value);
        cases.emplace_back("Lblhiscore2", value);
    }
    cases.emplace_back("Lbllevel2", " 19");
    cases.emplace_back("Lbltime2", " 200");
    const QString marks = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    for (QChar mark : marks)
        for (int c : {0, 19})
            cases.emplace_back(QStringLiteral("Lblnumb%1").arg(6 * c + 2), mark);

    for (const auto& [name, caption] : cases) {
        QWidget* widget = byName(window(), name);
        QVERIFY2(widget, qPrintable(name));
        const QFontMetrics metrics(widget->font());
        const QString shown = QString(caption).remove(QLatin1Char('&'));
        const int textWidth = std::max(metrics.horizontalAdvance(shown), metrics.boundingRect(shown).width());
        QRect room = widget->contentsRect();
        if (auto* label = qobject_cast<QLabel*>(widget))
            room.adjust(std::max(label->indent(), 0) + label->margin(), label->margin(), -label->margin(),
                        -label->margin());
        else
            room.adjust(1, 1, -1, -1); // the button's border
        QVERIFY2(textWidth <= room.width(),
                 qPrintable(QStringLiteral("%1 \"%2\": %3 > %4").arg(name, caption).arg(textWidth).arg(room.width())));
        QVERIFY2(metrics.height() <= room.height(),
                 qPrintable(QStringLiteral("%1: height %2 > %3").arg(name).arg(metrics.height()).arg(room.height())));
    }
}

VELMORA_WINDOW_TEST_MAIN(WindowTest)

#include "window_test.moc"
