// One program a session, over a private bus daemon the test starts: without
// a bus a start is alone; the first start takes the name and a later one
// hands its files over and is done; a holder that does not answer is left
// alone after the wait; the running program takes only file URIs.

#include "app/SessionInstance.h"
#include "platform/vcl/services/FileUri.h"
#include "tests/support/HangGuard.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

using Outcome = SessionInstance::Outcome;

class SessionInstanceTest : public QObject {
    Q_OBJECT
    QProcess daemon;
    QString address;
    std::vector<std::vector<std::string>> asked;

    SessionInstance::FilesHandler Record() {
        return [this](const std::vector<std::string>& files) { asked.push_back(files); };
    }
    // A call from another program; answered on this thread, so waited for
    // without blocking it.
    QDBusMessage Call(const QString& method, const QVariantList& args) {
        QDBusConnection client = QDBusConnection::connectToBus(address, "session-test-client");
        QDBusMessage m =
            QDBusMessage::createMethodCall(SessionInstance::kBusName, SessionInstance::kObjectPath,
                                           "org.freedesktop.Application", method);
        m.setArguments(args);
        QDBusPendingCallWatcher watcher(client.asyncCall(m));
        if (!QTest::qWaitFor([&watcher] { return watcher.isFinished(); }, 10000))
            return {};
        return watcher.reply();
    }

private slots:
    void initTestCase() {
        daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        QVERIFY2(daemon.waitForStarted(5000), "dbus-daemon (package dbus-daemon) is needed");
        QTRY_VERIFY_WITH_TIMEOUT(daemon.canReadLine(), testsupport::kHangGuardMs);
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        QVERIFY(!address.isEmpty());
    }
    void cleanupTestCase() {
        QDBusConnection::disconnectFromBus("session-test-client");
        daemon.terminate();
        daemon.waitForFinished(5000);
    }
    void init() {
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        asked.clear();
    }

    void without_a_bus_a_start_is_alone() {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        QTemporaryDir runtime; // holds no bus socket
        const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        const SessionInstance::Claim claim = SessionInstance::ClaimSession({"/a.wav"}, Record());
        qputenv("XDG_RUNTIME_DIR", before);
        QVERIFY(claim.outcome == Outcome::Alone);
        QVERIFY(!claim.instance);
        QCOMPARE(claim.note, std::string());
    }

    // The later start runs on a thread of its own, as another program would,
    // while this thread answers for the first.
    void a_later_start_hands_its_files_to_the_first() {
        SessionInstance::Claim first = SessionInstance::ClaimSession({}, Record());
        QVERIFY(first.outcome == Outcome::First);
        for (const std::vector<std::string>& files :
             {std::vector<std::string>{"/music/a b.mid", "/music/\xff.wav"},
              std::vector<std::string>{}}) {
            SessionInstance::Claim later;
            std::atomic<bool> done = false;
            std::thread start([&] {
                later =
                    SessionInstance::ClaimSession(files, [](const std::vector<std::string>&) {});
                done = true;
            });
            const bool answered = QTest::qWaitFor([&done] { return done.load(); }, 20000);
            start.join();
            QVERIFY(answered);
            QVERIFY(later.outcome == Outcome::HandedOver);
            QVERIFY(!later.instance);
            // The files come after the answer, on this thread.
            QTRY_COMPARE_WITH_TIMEOUT(asked.size(), size_t(1), testsupport::kHangGuardMs);
            QCOMPARE(asked.front(), files);
            asked.clear();
        }
        // Gone, it lets go of the name: the next start is the first again.
        first.instance.reset();
        SessionInstance::Claim next = SessionInstance::ClaimSession({}, Record());
        QVERIFY(next.outcome == Outcome::First);
    }

    // Here the holder cannot answer: the thread that would is the one asking.
    void a_holder_that_does_not_answer_is_left_alone() {
        SessionInstance::Claim first = SessionInstance::ClaimSession({}, Record());
        QVERIFY(first.outcome == Outcome::First);
        const SessionInstance::Claim later =
            SessionInstance::ClaimSession({"/a.wav"}, Record(), 300);
        QVERIFY(later.outcome == Outcome::Alone);
        QVERIFY(!later.instance);
        QVERIFY2(later.note.find("did not answer") != std::string::npos, later.note.c_str());
        QCoreApplication::processEvents();
        // The call it missed may still come to the holder; it was not lost
        // with the start that made it.
        QVERIFY(asked.size() <= 1);
    }

    void the_running_program_takes_only_file_uris_data() {
        QTest::addColumn<QStringList>("uris");
        QTest::addColumn<QString>("error");
        QTest::newRow("file URIs")
            << QStringList{"file:///a%20b.mid", "file://localhost/c.wav"} << "";
        QTest::newRow("one of another scheme")
            << QStringList{"file:///a.mid", "https://example.org/b.mid"}
            << "org.freedesktop.DBus.Error.InvalidArgs";
        QTest::newRow("another computer's file")
            << QStringList{"file://example.org/b.mid"} << "org.freedesktop.DBus.Error.InvalidArgs";
    }
    void the_running_program_takes_only_file_uris() {
        QFETCH(QStringList, uris);
        QFETCH(QString, error);
        SessionInstance::Claim first = SessionInstance::ClaimSession({}, Record());
        QVERIFY(first.outcome == Outcome::First);
        const QDBusMessage reply = Call("Open", {uris, QVariantMap()});
        if (!error.isEmpty()) {
            QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
            QCOMPARE(reply.errorName(), error);
            QCoreApplication::processEvents();
            QVERIFY(asked.empty());
            return;
        }
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), size_t(1), testsupport::kHangGuardMs);
        QCOMPARE(asked.front(), (std::vector<std::string>{"/a b.mid", "/c.wav"}));
    }
};

QTEST_GUILESS_MAIN(SessionInstanceTest)
#include "SessionInstanceTest.moc"
