// What the sound server's client library would write into the user's folders:
// the stand-in cookie and runtime folder, and when the user's own are used.

#include "platform/system/PulseFiles.h"

#include "tests/support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <memory>
#include <vector>

using testsupport::ScopedEnvironment;

namespace {

constexpr const char* zero_cookie = "/dev/zero";
// /dev/null is a device and not a folder, so creating anything beneath it fails, even for root.
constexpr const char* unmakeable = "/dev/null/dalvo-clock";

// Writes each "path:content" under root; the content "cookie" is a whole
// cookie, "short cookie" a file too short to be one, "fifo" makes a FIFO and
// "folder" a folder.
void write_files(const QString& root, const QStringList& files) {
    // QVERIFY and QCOMPARE leave only this function when they fail, so callers must look at
    // QTest::currentTestFailed() before they go on.
    for (const QString& spec : files) {
        // The first colon splits path from content, so later colons belong to the content.
        // "empty.conf:" has nothing after it and gives an existing file of zero bytes.
        const qsizetype colon = spec.indexOf(':');
        const QString path = root + "/" + spec.left(colon);
        const QString content = spec.mid(colon + 1);
        // QFile and mkfifo do not create parent folders, so a spec like "home/.pulse/client.conf:"
        // also brings ~/.pulse into being. One runtime folder row relies on that.
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (content == "folder") {
            QVERIFY(QDir().mkpath(path));
            continue;
        }
        if (content == "fifo") {
            // Opening a FIFO for reading normally blocks until a writer comes, and none does here.
            // Code that simply opened it would hang the test.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            continue;
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The whole content is compared, so a client.conf text that merely contains the word
        // "cookie" is written as it stands.
        if (content == "cookie")
            file.write(QByteArray(256, '\x5a'));
        else if (content == "short cookie")
            file.write(QByteArray(100, '\x5a'));
        else
            file.write(content.toUtf8());
    }
}

} // namespace

class PulseFilesTest : public QObject {
    Q_OBJECT

private slots:
    void a_cookie_stands_in_only_where_libpulse_would_make_one_data();
    void a_cookie_stands_in_only_where_libpulse_would_make_one();
    void a_runtime_folder_stands_in_only_where_libpulse_would_make_a_link_data();
    void a_runtime_folder_stands_in_only_where_libpulse_would_make_a_link();
};

void PulseFilesTest::a_cookie_stands_in_only_where_libpulse_would_make_one_data() {
    QTest::addColumn<QStringList>("files");
    // Relative to the test's folder; "-" leaves the variable unset.
    QTest::addColumn<QString>("configHome");
    // A name under the test's folder as well, with "-" for unset. The user's own client.conf files
    // matter only in the "-" rows.
    QTest::addColumn<QString>("clientConfig");
    QTest::addColumn<bool>("standsIn");

    // Most rows name an empty client.conf, so the machine's own
    // /etc/pulse/client.conf plays no part.
    const QString none = "empty.conf";
    // The file has to exist, because a PULSE_CLIENTCONFIG naming a missing file is a case of its
    // own, tested in the last row.
    const QStringList empty{"empty.conf:"};
    // clang-format off
    QTest::newRow("no cookie anywhere") << empty << "config" << none << true;
    QTest::newRow("cookie in the configuration folder") << (empty + QStringList{"config/pulse/cookie:cookie"}) << "config" << none << false;
    QTest::newRow("cookie in ~/.config without XDG_CONFIG_HOME") << (empty + QStringList{"home/.config/pulse/cookie:cookie"}) << "-" << none << false;
    QTest::newRow("empty XDG_CONFIG_HOME counts as unset") << (empty + QStringList{"home/.config/pulse/cookie:cookie"}) << "" << none << false;
    // The cookie lies where the two rows above find it; only the variable differs, and it names a
    // folder that was not made.
    QTest::newRow("~/.config is not looked at beside XDG_CONFIG_HOME") << (empty + QStringList{"home/.config/pulse/cookie:cookie"}) << "config" << none << true;
    QTest::newRow("the old ~/.pulse-cookie") << (empty + QStringList{"home/.pulse-cookie:cookie"}) << "config" << none << false;
    QTest::newRow("a cookie too short is rewritten by libpulse") << (empty + QStringList{"config/pulse/cookie:short cookie"}) << "config" << none << true;
    QTest::newRow("a FIFO is no cookie and no wait") << (empty + QStringList{"config/pulse/cookie:fifo"}) << "config" << none << true;
    QTest::newRow("a folder is no cookie") << (empty + QStringList{"config/pulse/cookie:folder"}) << "config" << none << true;
    QTest::newRow("~/.config/pulse/client.conf names a cookie") << QStringList{"home/.config/pulse/client.conf:cookie-file = /somewhere/cookie\n"} << "config" << "-" << false;
    QTest::newRow("~/.pulse/client.conf names a cookie") << QStringList{"home/.pulse/client.conf:; a comment\n  cookie-file=/somewhere/cookie\n"} << "config" << "-" << false;
    QTest::newRow("a cookie-file in a comment") << QStringList{"home/.config/pulse/client.conf:; cookie-file = /somewhere/cookie\n# cookie-file = x\n"} << "config" << "-" << true;
    QTest::newRow("a cookie-file without a path") << QStringList{"home/.config/pulse/client.conf:cookie-file =\n"} << "config" << "-" << true;
    QTest::newRow("~/.pulse/client.conf hides ~/.config's") << QStringList{"home/.pulse/client.conf:autospawn = no\n", "home/.config/pulse/client.conf:cookie-file = /somewhere/cookie\n"} << "config" << "-" << true;
    QTest::newRow("PULSE_CLIENTCONFIG names a cookie") << QStringList{"mine.conf:cookie-file = /somewhere/cookie\n"} << "config" << "mine.conf" << false;
    QTest::newRow("PULSE_CLIENTCONFIG hides the user's client.conf") << QStringList{"mine.conf:", "home/.config/pulse/client.conf:cookie-file = /somewhere/cookie\n"} << "config" << "mine.conf" << true;
    // The folder is the configured file's name plus ".d". mine.conf itself is empty, so the answer
    // can come only from the fragment.
    QTest::newRow("a .conf in client.conf.d names a cookie") << QStringList{"mine.conf:", "mine.conf.d/50-net.conf:cookie-file = /somewhere/cookie\n"} << "config" << "mine.conf" << false;
    QTest::newRow("other names in client.conf.d are not read") << QStringList{"mine.conf:", "mine.conf.d/50-net.conf.off:cookie-file = /somewhere/cookie\n"} << "config" << "mine.conf" << true;
    QTest::newRow("a PULSE_CLIENTCONFIG that is not there") << QStringList{"home/.config/pulse/client.conf:cookie-file = /somewhere/cookie\n"} << "config" << "missing.conf" << true;
    // clang-format on
}

void PulseFilesTest::a_cookie_stands_in_only_where_libpulse_would_make_one() {
    QFETCH(QStringList, files);
    QFETCH(QString, configHome);
    QFETCH(QString, clientConfig);
    QFETCH(bool, standsIn);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.path();
    QVERIFY(QDir().mkpath(root + "/home"));
    write_files(root, files);
    if (QTest::currentTestFailed())
        return;
    // Maps a table cell to a variable's value: "config" becomes the path under root, while ""
    // stays empty and does not turn into root + "/".
    const auto value = [&](const QString& relative) {
        return relative == "-"
                   ? QByteArray()
                   : QFile::encodeName(relative.isEmpty() ? relative : root + "/" + relative);
    };
    const QByteArray home = QFile::encodeName(root + "/home");
    const QByteArray config = value(configHome);
    const QByteArray client = value(clientConfig);
    ScopedEnvironment h("HOME", home.constData());
    // The null pointer is chosen by the "-" in the table, because constData() of a null QByteArray
    // points to an empty string and would set the variable to "".
    ScopedEnvironment x("XDG_CONFIG_HOME", configHome == "-" ? nullptr : config.constData());
    ScopedEnvironment c("PULSE_CLIENTCONFIG", clientConfig == "-" ? nullptr : client.constData());
    // Cleared so that a setting on the developer's machine cannot sway the result.
    ScopedEnvironment p("PULSE_CONFIG_PATH", nullptr);

    QCOMPARE(QString::fromStdString(sys::pulse_stand_in_cookie()), standsIn ? zero_cookie : "");
}

void PulseFilesTest::a_runtime_folder_stands_in_only_where_libpulse_would_make_a_link_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("runtimeDir");
    QTest::addColumn<bool>("pulseRuntimePath");
    QTest::addColumn<bool>("standsIn");

    const QStringList nothing;
    // clang-format off
    QTest::newRow("XDG_RUNTIME_DIR is set") << nothing << true << false << false;
    QTest::newRow("PULSE_RUNTIME_PATH is set") << nothing << false << true << false;
    QTest::newRow("neither, and no link") << nothing << false << false << true;
    QTest::newRow("neither, the pulse folder without a link") << QStringList{"config/pulse/cookie:cookie"} << false << false << true;
    // The entry is a plain folder and not a symbolic link, yet it has to count as the link.
    QTest::newRow("neither, a link in the configuration folder") << QStringList{"config/pulse/0123abcd-runtime:folder"} << false << false << false;
    QTest::newRow("neither, a link in ~/.pulse") << QStringList{"home/.pulse/0123abcd-runtime:folder"} << false << false << false;
    QTest::newRow("~/.pulse there hides the configuration folder") << QStringList{"home/.pulse/client.conf:", "config/pulse/0123abcd-runtime:folder"} << false << false << true;
    // clang-format on
}

void PulseFilesTest::a_runtime_folder_stands_in_only_where_libpulse_would_make_a_link() {
    QFETCH(QStringList, files);
    QFETCH(bool, runtimeDir);
    QFETCH(bool, pulseRuntimePath);
    QFETCH(bool, standsIn);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.path();
    QVERIFY(QDir().mkpath(root + "/home"));
    write_files(root, files);
    if (QTest::currentTestFailed())
        return;
    const QByteArray home = QFile::encodeName(root + "/home");
    const QByteArray config = QFile::encodeName(root + "/config");
    const QByteArray run = QFile::encodeName(root + "/run");
    ScopedEnvironment h("HOME", home.constData());
    ScopedEnvironment x("XDG_CONFIG_HOME", config.constData());
    ScopedEnvironment r("XDG_RUNTIME_DIR", runtimeDir ? run.constData() : nullptr);
    ScopedEnvironment p("PULSE_RUNTIME_PATH", pulseRuntimePath ? run.constData() : nullptr);

    QCOMPARE(QString::fromStdString(sys::pulse_stand_in_runtime_path()),
             standsIn ? unmakeable : "");
    {
        // Applied, it names the folder for libpulse; otherwise it leaves the
        // environment as it was.
        ScopedEnvironment restore("PULSE_RUNTIME_PATH", std::getenv("PULSE_RUNTIME_PATH"));
        sys::keep_pulse_runtime_out_of_the_user_folders();
        const char* set = std::getenv("PULSE_RUNTIME_PATH");
        QCOMPARE(QString::fromLocal8Bit(set ? set : ""),
                 standsIn ? QString(unmakeable)
                          : (pulseRuntimePath ? QString::fromLocal8Bit(run) : QString()));
    }
}

QTEST_GUILESS_MAIN(PulseFilesTest)
#include "PulseFilesTest.moc"
