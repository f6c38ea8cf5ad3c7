// Random play: long random runs of events against the core (clicks on any
// control at all, countdown and stirring ticks, moves of the clock) and
// against the real window (clicks anywhere in the client area, access keys,
// Tab and Space, countdown ticks), with bursts of the solver's clicks mixed
// in so that runs reach the later levels. The referee checks every event.
// Each part stops at its event count or its time bound, whichever comes
// first, and prints what it sent. VELMORA_RANDOM_SEED repeats a run;
// VELMORA_RANDOM_CORE_EVENTS, VELMORA_RANDOM_WINDOW_EVENTS and
// VELMORA_RANDOM_SECONDS change the bounds.
#include "watchedwindow.h"

#include "common/windowtestmain.h"
#include "common/clock.h"
#include "common/gametestaccess.h"
#include "common/referee.h"
#include "common/solver.h"

#include <QKeySequence>
#include <QTest>

#include <array>
#include <chrono>
#include <random>
#include <vector>

using namespace velmora;
using namespace velmora::testsupport;
using namespace std::chrono_literals;
using velmora::play::WatchedWindow;

namespace {

// An unset variable or text that is not a whole number gives the fallback. Zero and negative
// numbers parse, so they are passed on as they are.
long envLong(const char* name, long fallback)
{
    bool ok = false;
    const long value = qEnvironmentVariable(name).toLong(&ok);
    return ok ? value : fallback;
}

// One event as sent, kept for the report of a failure.
struct Sent {
    // The kind decides what a and b hold: a slot number for 'c', raw kind and index for 'x', a
    // point for 'p', microseconds for 'w', a character or Qt key code for 'k' and 'K'. The ticks
    // leave both at 0. A new kind needs its own case in describe(), or the report shows it as "?".
    char kind;     // see describe()
    int a = 0;
    int b = 0;
};

QString describe(const Sent& e)
{
    switch (e.kind) {
    case 'c': return QStringLiteral("click %1").arg(QString::fromStdString(objectName(controlAt(e.a))));
    case 'x': return QStringLiteral("click on control kind %1 index %2").arg(e.a).arg(e.b);
    case 't': return QStringLiteral("countdown tick");
    case 's': return QStringLiteral("stirring tick");
    case 'u': return QStringLiteral("stirring catch-up");
    case 'w': return QStringLiteral("clock +%1 us").arg(e.a);
    case 'p': return QStringLiteral("mouse at (%1, %2)").arg(e.a).arg(e.b);
    case 'k': return QStringLiteral("Alt+%1").arg(QChar(e.a));
    case 'K': return QStringLiteral("key %1").arg(QKeySequence(e.a).toString());
    default: return QStringLiteral("?");
    }
}

// The last events before a failure, oldest first.
class History {
public:
    // A ring of 40 entries: m_next counts all events ever added, and its remainder by the array
    // size is the slot to overwrite. It must never be wrapped itself, because text() takes the
    // event numbers from it.
    void add(Sent e)
    {
        m_events[m_next % m_events.size()] = e;
        ++m_next;
    }
    QString text() const
    {
        QString out;
        // Until the ring is full the list starts at event 0. After 45 events first is 5, so
        // indices 5 to 44 are read from slots 5 to 39 and then 0 to 4, and printed as events 6 to
        // 45. These numbers agree with `sent` in the warnings, since both grow by one per event.
        const std::size_t first = m_next > m_events.size() ? m_next - m_events.size() : 0;
        for (std::size_t i = first; i < m_next; ++i)
            out += QStringLiteral("\n  %1: %2").arg(i + 1).arg(describe(m_events[i % m_events.size()]));
        return out;
    }

private:
    std::array<Sent, 40> m_events{};
    std::size_t m_next = 0;
};

// What one part did, for its own report and for the closing line. highestLevel is kept up during
// the run; the rest is filled in after the loop, so a part that returns early leaves zeros.
struct Tally {
    long events = 0;
    double seconds = 0;
    long gamesCompleted = 0;
    long gamesLost = 0;
    long levelsSolved = 0;
    long setUps = 0;
    long highestLevel = 0;
};

using Clock = std::chrono::steady_clock;

// Measured on the steady clock, so that a change of the system time cannot shorten or stretch a
// run.
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Shown and enabled buttons: the ones a player can really press.
std::vector<ControlId> pressable(const Game& game)
{
    // The order follows the design table, which keeps a seeded pick repeatable: the same game
    // state and the same draw give the same button.
    std::vector<ControlId> out;
    for (const ControlDesign& d : kControlDesign) {
        if (d.kind != ControlKind::Button)
            continue;
        for (int i = 0; i < d.count; ++i)
            if (game.controls().shown({d.control, i}) && game.controls().enabled({d.control, i}))
                out.push_back({d.control, i});
    }
    return out;
}

// A player's pick among them; Quit is pressed seldom, so runs get far.
ControlId playerPick(const Game& game, std::mt19937_64& random)
{
    const std::vector<ControlId> ids = pressable(game);
    ControlId id = ids[random() % ids.size()];
    // A drawn Quit stands one time in 20; otherwise the draw is repeated until it is something
    // else. With Quit among five buttons that makes 1/5 x 1/20, or one pick in 100. The size test
    // is needed because with Quit alone the inner loop would never end.
    if (id.control == Control::Cmdquit && ids.size() > 1 && random() % 20 != 0)
        while (id.control == Control::Cmdquit)
            id = ids[random() % ids.size()];
    return id;
}

// The solver's clicks from the board as it is, after dropping a pending pick.
std::vector<ControlId> solverClicks(const Game& game, const SideTexts& sides)
{
    std::vector<ControlId> clicks;
    // A second click on the picked comb's own place takes the pick back. Left pending, it would
    // turn the solver's first change-place click into an exchange. Picking and unpicking leave the
    // sides alone, so a solution worked out from `sides` still holds after this click.
    if (game.state().changemode == 1)
        clicks.push_back({Control::Cmds, game.state().changefrom});
    // Without a solution the list holds at most the click that drops the pick, and may be empty;
    // callers must cope with both.
    if (auto solution = solvingClicks(sides, game.state().level))
        clicks.insert(clicks.end(), solution->begin(), solution->end());
    return clicks;
}

// Quit on view stands for a level under way. The bursts of solver clicks test it before every
// click, so they end as soon as the level does.
bool playing(const Game& game)
{
    return game.controls().shown({Control::Cmdquit});
}

} // namespace

// Qt Test runs the slots in the order declared, so core() comes before window() and the closing
// line after both. The parts share the seed, the bounds in seconds and the failure count, but each
// has its own game and referee.
class RandomPlayTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void core();
    void window();

private:
    std::uint64_t m_seed = 0;
    // Holds for each part by itself, as both take their own start time: with 25, the two together
    // may run for about 50 seconds.
    double m_secondsBound = 25;
    Tally m_core;
    Tally m_window;
    // Runs on over both parts without a reset, so the closing line reports the sum.
    long m_failures = 0;
};

void RandomPlayTest::initTestCase()
{
    m_seed = static_cast<std::uint64_t>(envLong("VELMORA_RANDOM_SEED", static_cast<long>(std::random_device{}())));
    m_secondsBound = static_cast<double>(envLong("VELMORA_RANDOM_SECONDS", 25));
    qInfo("seed %llu (VELMORA_RANDOM_SEED=%llu repeats this run)", qulonglong(m_seed), qulonglong(m_seed));
}

void RandomPlayTest::cleanupTestCase()
{
    const long completed = m_core.gamesCompleted + m_window.gamesCompleted;
    const long solved = m_core.levelsSolved + m_window.levelsSolved;
    qInfo("random play: %ld core events, %ld window events, %ld games completed, %ld levels solved, "
          "%ld invariant failures",
          m_core.events, m_window.events, completed, solved, m_failures);
}

void RandomPlayTest::core()
{
    const long bound = envLong("VELMORA_RANDOM_CORE_EVENTS", 1000000);
    std::mt19937_64 random(m_seed);
    ManualClock clock;
    // The game reads its time from the manual clock, which moves only in the clock branch below.
    // Time thus comes from the seed and not from how fast the machine is.
    Game game(clock.clock());
    Referee referee(game);
    History history;
    const Clock::time_point start = Clock::now();
    long sent = 0;

    // To be called after the event has been applied to the game. The event goes into the history
    // before the check, so the one that broke a rule is the last in the report. False tells the
    // loops to stop at once.
    auto checked = [&](Sent e) {
        history.add(e);
        ++sent;
        const std::string problem = referee.check(game);
        if (problem.empty())
            return true;
        ++m_failures;
        qWarning("core event %ld broke a rule: %s\nlast events:%s", sent, problem.c_str(), qPrintable(history.text()));
        return false;
    };
    auto send = [&](ControlId id) {
        game.click(id);
        return checked({'c', slotOf(id)});
    };

    // The real clock is read only when `sent` is a multiple of 1024 here, which keeps a million
    // cheap events from paying for a clock read each. Bursts are not cut short by either bound: a
    // countdown burst begun at event 999999 may end at 1000248.
    while (sent < bound && ((sent & 1023) != 0 || secondsSince(start) < m_secondsBound)) {
        // One draw in 1000 shares out the events: 45% any control, 25% a player's pick, 10%
        // countdown, 8% stirring, 2% catch-up, 8% clock, 1.6% solver and 0.4% countdown bursts.
        // The limits add up, so moving one changes the share of both its neighbours.
        const int roll = int(random() % 1000);
        bool ok = true;
        if (roll < 450) {
            // Any control at all, shown or not, enabled or not: mostly one
            // of the 336, now and then any kind with any index, one that
            // does not exist included.
            ControlId id = controlAt(int(random() % kControlCount));
            if (random() % 5 == 0) {
                // Two kinds past the end of the table can come up, and the index runs from -1 to
                // count. With a count of 3 that is -1 to 3, of which 0 to 2 exist.
                const int kind = int(random() % (kControlDesign.size() + 2));
                const int count = kind < int(kControlDesign.size()) ? kControlDesign[kind].count : 1;
                id = {static_cast<Control>(kind), int(random() % (count + 2)) - 1};
            }
            game.click(id);
            // Only a valid id has a slot to record; any other is kept as raw kind and index.
            ok = isValid(id) ? checked({'c', slotOf(id)}) : checked({'x', int(id.control), id.index});
        } else if (roll < 700) {
            ok = send(playerPick(game, random));
        } else if (roll < 800) {
            game.tickCountdown();
            ok = checked({'t'});
        } else if (roll < 880) {
            GameTestAccess::tickStirring(game);
            ok = checked({'s'});
        } else if (roll < 900) {
            game.catchUpStirring();
            ok = checked({'u'});
        } else if (roll < 980) {
            // Mostly short waits, now and then a long one that the stirring
            // catches up in one jump.
            const long us = random() % 100 == 0 ? long(random() % 3600000000ULL) : long(random() % 50000);
            clock.advance(std::chrono::microseconds(us));
            ok = checked({'w', int(us)});
        } else if (roll < 996) {
            // The solver's clicks, sometimes broken off half way.
            if (playing(game)) {
                const std::vector<ControlId> clicks = solverClicks(game, game.board().sides());
                // Half the bursts run to the end, the others stop after 0 to all clicks. The + 1
                // lets the full length come up and keeps the divisor from being zero for an empty
                // list.
                const std::size_t stop = random() % 2 ? clicks.size() : random() % (clicks.size() + 1);
                for (std::size_t i = 0; ok && i < stop && playing(game); ++i)
                    ok = send(clicks[i]);
            }
        } else {
            // Up to 249 ticks, more than the 200 seconds a level starts with, so a burst can run
            // past a time-out; the ticks after it are checked as well.
            for (int t = int(random() % 250); ok && t > 0; --t) {
                game.tickCountdown();
                ok = checked({'t'});
            }
        }
        if (!ok)
            break;
        m_core.highestLevel = std::max<long>(m_core.highestLevel, game.state().level);
    }

    m_core.events = sent;
    m_core.seconds = secondsSince(start);
    m_core.gamesCompleted = referee.gamesCompleted();
    m_core.gamesLost = referee.gamesLost();
    m_core.levelsSolved = referee.levelsSolved();
    m_core.setUps = referee.setUps();
    qInfo("core: %ld events in %.1f s (bound %ld events or %.0f s): %ld set-ups, %ld levels solved, "
          "%ld games completed, %ld lost, highest level %ld",
          m_core.events, m_core.seconds, bound, m_secondsBound, m_core.setUps, m_core.levelsSolved,
          m_core.gamesCompleted, m_core.gamesLost, m_core.highestLevel);
    // QCOMPARE leaves the function when it fails, so the tally is filled and printed first.
    QCOMPARE(m_failures, 0L);
    // Guards against a run that broke no rule merely because it got nowhere. Very small bounds can
    // fail here too.
    QVERIFY(m_core.levelsSolved > 0);
}

void RandomPlayTest::window()
{
    const long bound = envLong("VELMORA_RANDOM_WINDOW_EVENTS", 10000);
    // Mixed with a constant so that the window does not get the draws of core(), while the one
    // printed seed still fixes both.
    std::mt19937_64 random(m_seed ^ 0x9e3779b97f4a7c15ULL);
    WatchedWindow w;
    const QString opened = w.open();
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    const QSize area = w.window().size();
    History history;
    const Clock::time_point start = Clock::now();
    long sent = 0;

    auto checked = [&](Sent e, const QString& problem) {
        history.add(e);
        ++sent;
        if (problem.isEmpty())
            return true;
        ++m_failures;
        qWarning("window event %ld broke a rule: %s\nlast events:%s", sent, qPrintable(problem),
                 qPrintable(history.text()));
        return false;
    };
    auto clickOn = [&](ControlId id) {
        // Recorded as a point, since the window gets a mouse click at a place and not a control
        // id.
        const QPoint p = w.centreOf(id);
        return checked({'p', p.x(), p.y()}, w.click(id));
    };

    while (sent < bound && secondsSince(start) < m_secondsBound) {
        const int roll = int(random() % 1000);
        bool ok = true;
        if (roll < 350) {
            const QPoint p(int(random() % area.width()), int(random() % area.height()));
            ok = checked({'p', p.x(), p.y()}, w.clickAt(p));
        } else if (roll < 550) {
            ok = clickOn(playerPick(w.game(), random));
        } else if (roll < 650) {
            // N serves both the next level and a new game, S starts and T tries again. Q comes up
            // once in ten, so that few lives are thrown away.
            const char letter = random() % 10 == 0 ? 'Q' : "STN"[random() % 3];
            ok = checked({'k', letter}, w.altKey(letter));
        } else if (roll < 700) {
            // Tab moves the focus and Space presses the focused button, so these two branches
            // together reach buttons without mouse or access key.
            ok = checked({'K', Qt::Key_Tab}, w.key(Qt::Key_Tab));
        } else if (roll < 740) {
            ok = checked({'K', Qt::Key_Space}, w.key(Qt::Key_Space));
        } else if (roll < 760) {
            const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Enter, Qt::Key_Backtab};
            const Qt::Key key = keys[random() % 4];
            ok = checked({'K', key}, w.key(key));
        } else if (roll < 840) {
            ok = checked({'t'}, w.tick());
        } else if (roll < 900) {
            const long us = long(random() % 50000);
            w.wait(std::chrono::microseconds(us));
            // Waiting hands back no verdict here, unlike the clicks, keys and ticks, so the check
            // is asked for separately.
            ok = checked({'w', int(us)}, w.check());
        } else if (roll < 950) {
            // Alt with a letter no button has.
            ok = checked({'k', 'X'}, w.altKey('X'));
        } else if (roll < 995) {
            if (playing(w.game())) {
                // From the side texts on screen, as a player reads them.
                const std::vector<ControlId> clicks = solverClicks(w.game(), w.sidesOnScreen());
                const std::size_t stop = random() % 2 ? clicks.size() : random() % (clicks.size() + 1);
                // Besides the clicks themselves, a real tick of the window's timer may end the
                // level in mid-burst, which makes the test before each click necessary.
                for (std::size_t i = 0; ok && i < stop && playing(w.game()); ++i)
                    ok = clickOn(clicks[i]);
            }
        } else {
            for (int t = int(random() % 250); ok && t > 0; --t)
                ok = checked({'t'}, w.tick());
        }
        if (!ok)
            break;
        m_window.highestLevel = std::max<long>(m_window.highestLevel, w.game().state().level);
    }

    m_window.events = sent;
    m_window.seconds = secondsSince(start);
    m_window.gamesCompleted = w.referee().gamesCompleted();
    m_window.gamesLost = w.referee().gamesLost();
    m_window.levelsSolved = w.referee().levelsSolved();
    m_window.setUps = w.referee().setUps();
    qInfo("window: %ld events in %.1f s (bound %ld events or %.0f s), %d real Tmr2 ticks: %ld set-ups, "
          "%ld levels solved, %ld games completed, %ld lost, highest level %ld",
          m_window.events, m_window.seconds, bound, m_secondsBound, w.realTicks(), m_window.setUps,
          m_window.levelsSolved, m_window.gamesCompleted, m_window.gamesLost, m_window.highestLevel);
    QCOMPARE(m_failures, 0L);
    QVERIFY(m_window.levelsSolved > 0);
}

VELMORA_WINDOW_TEST_MAIN(RandomPlayTest)

#include "random_test.moc"
