// The start-up benchmark's peer: the least a Qt Widgets program does to put
// one window on the screen. It maps a plain window of the chooser's client
// size, titled by its first argument, and runs until the window is closed.

#include <QApplication>
#include <QString>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1])
                                   : QStringLiteral("Minimal Window"));
    window.resize(427, 231);
    window.show();
    return application.exec();
}
