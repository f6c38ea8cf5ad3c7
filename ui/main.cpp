// The program: one application object and the window, with the program's
// name, version, desktop id and icon. Before the toolkit starts it checks
// that a display it would use answers, and while the toolkit starts it turns
// the toolkit's abort for want of a display into one line and status 1.
#include "ui/display.h"
#include "ui/frmvelmora.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

namespace {

QIcon programIcon()
{
    // The small PNG renders only, read as PNG without probing: probing asks
    // every image plugin (loading the SVG one with its library), and the
    // large sizes are the desktop's business, from the installed icon theme.
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        QImageReader reader(QStringLiteral(":/icons/hicolor/%1x%1/apps/" VELMORA_APP_ID ".png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace

int main(int argc, char* argv[])
{
    velmora::ui::prepareProcess();
    if (!velmora::ui::roomForToolkit() || !velmora::ui::displayAnswers(argc, argv)) {
        // At once: a probe of a silent server may still be waiting on its
        // thread, inside the X library, which exit()'s clean-up must not meet.
        std::fflush(nullptr);
        std::_Exit(1);
    }
    velmora::ui::keepToolkitFromWriting();
    velmora::ui::keepToolkitFromSilentBus();

    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID));
    velmora::ui::beginToolkitStart();
    QApplication app(argc, argv);
    QGuiApplication::setWindowIcon(programIcon());

    int status = 0;
    {
        velmora::ui::Frmvelmora window;
        window.show(); // where some platforms (linuxfb) find they have no screen
        velmora::ui::endToolkitStart();
        velmora::ui::endWhenWindowDestroyed(&window);
        status = QApplication::exec();
    }
    // Qt 6.4's Wayland plugin can deadlock when the application object joins
    // its event thread, which may be waiting in wl_display_read_events: the
    // window is gone by now and nothing is kept, so the process ends here.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) { // wayland-egl too
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
