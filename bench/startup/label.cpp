// The bare window with one label on it: the least a Qt Widgets program does
// to draw any text at all, which loads fontconfig, FreeType and HarfBuzz.
// Shows how much of the game's memory above the bare window is the price of
// drawing text.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(801, 582);
    QLabel label(QStringLiteral("Start"), &window);
    window.show();
    return QApplication::exec();
}
