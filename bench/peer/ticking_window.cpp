// The rest benchmark's floor: the least a Qt Widgets program does with a
// clock shown and a progress timer running. A label shows the time of day,
// set once a second; a second timer fires ten times a second and only reads
// the time, as the clock's progress timer does while its sound is stopped;
// with --clock-only it has no such timer. It runs until its window is closed.

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QLabel>
#include <QTime>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QLabel window;
    window.setWindowTitle(QStringLiteral("Ticking Window"));
    window.resize(219, 266);
    // Out of the way of the clock's window, whose buttons the benchmark clicks.
    window.move(760, 460);
    QFont font = window.font();
    font.setPixelSize(29);
    window.setFont(font);
    window.setAlignment(Qt::AlignCenter);
    const auto showTime = [&window] {
        window.setText(QTime::currentTime().toString(QStringLiteral("h:mm:ss AP")));
    };
    showTime();
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, showTime);
    clock.start(1000);
    QElapsedTimer since;
    since.start();
    qint64 last = 0;
    QTimer progress;
    QObject::connect(&progress, &QTimer::timeout, [&] { last = since.elapsed(); });
    if (!(argc > 1 && QByteArray(argv[1]) == "--clock-only"))
        progress.start(100);
    window.show();
    const int code = application.exec();
    return code + (last < 0 ? 1 : 0);
}
