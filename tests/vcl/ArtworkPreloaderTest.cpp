// The artwork read ahead at start-up: an image read ahead is the file's
// image, taken once; and the program may end before it runs, through exit()
// (as a test binary listing its functions does), or while images are being
// read, without a crash at its end.

#include "platform/vcl/qt/ArtworkPreloader.h"
#include "platform/vcl/components/TApplication.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QtTest>

#include <cstdlib>

using namespace vcl;

namespace {

// Every picture of the program, so the reading lasts a while.
std::vector<QString> AllArtwork() {
    std::vector<QString> files;
    for (const QString& name : QDir(":/art").entryList({"*.png"}))
        files.push_back(":/art/" + name);
    return files;
}

QImage Argb(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32);
}

constexpr const char* kChildVariable = "DC_PRELOAD_CHILD";

// The program's ends the parent test asks of a child copy of this binary.
int RunChild(const std::string& end, int argc, char** argv) {
    TApplication app(argc, argv);
    if (end == "exit before running")
        std::exit(0);
    return app.Run([&] {
        ProgramArtwork().Start(AllArtwork());
        app.Terminate();
    });
}

} // namespace

class ArtworkPreloaderTest : public QObject {
    Q_OBJECT
private slots:
    void an_image_read_ahead_is_the_files_image_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("with an alpha channel") << ":/art/glyph-ok.png";
        QTest::newRow("a window's picture") << ":/art/banner.png";
        QTest::newRow("the icon") << ":/art/icon.png";
    }
    void an_image_read_ahead_is_the_files_image() {
        QFETCH(QString, file);
        ArtworkPreloader preloader;
        preloader.Start({file});
        const QImage image = preloader.Take(file);
        QVERIFY(!image.isNull());
        QCOMPARE(Argb(image), Argb(QImage(file)));
        // Taken once: a second taker reads the file itself.
        QVERIFY(preloader.Take(file).isNull());
    }

    void no_image_is_read_ahead_for_a_file_not_asked_for_or_unreadable() {
        ArtworkPreloader preloader;
        preloader.Start({":/art/no-such-picture.png"});
        QVERIFY(preloader.Take(":/art/no-such-picture.png").isNull());
        QVERIFY(preloader.Take(":/art/banner.png").isNull());
    }

    void a_preloader_that_goes_while_reading_waits_for_its_thread() {
        // Under the sanitizers a thread outliving its preloader shows.
        for (int i = 0; i < 5; ++i) {
            ArtworkPreloader preloader;
            preloader.Start(AllArtwork());
        }
    }

    void the_program_ends_cleanly_during_its_start_up_data() {
        QTest::addColumn<QString>("end");
        QTest::newRow("exit before running") << "exit before running";
        QTest::newRow("return while the artwork is read") << "return while the artwork is read";
    }
    void the_program_ends_cleanly_during_its_start_up() {
        QFETCH(QString, end);
        // A thread left reading while the program ends crashed it in about
        // one end in seven; twenty ends in a row make a fault all but certain
        // to show.
        for (int i = 0; i < 20; ++i) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(kChildVariable, end);
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(child.waitForFinished(30000));
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 0);
        }
    }
};

int main(int argc, char** argv) {
    if (const char* end = std::getenv(kChildVariable))
        return RunChild(end, argc, argv);
    TApplication app(argc, argv);
    ArtworkPreloaderTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "ArtworkPreloaderTest.moc"
