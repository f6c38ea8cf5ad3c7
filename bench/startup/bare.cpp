// The yardstick for the game's start-up and idle figures: the least a Qt
// Widgets program can do to put up a window of the game's fixed size.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(801, 582);
    window.show();
    return QApplication::exec();
}
