// The real window under test, driven only as a player drives it: mouse
// clicks on the window at a place, access keys and other keys, and the
// countdown's own timer path. After every event, real countdown ticks
// included, the referee checks the game and the widgets are compared with
// the model. The clock is moved by hand, so a board depends only on the
// stirring ticks the test lets pass.
#pragma once

#include "common/clock.h"
#include "common/referee.h"
#include "ui/frmvelmora.h"

#include <QPoint>
#include <QString>

#include <memory>
#include <vector>

namespace velmora::play {

class WatchedWindow {
public:
    WatchedWindow();
    ~WatchedWindow();

    // Shows the window and waits until it is exposed and active; "" or why not.
    QString open();

    ui::Frmvelmora& window() { return *m_window; }
    const Game& game() const { return m_window->game(); }
    testsupport::ManualClock& clock() { return m_clock; }
    const testsupport::Referee& referee() const { return m_referee; }

    // ---- events; each returns "" or the first problem seen after it
    QString click(ControlId id);      // the mouse at the middle of the control's place
    QString clickAt(QPoint position); // the mouse anywhere in the client area
    QString altKey(char letter);      // Alt with a capital letter
    QString key(Qt::Key key);         // a plain key: Tab, Space
    QString tick();                   // one tick of Tmr2 by the window's own path
    // The clock moves on; the stirring catches up at the next event.
    void wait(std::chrono::nanoseconds time) { m_clock.advance(time); }

    // The checks alone, as after an event.
    QString check();

    // Ticks of the real Tmr2 that fired during the events, each checked too.
    int realTicks() const { return m_realTicks; }

    // What the player reads: a label's or button's text on screen, and whether it is on view.
    QString text(ControlId id) const;
    bool visible(ControlId id) const;
    SideTexts sidesOnScreen() const;
    QPoint centreOf(ControlId id) const;

    // Solves the level on screen with the solver's clicks, by mouse; stops
    // when the level is solved (marks repeat, so that can come early).
    QString solveByMouse();

private:
    QString afterEvent();

    testsupport::ManualClock m_clock;
    std::unique_ptr<ui::Frmvelmora> m_window;
    testsupport::Referee m_referee;
    QString m_eventProblem; // the first problem seen right after a click or a real tick
    int m_realTicks = 0;
};

} // namespace velmora::play
