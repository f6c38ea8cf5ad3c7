// The desktop window played through the steps the page test gives the page,
// with real mouse presses and keys, grabbed into a PNG at each "shot". The
// clock stands still at the reading the page test gives the page, and the
// levels are solved by the test solver, so window and page show the same
// boards. The scale is the toolkit's (QT_SCALE_FACTOR).
// Usage: velmora_windowshot OUTDIR START_MS STEP...
//   mouse NAME      a left click at the centre of control NAME
//   key KEY         a key, "Tab", "Shift+Tab" or "Alt+" and a letter
//   solve           the solver's clicks for the board on view, by mouse
//   shot NAME       the window into OUTDIR/NAME.png
#include "common/clock.h"
#include "common/solver.h"
#include "ui/frmvelmora.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace velmora;

void mouse(ui::Frmvelmora& window, QWidget* target)
{
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, target->mapTo(&window, target->rect().center()));
}

bool key(ui::Frmvelmora& window, const QString& name)
{
    if (name == QLatin1String("Tab"))
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    else if (name == QLatin1String("Shift"))
        QTest::keyClick(window.windowHandle(), Qt::Key_Shift);
    else if (name == QLatin1String("Shift+Tab"))
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab, Qt::ShiftModifier);
    else if (name.startsWith(QLatin1String("Alt+")) && name.size() == 5 && name[4].isLetter())
        QTest::keyClick(window.windowHandle(), Qt::Key(Qt::Key_A + (name[4].toUpper().unicode() - 'A')),
                        Qt::AltModifier);
    else
        return false;
    return true;
}

QWidget* byName(ui::Frmvelmora& window, const QString& name)
{
    return window.findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTDIR START_MS STEP...\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    testsupport::ManualClock clock(std::chrono::milliseconds(std::atoll(argv[2])));
    ui::Frmvelmora window(clock.clock());
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return 1;

    for (int i = 3; i < argc; ++i) {
        const QString step = QString::fromLocal8Bit(argv[i]);
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        const QString arg = step.section(QLatin1Char(' '), 1);
        bool ok = true;
        if (verb == QLatin1String("mouse")) {
            QWidget* target = byName(window, arg);
            ok = target && target->isVisible();
            if (ok)
                mouse(window, target);
        } else if (verb == QLatin1String("key")) {
            ok = key(window, arg);
        } else if (verb == QLatin1String("solve")) {
            const auto clicks = testsupport::solvingClicks(window.game().board().sides(), window.game().state().level);
            ok = clicks.has_value();
            for (ControlId id : clicks.value_or(std::vector<ControlId>{}))
                mouse(window, window.widget(id));
        } else if (verb == QLatin1String("shot")) {
            QApplication::processEvents();
            ok = window.grab().toImage().save(out.filePath(arg + QStringLiteral(".png")));
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "windowshot: step \"%s\" failed\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
