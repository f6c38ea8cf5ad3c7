// The desktop window at the states the page is compared in: the title
// screen, level 1 and level 19, each grabbed at scale 1 into a PNG. The clock
// stands still at the reading the page test gives the page, and the levels
// are solved by the test solver, so window and page show the same boards.
// Usage: velmora_windowshot OUTDIR START_MS
#include "common/clock.h"
#include "common/solver.h"
#include "ui/frmvelmora.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace velmora;

void click(ui::Frmvelmora& window, ControlId id)
{
    static_cast<QAbstractButton*>(window.widget(id))->click();
}

bool grab(ui::Frmvelmora& window, const QString& path)
{
    QApplication::processEvents();
    return window.grab().toImage().save(path);
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTDIR START_MS\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    testsupport::ManualClock clock(std::chrono::milliseconds(std::atoll(argv[2])));
    ui::Frmvelmora window(clock.clock());
    window.show();

    bool ok = grab(window, out.filePath(QStringLiteral("title.png")));
    click(window, {Control::Cmdstart});
    ok = ok && grab(window, out.filePath(QStringLiteral("level1.png")));
    for (int level = 1; ok && level < kLevels; ++level) {
        const auto clicks = testsupport::solvingClicks(window.game().board().sides(), level);
        if (!clicks)
            return 1;
        for (ControlId id : *clicks)
            click(window, id);
        click(window, {Control::Cmdnext});
    }
    ok = ok && window.game().state().level == kLevels;
    ok = ok && grab(window, out.filePath(QStringLiteral("level19.png")));
    return ok ? 0 : 1;
}
