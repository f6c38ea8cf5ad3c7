// Driving the window through the toolkit's own input path and checking it.
#include "watchedwindow.h"

#include "common/solver.h"
#include "common/windowcheck.h"

#include <QAbstractButton>
#include <QTest>

namespace velmora::play {

WatchedWindow::WatchedWindow()
    : m_window(std::make_unique<ui::Frmvelmora>(m_clock.clock())), m_referee(m_window->game())
{
    // One toolkit call (a mouse click, a key) can deliver a real Tmr2 tick as
    // well as the click, so the referee also looks right after each click and
    // each tick: these slots are connected after the window's own, so they
    // run once the window has handled the event.
    auto watch = [this](const char* what) {
        const QString problem = afterEvent();
        if (m_eventProblem.isEmpty() && !problem.isEmpty())
            m_eventProblem = QString::fromLatin1(what) + problem;
    };
    QObject::connect(&m_window->countdownTimer(), &QTimer::timeout, m_window.get(), [this, watch] {
        ++m_realTicks;
        watch("after a tick of the real Tmr2: ");
    });
    for (int slot = 0; slot < kControlCount; ++slot)
        if (auto* button = qobject_cast<QAbstractButton*>(m_window->widget(controlAt(slot))))
            QObject::connect(button, &QAbstractButton::clicked, m_window.get(), [watch] { watch(""); });
}

WatchedWindow::~WatchedWindow() = default;

QString WatchedWindow::open()
{
    // Every widget of the window is one of the controls, so comparing the
    // controls' widgets with the model covers everything on view.
    int known = 0;
    for (int slot = 0; slot < kControlCount; ++slot)
        known += m_window->widget(controlAt(slot)) != nullptr;
    if (m_window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size() != known)
        return QStringLiteral("the window has widgets that are not controls");
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return QStringLiteral("the window was not exposed");
    m_window->activateWindow();
    if (!QTest::qWaitForWindowActive(m_window.get()))
        return QStringLiteral("the window did not become active");
    return check();
}

QPoint WatchedWindow::centreOf(ControlId id) const
{
    QWidget* w = m_window->widget(id);
    return w->mapTo(m_window.get(), w->rect().center());
}

QString WatchedWindow::click(ControlId id)
{
    return clickAt(centreOf(id));
}

QString WatchedWindow::clickAt(QPoint position)
{
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, position);
    return afterEvent();
}

QString WatchedWindow::altKey(char letter)
{
    QTest::keyClick(m_window->windowHandle(), static_cast<Qt::Key>(Qt::Key_A + (letter - 'A')), Qt::AltModifier);
    return afterEvent();
}

QString WatchedWindow::key(Qt::Key key)
{
    QTest::keyClick(m_window->windowHandle(), key);
    return afterEvent();
}

QString WatchedWindow::tick()
{
    m_window->tickCountdown();
    return afterEvent();
}

QString WatchedWindow::afterEvent()
{
    if (!m_eventProblem.isEmpty())
        return m_eventProblem;
    return check();
}

QString WatchedWindow::check()
{
    const std::string problem = m_referee.check(m_window->game());
    if (!problem.empty())
        return QString::fromStdString(problem);
    return testsupport::mirrorDifference(*m_window);
}

QString WatchedWindow::text(ControlId id) const
{
    return testsupport::textOnScreen(*m_window, id);
}

bool WatchedWindow::visible(ControlId id) const
{
    return m_window->widget(id)->isVisible();
}

SideTexts WatchedWindow::sidesOnScreen() const
{
    return testsupport::sidesOnScreen(*m_window);
}

QString WatchedWindow::solveByMouse()
{
    const int level = game().state().level;
    const auto clicks = testsupport::solvingClicks(sidesOnScreen(), level);
    if (!clicks)
        return QStringLiteral("the solver found no solution at level %1").arg(level);
    for (const ControlId& id : *clicks) {
        if (!visible({Control::Cmdquit}))
            break;
        if (QString problem = click(id); !problem.isEmpty())
            return problem;
    }
    if (visible({Control::Cmdquit}))
        return QStringLiteral("level %1 is not solved after the solver's clicks").arg(level);
    return {};
}

} // namespace velmora::play
