// A media-button strip on the session bus as an MPRIS 2 player, over a
// private bus daemon the test starts and real sounds: no bus, no player and
// no error; its names and properties; commands from the bus as presses of
// the buttons; the changes it announces.

#include "tests/support/HangGuard.h"
#include "tests/support/PlayerFixtures.h"

#include "platform/vcl/qt/WidgetPeer.h"
#include "platform/vcl/services/FileUri.h"
#include "platform/vcl/services/MediaPlayersOnBus.h"
#include "platform/vcl/services/SoundMimeTypes.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sys/stat.h>

using namespace vcl;
using fixtures::TPlayerForm;

namespace {

// Drives a media player on a form from a second connection to a private bus daemon, as a desktop
// would, and checks both the replies and the player itself. initTestCase starts the daemon and
// connects the client; init then points the session address at that daemon and builds a new form
// and bus object for each test. Player and client share one thread, so calls are sent
// asynchronously while the event loop runs. Signals are collected in announced and seeked, button
// presses in clicks, and message boxes in fixtures::boxes.
constexpr int kLongMs = 20000;
const QString kPath = "/org/mpris/MediaPlayer2";
const QString kRoot = "org.mpris.MediaPlayer2";
const QString kPlayer = "org.mpris.MediaPlayer2.Player";
// Ends in the BusName that init gives the strip; if the two differ, calls from the client reach
// nobody.
const QString kService = "org.mpris.MediaPlayer2.dalvoclock.test";

} // namespace

// The folder, the long sound, the daemon and the client connection last for the whole run. The
// form, the bus object and the recorded lists are renewed for each test and each data row.
class MprisPlayerTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir;
    // Lasts 20 s, long enough for seeks to 10 s and 15 s to stay inside it.
    QString longWav;
    QProcess daemon;
    QString address;
    // Set by Application->CreateForm and destroyed by DestroyForms, so the test does not delete
    // it.
    TPlayerForm* form = nullptr;
    // The window's strip on the bus, as the program puts it there at start.
    std::unique_ptr<MediaPlayersOnBus> bus;
    // Handed over by address, so it has to live while it is the timer source; init resets it in
    // place and cleanup takes it out.
    fixtures::ManualTimers timers;
    std::vector<TMPBtnType> clicks;
    std::vector<QVariantMap> announced;
    std::vector<qlonglong> seeked;

    TMediaPlayer& strip() { return *form->MediaPlayer1; }
    // Looks up the connection that initTestCase opened under this name; the returned object is
    // only a handle to it.
    QDBusConnection client() { return QDBusConnection("mpris-test-client"); }

    // A call from another program on the bus. The player answers on this
    // thread, so the test waits for the answer without blocking it.
    QDBusMessage Call(const QString& interface, const QString& method,
                      const QVariantList& args = {}) {
        QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, interface, method);
        m.setArguments(args);
        QDBusPendingCallWatcher watcher(client().asyncCall(m));
        // The event loop runs while waiting, which lets the player answer. On a timeout the empty
        // message returned is neither a reply nor an error, so a check of its type fails.
        if (!QTest::qWaitFor([&watcher] { return watcher.isFinished(); },
                             testsupport::kHangGuardMs))
            return {};
        return watcher.reply();
    }
    // The value arrives wrapped in a QDBusVariant and is unwrapped here. A failed call gives an
    // invalid QVariant, which reads as an empty string, 0 or false.
    QVariant Get(const QString& interface, const QString& property) {
        const QDBusMessage reply =
            Call("org.freedesktop.DBus.Properties", "Get", {interface, property});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().first().value<QDBusVariant>().variant();
    }
    // In microseconds, as MPRIS counts, while the strip counts in milliseconds.
    qlonglong PositionUs() { return Get(kPlayer, "Position").toLongLong(); }
    QString Status() { return Get(kPlayer, "PlaybackStatus").toString(); }
    void Open(const QString& path) {
        strip().FileName = path.toStdString();
        strip().Open();
    }
    // Lets the bus deliver what the player sent.
    void Settle() {
        // The bus keeps the order of messages from one sender, so the signals the player sent
        // earlier arrive before this reply. processEvents then runs the slots still waiting.
        Get(kRoot, "Identity");
        QCoreApplication::processEvents();
    }

private slots:
    // The name and parameter types have to match the SLOT text in initTestCase. Both MPRIS
    // interfaces announce changes through this one signal, so those of the root interface are
    // filtered out.
    void PropertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList&) {
        if (interface == kPlayer)
            announced.push_back(changed);
    }
    void Seeked(qlonglong position) { seeked.push_back(position); }

    void initTestCase() {
        QVERIFY(dir.isValid());
        longWav = dir.filePath("long tone.wav");
        QVERIFY(fixtures::WriteWav(longWav, kLongMs));
        // --nofork keeps the daemon a child of the test, so that terminate reaches it;
        // --print-address=1 makes it write its address to standard output.
        daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        QVERIFY2(daemon.waitForStarted(5000), "dbus-daemon (package dbus-daemon) is needed");
        // Waits for a complete line, since readLine could otherwise return only part of the
        // address.
        QTRY_VERIFY_WITH_TIMEOUT(daemon.canReadLine(), testsupport::kHangGuardMs);
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        QVERIFY(!address.isEmpty());
        // A named connection of its own, so that calls really pass through the daemon as those of
        // another program would.
        QVERIFY(QDBusConnection::connectToBus(address, "mpris-test-client").isConnected());
        // The player's service does not exist yet. Qt follows the owner of the name, so connecting
        // once here also serves the players that later tests create.
        QVERIFY(client().connect(kService, kPath, "org.freedesktop.DBus.Properties",
                                 "PropertiesChanged", this,
                                 SLOT(PropertiesChanged(QString, QVariantMap, QStringList))));
        QVERIFY(
            client().connect(kService, kPath, kPlayer, "Seeked", this, SLOT(Seeked(qlonglong))));
    }
    void cleanupTestCase() {
        // The client leaves first, so the daemon does not end under an open connection.
        QDBusConnection::disconnectFromBus("mpris-test-client");
        daemon.terminate();
        daemon.waitForFinished(5000);
    }
    void init() {
        Application->ResetForTesting();
        fixtures::RecordBoxes();
        fixtures::InstallPlayerLayout();
        timers = fixtures::ManualTimers();
        SetTimerSource(&timers);
        // Set again for each test because the first test removes it. It has to be in place before
        // the form and the bus object are made.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        Application->CreateForm(form);
        // The name is set before the bus object is made and before Show. The second player in
        // the_player_names_itself keeps the same order, with BeforeFirstShow in place of Show.
        strip().BusName = "dalvoclock.test";
        bus = std::make_unique<MediaPlayersOnBus>(*Application);
        clicks.clear();
        // The form's own handler is kept and called after the press is recorded, so the window
        // still reacts. The flag is passed on by reference, so what the handler sets in it reaches
        // the strip.
        const auto onClick = strip().OnClick;
        strip().OnClick = [this, onClick](TObject* s, TMPBtnType b, bool& d) {
            clicks.push_back(b);
            onClick(s, b, d);
        };
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(vcl::WidgetOf(form)->window()));
        // Cleared only after the window is up, so that announcements received during the start do
        // not count.
        announced.clear();
        seeked.clear();
    }
    void cleanup() {
        // The forms go while the bus object that follows their strip still exists. The timer
        // source is removed last, when no form is left.
        Application->DestroyForms();
        bus.reset();
        SetTimerSource(nullptr);
    }

    void without_a_session_bus_there_is_no_player() {
        // init has already put a player on the bus; that form is dropped so a new one can start
        // without a bus.
        Application->DestroyForms();
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        QTemporaryDir runtime; // holds no bus socket
        const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
        // Without the address variable, a D-Bus client can fall back to a socket in this
        // directory. Pointing it at an empty folder keeps the test from reaching the real session
        // bus of the desktop.
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        Application->CreateForm(form);
        strip().BusName = "dalvoclock.test";
        bus = std::make_unique<MediaPlayersOnBus>(*Application);
        form->Show();
        // Restored only after Show, when the player has already made its attempt to connect.
        qputenv("XDG_RUNTIME_DIR", before);
        // An empty name means that the strip is not on the bus.
        QCOMPARE(QString::fromStdString(bus->ServiceOf(strip())), QString());
        // The player works as ever.
        Open(longWav);
        strip().PressButton(TMPBtnType::btPlay);
        QVERIFY(strip().Mode() == TMPModes::mpPlaying);
        QVERIFY(fixtures::boxes.empty());
    }

    void the_player_names_itself() {
        QCOMPARE(QString::fromStdString(bus->ServiceOf(strip())), kService);
        QCOMPARE(Get(kRoot, "Identity").toString(), QString("Dalvo Clock"));
        QCOMPARE(Get(kRoot, "DesktopEntry").toString(), QString("org.dalvoclock.DalvoClock"));
        QCOMPARE(Get(kRoot, "CanQuit").toBool(), false);
        QCOMPARE(Get(kRoot, "CanRaise").toBool(), true);
        QCOMPARE(Get(kPlayer, "CanControl").toBool(), true);
        // A second player of the same name, as from a second run, takes
        // the name with its process appended.
        auto second = std::make_unique<TMediaPlayer>(nullptr);
        // This player has no form to show it, so the test itself calls Follow and BeforeFirstShow.
        second->BusName = "dalvoclock.test";
        MediaPlayersOnBus secondBus;
        secondBus.Follow(*second);
        second->BeforeFirstShow();
        // For process 1234 the name would be org.mpris.MediaPlayer2.dalvoclock.test.instance1234.
        QCOMPARE(QString::fromStdString(secondBus.ServiceOf(*second)),
                 kService + ".instance" + QString::number(QCoreApplication::applicationPid()));
    }

    void nothing_open_nothing_to_do() {
        QCOMPARE(Status(), QString("Stopped"));
        QCOMPARE(Get(kPlayer, "CanPlay").toBool(), false);
        QCOMPARE(Get(kPlayer, "CanPause").toBool(), false);
        QCOMPARE(Get(kPlayer, "CanSeek").toBool(), false);
        // A map inside a variant arrives still packed as a QDBusArgument; qdbus_cast unpacks it.
        const QVariantMap meta = qdbus_cast<QVariantMap>(Get(kPlayer, "Metadata"));
        // An object path cannot be empty, so MPRIS has this fixed path for having no track.
        QCOMPARE(meta.value("mpris:trackid").value<QDBusObjectPath>().path(),
                 QString("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
        // With nothing open the commands still succeed as calls; they just press no button and
        // show no box.
        for (const char* method : {"Play", "PlayPause", "Pause", "Stop"})
            QCOMPARE(Call(kPlayer, method).type(), QDBusMessage::ReplyMessage);
        QVERIFY(clicks.empty());
        QVERIFY(fixtures::boxes.empty());
    }

    void an_open_sound_is_the_track() {
        Open(longWav);
        const QVariantMap meta = qdbus_cast<QVariantMap>(Get(kPlayer, "Metadata"));
        QCOMPARE(meta.value("xesam:title").toString(), QString("long tone.wav"));
        // Milliseconds become microseconds: 20000 is announced as 20000000.
        QCOMPARE(meta.value("mpris:length").toLongLong(), qlonglong(kLongMs) * 1000);
        // A URI as the protocol wants it: the space in the name is %20.
        const QString url = meta.value("xesam:url").toString();
        QVERIFY2(url.startsWith("file:///") && url.endsWith("/long%20tone.wav") &&
                     !url.contains(' '),
                 qPrintable(url));
        QCOMPARE(QUrl(url).toLocalFile(), longWav);
        const QString track = meta.value("mpris:trackid").value<QDBusObjectPath>().path();
        QVERIFY(track.startsWith("/org/dalvoclock/DalvoClock/track/"));
        QCOMPARE(Get(kPlayer, "CanPlay").toBool(), true);
        QCOMPARE(Get(kPlayer, "CanSeek").toBool(), true);
        // The change was announced, and a sound opened again is a new track.
        Settle();
        QVERIFY(!announced.empty());
        QVERIFY(announced.back().contains("Metadata"));
        Open(longWav);
        // The path is the same but the track id is not, so a command meant for the earlier opening
        // can be told apart.
        const QVariantMap again = qdbus_cast<QVariantMap>(Get(kPlayer, "Metadata"));
        QVERIFY(again.value("mpris:trackid").value<QDBusObjectPath>().path() != track);
    }

    void commands_are_presses_of_the_buttons() {
        Open(longWav);
        QCOMPARE(Call(kPlayer, "Play").type(), QDBusMessage::ReplyMessage);
        // The press went through the strip's OnClick, just as one with the mouse would.
        QCOMPARE(clicks, std::vector<TMPBtnType>{TMPBtnType::btPlay});
        QVERIFY(strip().Mode() == TMPModes::mpPlaying);
        QCOMPARE(Status(), QString("Playing"));
        // Play while playing: its button is off, so nothing happens.
        Call(kPlayer, "Play");
        QCOMPARE(clicks.size(), size_t(1));
        Call(kPlayer, "Pause");
        QCOMPARE(Status(), QString("Paused"));
        // Pause while paused does nothing (the button would go on playing).
        Call(kPlayer, "Pause");
        QCOMPARE(Status(), QString("Paused"));
        Call(kPlayer, "PlayPause");
        QCOMPARE(Status(), QString("Playing"));
        Call(kPlayer, "PlayPause");
        QCOMPARE(Status(), QString("Paused"));
        Call(kPlayer, "Play");
        QCOMPARE(Status(), QString("Playing"));
        // Waits until the sound has really moved on, so that the 0 after Stop is a change and not
        // the position it started from.
        QTRY_VERIFY_WITH_TIMEOUT(PositionUs() > 0, testsupport::kHangGuardMs);
        Call(kPlayer, "Stop");
        QCOMPARE(Status(), QString("Stopped"));
        QCOMPARE(PositionUs(), 0);
        // The window's handler ran for stop: the gauge shows 0% at once.
        QCOMPARE(form->Gauge1->Progress(), 0);
        // Play-pause presses pause while playing, play otherwise.
        QCOMPARE(clicks, (std::vector<TMPBtnType>{TMPBtnType::btPlay, TMPBtnType::btPause,
                                                  TMPBtnType::btPlay, TMPBtnType::btPause,
                                                  TMPBtnType::btPlay, TMPBtnType::btStop}));
        // Each change was announced as it came.
        Settle();
        // A change may carry other properties too, so only those with a status count. The second
        // Play and the second Pause did nothing, which leaves six statuses for six presses.
        QStringList statuses;
        for (const QVariantMap& c : announced)
            if (c.contains("PlaybackStatus"))
                statuses << c.value("PlaybackStatus").toString();
        QCOMPARE(statuses,
                 (QStringList{"Playing", "Paused", "Playing", "Paused", "Playing", "Stopped"}));
        QVERIFY(fixtures::boxes.empty());
    }

    void the_player_takes_file_uris_of_its_types() {
        QCOMPARE(Get(kRoot, "SupportedUriSchemes").toStringList(), QStringList{"file"});
        QStringList types;
        for (const std::string& t : SoundMimeTypes())
            types << QString::fromStdString(t);
        QCOMPARE(Get(kRoot, "SupportedMimeTypes").toStringList(), types);
    }

    // OpenUri takes a file URI as a drop on the window: answered at once,
    // then opened and played, or the open's error box; any other URI is an
    // error of the call, and nothing is opened.
    void open_uri_data() {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("error");   // the call's error name, if it fails
        QTest::addColumn<QString>("boxSays"); // what the error box says, if one comes
        // The file name holds a space, so this also checks that %20 is decoded again.
        QTest::newRow("a file, percent-encoded")
            << QString::fromStdString(UriOfLocalPath(longWav.toStdString())) << ""
            << "";
        QTest::newRow("a missing file")
            << QString::fromStdString(UriOfLocalPath(dir.filePath("gone.wav").toStdString())) << ""
            << "does not exist";
        // The folder's name ends in .wav, so its name alone does not tell it from a sound.
        QTest::newRow("a folder") << QString::fromStdString(
                                         UriOfLocalPath(dir.path().toStdString() + "/sub.wav"))
                                  << ""
                                  << "is a folder";
        QTest::newRow("a FIFO") << QString::fromStdString(
                                       UriOfLocalPath(dir.filePath("fifo.wav").toStdString()))
                                << ""
                                << "is a pipe";
        QTest::newRow("another scheme") << "http://example.org/a.wav"
                                        << "org.freedesktop.DBus.Error.InvalidArgs"
                                        << "";
        // A file URI may name a host; one that names another computer is refused although the
        // scheme is right.
        QTest::newRow("another computer") << "file://example.org/a.wav"
                                          << "org.freedesktop.DBus.Error.InvalidArgs"
                                          << "";
        QTest::newRow("no URI") << "a.wav"
                                << "org.freedesktop.DBus.Error.InvalidArgs"
                                << "";
    }
    void open_uri() {
        QFETCH(QString, uri);
        QFETCH(QString, error);
        QFETCH(QString, boxSays);
        // Fails without harm when an earlier row has already made the folder, since dir lasts for
        // the whole run. mkfifo is checked, so it runs only while the FIFO is missing.
        QDir(dir.path()).mkdir("sub.wav");
        if (!QFileInfo::exists(dir.filePath("fifo.wav")))
            QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("fifo.wav")).constData(), 0600), 0);
        const QDBusMessage reply = Call(kPlayer, "OpenUri", {uri});
        if (!error.isEmpty()) {
            QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
            QCOMPARE(reply.errorName(), error);
            // Gives an open that was queued by mistake the chance to run before the checks that
            // nothing happened.
            QCoreApplication::processEvents();
            // DeviceID is 0 while no sound is open.
            QCOMPARE(strip().DeviceID(), 0);
            QVERIFY(fixtures::boxes.empty());
            return;
        }
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        if (boxSays.isEmpty()) {
            // The reply comes before the sound is opened, so playing has to be waited for.
            QTRY_VERIFY_WITH_TIMEOUT(strip().Mode() == TMPModes::mpPlaying,
                                     testsupport::kHangGuardMs);
            // The strip holds the decoded local path, not the URI.
            QCOMPARE(QString::fromStdString(strip().FileName), longWav);
            QVERIFY(fixtures::boxes.empty());
        } else {
            // The error box also comes after the reply, so the call itself succeeds even when the
            // file cannot be opened.
            QTRY_COMPARE_WITH_TIMEOUT(fixtures::boxes.size(), size_t(1), testsupport::kHangGuardMs);
            QVERIFY2(QString::fromStdString(fixtures::boxes.front().second).contains(boxSays),
                     fixtures::boxes.front().second.c_str());
            QCOMPARE(strip().DeviceID(), 0);
        }
    }

    void open_uri_is_refused_while_the_window_is_disabled() {
        // A modal box disables the window behind it; the test makes the same state without showing
        // one.
        form->SetEnabled(false);
        const QDBusMessage reply = Call(
            kPlayer, "OpenUri", {QString::fromStdString(UriOfLocalPath(longWav.toStdString()))});
        form->SetEnabled(true);
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QVERIFY2(reply.errorMessage().contains("box is open"), qPrintable(reply.errorMessage()));
        // The window is enabled again by now, so this also shows that the refused request was not
        // kept for later.
        QCoreApplication::processEvents();
        QCOMPARE(strip().DeviceID(), 0);
    }

    // A stopped sound moved away from its start shows on the bus as paused
    // there: the next play starts there, and a desktop shows a stopped track
    // at its start.
    void seeks_keep_the_state_data() {
        QTest::addColumn<QString>("state");
        // The status expected once the position has left the start.
        QTest::addColumn<QString>("moved");
        QTest::newRow("stopped") << "Stopped"
                                 << "Paused";
        QTest::newRow("playing") << "Playing"
                                 << "Playing";
        QTest::newRow("paused") << "Paused"
                                << "Paused";
    }
    void seeks_keep_the_state() {
        QFETCH(QString, state);
        QFETCH(QString, moved);
        Open(longWav);
        if (state != "Stopped")
            Call(kPlayer, "Play");
        if (state == "Paused")
            Call(kPlayer, "Pause");
        const QString track = qdbus_cast<QVariantMap>(Get(kPlayer, "Metadata"))
                                  .value("mpris:trackid")
                                  .value<QDBusObjectPath>()
                                  .path();
        // SetPosition is absolute and takes the track it is meant for; 10000000 microseconds are
        // 10 s.
        Call(kPlayer, "SetPosition",
             {QVariant::fromValue(QDBusObjectPath(track)), qlonglong(10000000)});
        // A playing sound runs on between the call and the reading, so up to 0.3 s of difference
        // is allowed.
        QVERIFY(std::abs(PositionUs() - 10000000) < 300000);
        QCOMPARE(Status(), moved);
        // Seek is relative: 10 s plus 5 s gives 15 s.
        Call(kPlayer, "Seek", {qlonglong(5000000)});
        QVERIFY(std::abs(PositionUs() - 15000000) < 300000);
        // 60 s back from 15 s would lie before the start, so the position stops at 0. There a
        // stopped sound shows as Stopped again, no longer as Paused.
        Call(kPlayer, "Seek", {qlonglong(-60000000)});
        QVERIFY(PositionUs() < 300000);
        QCOMPARE(Status(), state);
        // Another track's position, or one past the end, is ignored.
        Call(kPlayer, "SetPosition",
             {QVariant::fromValue(QDBusObjectPath("/org/dalvoclock/DalvoClock/track/999")),
              qlonglong(5000000)});
        // The length is 20000000, and this asks for 20001000, one millisecond past the end.
        Call(kPlayer, "SetPosition",
             {QVariant::fromValue(QDBusObjectPath(track)), qlonglong(kLongMs + 1) * 1000});
        QVERIFY(PositionUs() < 300000);
        Settle();
        // One signal for the first SetPosition and one for each Seek; the two ignored calls
        // announce nothing.
        QCOMPARE(seeked.size(), size_t(3));
        QVERIFY(std::abs(seeked[0] - 10000000) < 300000);
    }

    // The position read is where the next play starts, in every still state,
    // and the status says whether a play goes on from there.
    void the_position_is_where_the_next_play_starts_data() {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<qlonglong>("positionUs"); // -1: where the sound was held
        QTest::addColumn<QString>("status");
        QTest::newRow("after a natural end") << "end" << qlonglong(0) << "Stopped";
        QTest::newRow("stopped at a seek point") << "seek" << qlonglong(1000000) << "Paused";
        // A play from the very end begins again at the start, so the bus shows 0 and not 1500000.
        QTest::newRow("seeked to the very end") << "seek to end" << qlonglong(0) << "Stopped";
        QTest::newRow("paused") << "pause" << qlonglong(-1) << "Paused";
        QTest::newRow("after stop") << "stop" << qlonglong(0) << "Stopped";
    }
    void the_position_is_where_the_next_play_starts() {
        QFETCH(QString, moment);
        QFETCH(qlonglong, positionUs);
        QFETCH(QString, status);
        const QString shortWav = dir.filePath("short tone.wav");
        // At 1.5 s the sound is short enough for a test to wait for its natural end.
        QVERIFY(fixtures::WriteWav(shortWav, 1500));
        Open(shortWav);
        // The gauge gets this sound's length as its maximum, so that the end reads as 100 percent.
        form->Gauge1->SetMaxValue(strip().Length());
        if (moment == "end") {
            Call(kPlayer, "Play");
            // The play button is off while the sound plays, so its coming back on marks the end.
            QTRY_VERIFY_WITH_TIMEOUT(strip().ButtonEnabled(TMPBtnType::btPlay),
                                     testsupport::kHangGuardMs);
            // The gauge shows the end; the desktop, where a play starts again.
            form->Timer->Tick();
            QCOMPARE(form->Gauge1->PercentDone(), 100);
        } else if (moment == "seek") {
            // The strip seeks in milliseconds; 1000 here is 1000000 on the bus.
            strip().Seek(1000);
        } else if (moment == "seek to end") {
            strip().Seek(1500);
        } else {
            Call(kPlayer, "Play");
            // The sound has to have left 0 first, or a held position could not be told from a
            // reset one.
            QTRY_VERIFY_WITH_TIMEOUT(strip().Position() > 0, testsupport::kHangGuardMs);
            Call(kPlayer, moment == "pause" ? "Pause" : "Stop");
        }
        const qlonglong expected =
            positionUs < 0 ? qlonglong(strip().Position()) * 1000 : positionUs;
        QCOMPARE(PositionUs(), expected);
        QCOMPARE(Status(), status);
        // Play goes on from there.
        Call(kPlayer, "PlayPause");
        QVERIFY(strip().Mode() == TMPModes::mpPlaying);
        QVERIFY(strip().Position() >= expected / 1000);
        // For the seek row the new position has to lie from 1000 up to but not including 1300 ms.
        QVERIFY(strip().Position() < expected / 1000 + 300);
    }
};

// Written out because the tests need a TApplication instead of the application object a QTest
// macro would make. The title set here is what the_player_names_itself expects as Identity.
int main(int argc, char** argv) {
    TApplication app(argc, argv);
    app.SetTitle("Dalvo Clock");
    MprisPlayerTest t;
    return QTest::qExec(&t, argc, argv);
}
#include "MprisPlayerTest.moc"
