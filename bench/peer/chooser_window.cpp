// The start-up benchmark's second peer: a plain Qt Widgets window with what
// the chooser shows, made the ordinary Qt way: the banner picture, the
// greeting in a word-wrapped label, a group of two radio buttons, a push
// button and two buttons with their glyphs, the window icon, at the
// chooser's client size. The pictures are read from the artwork folder
// given as the second argument; the first is the window's title.

#include <QApplication>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString title =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Chooser Window");
    const QString art = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(".");
    QWidget window;
    window.setWindowTitle(title);
    window.setWindowIcon(QIcon(art + "/icon.png"));
    window.setFixedSize(427, 231);

    auto* banner = new QLabel(&window);
    banner->setGeometry(0, 0, 425, 81);
    banner->setPixmap(QPixmap(art + "/banner.png"));
    auto* greeting = new QLabel(
        QStringLiteral("Welcome to my Dalvo Clock.  Select a design and click on the run button "
                       "to continue, or, select Help for some more information.  The exit button "
                       "works, but you won't want to use it :-)"),
        &window);
    greeting->setGeometry(0, 88, 425, 49);
    greeting->setAlignment(Qt::AlignCenter);
    greeting->setWordWrap(true);
    auto* group = new QGroupBox(QStringLiteral("&Select Clock Design"), &window);
    group->setGeometry(0, 144, 233, 81);
    auto* first = new QRadioButton(QStringLiteral("&1:'Night Carousel'"), &window);
    first->setGeometry(8, 168, 217, 17);
    first->setChecked(true);
    auto* second = new QRadioButton(QStringLiteral("&2:'Paper Lanterns'"), &window);
    second->setGeometry(8, 192, 217, 17);
    auto* run = new QPushButton(QStringLiteral("&Run Dalvo Clock"), &window);
    run->setGeometry(240, 152, 185, 33);
    run->setDefault(true);
    auto* exit = new QPushButton(QIcon(art + "/glyph-close.png"), QStringLiteral("E&xit"), &window);
    exit->setGeometry(240, 192, 89, 33);
    auto* help = new QPushButton(QIcon(art + "/glyph-help.png"), QStringLiteral("&Help"), &window);
    help->setGeometry(336, 192, 89, 33);
    QObject::connect(exit, &QPushButton::clicked, &window, &QWidget::close);

    window.show();
    return application.exec();
}
