// Files dropped on a window with a player: what a drag may carry, and the
// drop opening the file exactly as the dialog's choice would and playing it,
// over real files played by the multimedia layer.

#include "tests/support/PlayerFixtures.h"

#include "platform/vcl/qt/FileDrop.h"
#include "platform/vcl/qt/WidgetPeer.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

using namespace vcl;
using fixtures::Buttons;

namespace {

constexpr int kLongMs = 20000;

} // namespace

class FileDropTest : public QObject, private fixtures::PlayerWindow {
    Q_OBJECT
private:
    QTemporaryDir dir;
    QString longWav, otherWav, badWav, tune;

    QWidget* window() { return vcl::WidgetOf(form)->window(); }

    // The mime data a drag carries: "uris" one URL a line, or else text.
    static std::unique_ptr<QMimeData> Carrying(const QStringList& uris, const QString& text = {}) {
        auto data = std::make_unique<QMimeData>();
        if (!uris.isEmpty()) {
            QList<QUrl> urls;
            for (const QString& u : uris)
                urls << QUrl(u);
            data->setUrls(urls);
        }
        if (!text.isEmpty())
            data->setText(text);
        return data;
    }
    QString FileUrl(const QString& path) { return QUrl::fromLocalFile(path).toString(); }
    // A drag entering the window, as Qt delivers it; whether it was taken.
    bool Enter(const QMimeData* data) {
        QDragEnterEvent e(QPoint(20, 20), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window(), &e);
        if (e.isAccepted() && e.dropAction() != Qt::CopyAction)
            return false;
        QDragMoveEvent m(QPoint(30, 10), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(window(), &m);
        return e.isAccepted() && m.isAccepted();
    }
    // The drag leaves without a drop. Qt keeps the window that took the
    // drag until the drag ends, so every drag ends in a leave or a drop.
    void Leave() {
        QDragLeaveEvent e;
        QApplication::sendEvent(window(), &e);
    }
    // A drag over the window, then a drop; whether the drop was taken. The
    // handler runs just after it.
    bool Drop(const QMimeData* data) {
        Enter(data);
        QDropEvent e(QPointF(20, 20), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                     Qt::NoModifier);
        QApplication::sendEvent(window(), &e);
        QCoreApplication::processEvents();
        return e.isAccepted();
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        longWav = dir.filePath("long.wav");
        otherWav = dir.filePath("other tone #1.wav");
        badWav = dir.filePath("bad.wav");
        tune = dir.filePath("tune.mid");
        QVERIFY(fixtures::WriteWav(longWav, kLongMs));
        QVERIFY(fixtures::WriteWav(otherWav, 2000));
        QVERIFY(fixtures::WriteText(badWav, "RIFF, but not really\n"));
        QVERIFY(fixtures::WriteMidi(tune, 4));
        QVERIFY(QDir(dir.path()).mkdir("folder"));
    }
    void init() {
        Start();
        // A drop never shows the dialog.
        TOpenDialog::ExecuteHook = [](TOpenDialog&) -> bool {
            qFatal("the dialog was shown");
            return false;
        };
    }
    void cleanup() { Stop(); }

    void what_a_drag_may_carry_data() {
        QTest::addColumn<QStringList>("uris");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        const QString wav = QUrl::fromLocalFile(QDir(dir.path()).filePath("long.wav")).toString();
        const QString mid = QUrl::fromLocalFile(QDir(dir.path()).filePath("tune.mid")).toString();
        QTest::newRow("one sound file") << QStringList{wav} << QString() << true;
        QTest::newRow("one file with text beside it") << QStringList{wav} << "long.wav" << true;
        QTest::newRow("a file that is no sound is still one file")
            << QStringList{QUrl::fromLocalFile(QDir(dir.path()).filePath("bad.wav")).toString()}
            << QString() << true;
        QTest::newRow("two files") << QStringList{wav, mid} << QString() << false;
        QTest::newRow("the same file twice") << QStringList{wav, wav} << QString() << false;
        QTest::newRow("a folder")
            << QStringList{QUrl::fromLocalFile(QDir(dir.path()).filePath("folder")).toString()}
            << QString() << false;
        QTest::newRow("a file that is gone")
            << QStringList{QUrl::fromLocalFile(QDir(dir.path()).filePath("gone.wav")).toString()}
            << QString() << false;
        QTest::newRow("a web address")
            << QStringList{"https://example.org/song.mid"} << QString() << false;
        QTest::newRow("text") << QStringList{} << "/tmp/long.wav" << false;
        QTest::newRow("nothing") << QStringList{} << QString() << false;
    }
    void what_a_drag_may_carry() {
        QFETCH(QStringList, uris);
        QFETCH(QString, text);
        QFETCH(bool, taken);
        auto data = Carrying(uris, text);
        QCOMPARE(Enter(data.get()), taken);
        Leave();
        QCOMPARE(FileDrop::DroppableFile(data.get()).has_value(), taken);
        if (!taken) {
            QVERIFY(!Drop(data.get()));
            QCOMPARE(strip().DeviceID(), std::uint16_t(0));
            QVERIFY(strip().FileName.empty());
            QVERIFY(form->OpenDialog1->FileName.empty());
            QVERIFY(fixtures::boxes.empty());
        }
    }

    void a_dropped_file_opens_as_the_dialogs_choice_and_plays_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("length");
        QTest::newRow("a WAV file") << "long.wav" << kLongMs;
        QTest::newRow("a MIDI file") << "tune.mid" << 2000;
        QTest::newRow("a name with blanks and #") << "other tone #1.wav" << 2000;
    }
    void a_dropped_file_opens_as_the_dialogs_choice_and_plays() {
        QFETCH(QString, file);
        QFETCH(int, length);
        const QString path = dir.filePath(file);
        std::vector<TMPBtnType> clicks;
        const auto onClick = strip().OnClick;
        strip().OnClick = [&clicks, onClick](TObject* s, TMPBtnType b, bool& d) {
            clicks.push_back(b);
            onClick(s, b, d);
        };
        auto data = Carrying({FileUrl(path)});
        QVERIFY(Drop(data.get()));
        QCOMPARE(QString::fromStdString(form->OpenDialog1->FileName), path);
        QCOMPARE(QString::fromStdString(strip().FileName), path);
        QCOMPARE(gauge().MaxValue(), length);
        QVERIFY(form->Timer->Enabled());
        // Played as by a press of play: the window's handler saw it first.
        QCOMPARE(clicks, std::vector<TMPBtnType>{TMPBtnType::btPlay});
        QVERIFY(strip().Mode() == TMPModes::mpPlaying);
        QCOMPARE(Buttons(strip()), QString("011"));
        QVERIFY(fixtures::boxes.empty());
    }

    void a_drop_while_a_sound_plays_replaces_it() {
        auto first = Carrying({FileUrl(longWav)});
        QVERIFY(Drop(first.get()));
        const std::uint16_t before = strip().DeviceID();
        timers.TickAll();
        auto second = Carrying({FileUrl(otherWav)});
        QVERIFY(Drop(second.get()));
        QVERIFY(strip().DeviceID() != before);
        QCOMPARE(gauge().MaxValue(), 2000);
        QVERIFY(strip().Mode() == TMPModes::mpPlaying);
    }

    void a_file_that_does_not_open_shows_the_error_box() {
        auto good = Carrying({FileUrl(longWav)});
        QVERIFY(Drop(good.get()));
        timers.TickAll();
        auto bad = Carrying({FileUrl(badWav)});
        QVERIFY(Drop(bad.get()));
        QCOMPARE(fixtures::boxes.size(), size_t(1));
        QCOMPARE(QString::fromStdString(fixtures::boxes[0].first), QString("Dalvo Clock"));
        QVERIFY2(QString::fromStdString(fixtures::boxes[0].second).contains("bad.wav"),
                 fixtures::boxes[0].second.c_str());
        // As after the dialog: the previous sound is gone, nothing plays.
        QCOMPARE(strip().DeviceID(), std::uint16_t(0));
        QCOMPARE(Buttons(strip()), QString("000"));
        QCOMPARE(gauge().MaxValue(), kLongMs);
        QVERIFY(form->Timer->Enabled());
    }

    // The file was one while the drag hovered, and is gone by the drop: the
    // drop is taken, and the open says what became of it in the error box.
    void a_file_gone_by_the_drop_shows_the_error_box_data() {
        QTest::addColumn<QString>("becomes");
        QTest::newRow("removed") << "nothing";
        QTest::newRow("replaced by a folder") << "folder";
        QTest::newRow("replaced by a FIFO") << "fifo";
    }
    void a_file_gone_by_the_drop_shows_the_error_box() {
        QFETCH(QString, becomes);
        const QString path = dir.filePath("going " + becomes + ".wav");
        QVERIFY(fixtures::WriteWav(path, 2000));
        auto good = Carrying({FileUrl(longWav)});
        QVERIFY(Drop(good.get()));
        auto data = Carrying({FileUrl(path)});
        QVERIFY(Enter(data.get()));
        QVERIFY(QFile::remove(path));
        if (becomes == "folder")
            QVERIFY(QDir().mkdir(path));
        if (becomes == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        QDropEvent e(QPointF(20, 20), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                     Qt::NoModifier);
        QApplication::sendEvent(window(), &e);
        QCoreApplication::processEvents();
        QVERIFY(e.isAccepted());
        QCOMPARE(fixtures::boxes.size(), size_t(1));
        QVERIFY2(QString::fromStdString(fixtures::boxes[0].second).contains(path),
                 fixtures::boxes[0].second.c_str());
        // As after the dialog: the previous sound is gone, nothing plays.
        QCOMPARE(strip().DeviceID(), std::uint16_t(0));
        QCOMPARE(Buttons(strip()), QString("000"));
        // A drag that was refused while it hovered stays refused at its drop.
        fixtures::boxes.clear();
        QVERIFY(!Drop(data.get()));
        QVERIFY(fixtures::boxes.empty());
        // The program goes on.
        QVERIFY(Drop(good.get()));
        QVERIFY(strip().Mode() == TMPModes::mpPlaying);
        if (becomes == "folder")
            QVERIFY(QDir().rmdir(path));
        else if (becomes == "fifo")
            QVERIFY(QFile::remove(path));
    }

    void a_disabled_window_or_one_without_a_handler_takes_nothing() {
        auto data = Carrying({FileUrl(longWav)});
        form->SetEnabled(false);
        QVERIFY(!Enter(data.get()));
        Leave();
        QVERIFY(!Drop(data.get()));
        form->SetEnabled(true);
        form->OnDropFile = nullptr;
        QVERIFY(!Enter(data.get()));
        Leave();
        QVERIFY(!Drop(data.get()));
        QCOMPARE(strip().DeviceID(), std::uint16_t(0));
    }
};

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    app.SetTitle("Dalvo Clock");
    FileDropTest t;
    return QTest::qExec(&t, argc, argv);
}
#include "FileDropTest.moc"
