// The program: one application object and the window, with the program's
// name, version, desktop id and icon. With no display to open the window on
// it says so in one line instead of letting the toolkit abort.
#include "ui/frmvelmora.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include <cstdio>
#include <cstring>

namespace {

bool displayAvailable(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0)
            return true; // the toolkit was told where to open the window
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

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
    if (!displayAvailable(argc, argv)) {
        std::fputs("velmora: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set)\n", stderr);
        return 1;
    }
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID));
    QApplication app(argc, argv);
    QGuiApplication::setWindowIcon(programIcon());

    velmora::ui::Frmvelmora window;
    window.show();
    return QApplication::exec();
}
