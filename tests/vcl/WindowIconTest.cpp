// The window icon: every window made asks for each of its sizes and gets
// the picture of its file, the first from the image read ahead, every
// later one decoded from the file again; a window whose icon is gone
// when a copy of the icon is; a size between two is the larger
// picture made smaller, one beyond the largest is the largest.

#include "platform/vcl/qt/ArtworkPreloader.h"
#include "platform/vcl/qt/WindowIconEngine.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QtTest>

using namespace vcl;

namespace {

QImage Argb(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The icon in four sizes, each read ahead, and one picture that cannot be
// read (no size), which is left out.
QIcon FourSizes() {
    std::vector<WindowIconEngine::Picture> pictures;
    for (const char* file :
         {":/art/icon-256.png", ":/art/icon-16.png", ":/art/icon.png", ":/art/icon-64.png"}) {
        QImage image = ArtworkPreloader::Read(file);
        pictures.push_back({file, image.size(), image});
    }
    pictures.push_back({":/art/no-such-icon.png", QSize(), QImage()});
    return QIcon(new WindowIconEngine(std::move(pictures)));
}

} // namespace

class WindowIconTest : public QObject {
    Q_OBJECT
private slots:
    void the_sizes_are_those_of_the_pictures_smallest_first() {
        const QIcon icon = FourSizes();
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.availableSizes(),
                 QList<QSize>({QSize(16, 16), QSize(32, 32), QSize(64, 64), QSize(256, 256)}));
        QVERIFY(QIcon(new WindowIconEngine({})).isNull());
    }

    // A size drawn is let go once the event loop runs, also when its icon
    // is gone by then.
    void an_icon_gone_before_the_loop_runs_is_left_alone() {
        {
            const QIcon icon = FourSizes();
            QVERIFY(!icon.pixmap(QSize(64, 64)).isNull());
            QIcon copy = icon;
            copy.addPixmap(QPixmap(8, 8)); // a copy of its own, the engine cloned
            QVERIFY(!copy.pixmap(QSize(64, 64)).isNull());
        }
        QCoreApplication::processEvents();
    }

    void every_window_gets_each_size_drawn_data() {
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("given");
        QTest::newRow("16") << QSize(16, 16) << ":/art/icon-16.png" << QSize(16, 16);
        QTest::newRow("32") << QSize(32, 32) << ":/art/icon.png" << QSize(32, 32);
        QTest::newRow("256") << QSize(256, 256) << ":/art/icon-256.png" << QSize(256, 256);
        QTest::newRow("24, the 32 made smaller")
            << QSize(24, 24) << ":/art/icon.png" << QSize(24, 24);
        QTest::newRow("512, the largest as it is")
            << QSize(512, 512) << ":/art/icon-256.png" << QSize(256, 256);
    }
    void every_window_gets_each_size_drawn() {
        QFETCH(QSize, asked);
        QFETCH(QString, file);
        QFETCH(QSize, given);
        QImage expected = ArtworkPreloader::Read(file);
        QCOMPARE(Argb(expected), Argb(QImage(file)));
        if (expected.size() != given)
            expected = QPixmap::fromImage(expected)
                           .scaled(given, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                           .toImage();
        expected = Argb(expected);
        const QIcon icon = FourSizes();
        // The first window takes the image read ahead; the later ones, made
        // after the event loop ran, decode the file. Qt asks twice as it makes
        // a window.
        for (int window = 1; window <= 3; ++window) {
            for (int ask = 1; ask <= 2; ++ask) {
                const QImage drawn = Argb(icon.pixmap(asked).toImage());
                QVERIFY2(drawn == expected,
                         qPrintable(QString("window %1, ask %2").arg(window).arg(ask)));
            }
            QCoreApplication::processEvents();
        }
        QCOMPARE(icon.actualSize(asked), given);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    WindowIconTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "WindowIconTest.moc"
