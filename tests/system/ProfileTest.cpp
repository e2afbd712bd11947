// The user profile: where it lives, how its lines are read, and what a file
// that is not a usable profile gives.

#include "platform/system/Profile.h"
#include "tests/support/ScopedEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The length goes along with the pointer, so a NUL byte inside the text reaches the parser instead
// of ending the text there.
sys::profile parse(const QByteArray& text) {
    return sys::profile::from_text(std::string_view(text.constData(), text.size()));
}

// Writes the bytes as given, with no text mode, so line ends stay as the test wrote them. False on
// a failed open or a short write. The file is closed on return, so a profile can be read from it
// straight away.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once for each row.
class ProfileTest : public QObject {
    Q_OBJECT

private slots:
    void lines_data();
    void lines();
    void integers_data();
    void integers();
    void integer_keys_use_string_rules();
    void path_data();
    void path();
    void user_profile_is_read_from_the_config_folder();
    void not_a_regular_file_data();
    void not_a_regular_file();
    void unreadable_file_gives_no_keys();
    void huge_file_is_read_up_to_the_cap();
    void binary_file_is_harmless();
};

// Each row gives a profile text, the section and key to look up in it, whether the key must be
// found, and the exact bytes expected. lines() fetches the columns by these names and types, so a
// change here needs the same change there.
void ProfileTest::lines_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("value");

    const QByteArray longValue(4000, 'x');
    // clang-format off
    QTest::newRow("plain value") << QByteArray("[intl]\nsTime=.\n") << "intl" << "sTime" << true << QByteArray(".");
    QTest::newRow("section name ignores case") << QByteArray("[InTl]\nsTime=.\n") << "INTL" << "sTime" << true << QByteArray(".");
    QTest::newRow("key name ignores case") << QByteArray("[intl]\nSTIME=.\n") << "intl" << "stime" << true << QByteArray(".");
    QTest::newRow("blanks around key and value") << QByteArray("[intl]\n \t sTime \t= \t. \t\n") << "intl" << "sTime" << true << QByteArray(".");
    QTest::newRow("blanks inside the brackets") << QByteArray("[ intl ]\nsTime=.\n") << "intl" << "sTime" << true << QByteArray(".");
    QTest::newRow("blanks inside the value stay") << QByteArray("[intl]\ns1159= a m \n") << "intl" << "s1159" << true << QByteArray("a m");
    // Blanks within the quotes survive, so quotes are the way to keep a leading or trailing blank
    // that the trimming would otherwise take.
    QTest::newRow("double quotes removed") << QByteArray("[intl]\ns1159=\" am \"\n") << "intl" << "s1159" << true << QByteArray(" am ");
    QTest::newRow("single quotes removed") << QByteArray("[intl]\ns1159='am'\n") << "intl" << "s1159" << true << QByteArray("am");
    QTest::newRow("mismatched quotes stay") << QByteArray("[intl]\ns1159=\"am'\n") << "intl" << "s1159" << true << QByteArray("\"am'");
    // One character cannot be both the opening and the closing quote, so a lone quote is kept as
    // the value.
    QTest::newRow("a lone quote stays") << QByteArray("[intl]\ns1159=\"\n") << "intl" << "s1159" << true << QByteArray("\"");
    QTest::newRow("empty quotes give an empty value") << QByteArray("[intl]\ns1159=''\n") << "intl" << "s1159" << true << QByteArray("");
    // A key with nothing after the equals sign still counts as found, unlike a missing key, so the
    // caller's default must not replace it.
    QTest::newRow("empty value is present") << QByteArray("[intl]\nsTime=\n") << "intl" << "sTime" << true << QByteArray("");
    QTest::newRow("blank value is present and empty") << QByteArray("[intl]\nsTime=   \n") << "intl" << "sTime" << true << QByteArray("");
    QTest::newRow("missing key") << QByteArray("[intl]\nsTime=.\n") << "intl" << "s1159" << false << QByteArray();
    QTest::newRow("missing section") << QByteArray("[other]\nsTime=.\n") << "intl" << "sTime" << false << QByteArray();
    QTest::newRow("empty file") << QByteArray() << "intl" << "sTime" << false << QByteArray();
    QTest::newRow("key before any section") << QByteArray("sTime=.\n[intl]\n") << "intl" << "sTime" << false << QByteArray();
    QTest::newRow("key of another section") << QByteArray("[intl]\n[other]\nsTime=.\n") << "intl" << "sTime" << false << QByteArray();
    QTest::newRow("comment line") << QByteArray("[intl]\n;sTime=.\n") << "intl" << "sTime" << false << QByteArray();
    QTest::newRow("indented comment line") << QByteArray("[intl]\n  ; sTime=.\n") << "intl" << "sTime" << false << QByteArray();
    QTest::newRow("semicolon after a value belongs to it") << QByteArray("[intl]\ns1159=am ; morning\n") << "intl" << "s1159" << true << QByteArray("am ; morning");
    QTest::newRow("line without equals sign") << QByteArray("[intl]\nsTime\n") << "intl" << "sTime" << false << QByteArray();
    QTest::newRow("equals sign inside the value") << QByteArray("[intl]\ns1159=a=b\n") << "intl" << "s1159" << true << QByteArray("a=b");
    QTest::newRow("first of repeated keys") << QByteArray("[intl]\nsTime=.\nstime=-\n") << "intl" << "sTime" << true << QByteArray(".");
    // Sections of the same name are not merged: the lookup stays in the first one, which holds
    // only s1159, so sTime in the second is not found.
    QTest::newRow("first of repeated sections") << QByteArray("[intl]\ns1159=x\n[INTL]\nsTime=-\n") << "intl" << "sTime" << false << QByteArray();
    QTest::newRow("CR LF line ends") << QByteArray("[intl]\r\nsTime=.\r\ns1159=x\r\n") << "intl" << "sTime" << true << QByteArray(".");
    QTest::newRow("CR-only line ends") << QByteArray("[intl]\rsTime=.\rs1159=x\r") << "intl" << "s1159" << true << QByteArray("x");
    QTest::newRow("no line end at the end") << QByteArray("[intl]\nsTime=.") << "intl" << "sTime" << true << QByteArray(".");
    // The explicit length is needed because QByteArray would otherwise stop at the NUL. It counts
    // 7 bytes for the section line, 6 for "s1159=", 2 for "ab", 1 for the NUL and 2 for "cd",
    // which makes 18.
    QTest::newRow("NUL ends a value") << QByteArray("[intl]\ns1159=ab\0cd\n", 18) << "intl" << "s1159" << true << QByteArray("ab");
    QTest::newRow("byte-order mark before the first section") << QByteArray("\xEF\xBB\xBF[intl]\nsTime=.\n") << "intl" << "sTime" << true << QByteArray(".");
    QTest::newRow("long value kept whole") << QByteArray("[intl]\ns2359=" + longValue + "\n") << "intl" << "s2359" << true << longValue;
    // The byte E9 followed by "t" is not valid UTF-8, so a detour through a decoded string would
    // change the value. The expected value is therefore held as bytes.
    QTest::newRow("8-bit value kept as bytes") << QByteArray("[intl]\ns1159=\xE9t\xE9\n") << "intl" << "s1159" << true << QByteArray("\xE9t\xE9");
    // clang-format on
}

// Checks each row through both find() and get_string(), which must agree on whether the key is
// there.
void ProfileTest::lines() {
    QFETCH(QByteArray, text);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, present);
    QFETCH(QByteArray, value);

    const sys::profile profile = parse(text);
    const std::string* found = profile.find(section.toStdString(), key.toStdString());
    QCOMPARE(found != nullptr, present);
    const std::string got = profile.get_string(section.toStdString(), key.toStdString(), "<none>");
    QCOMPARE(QByteArray::fromStdString(got), present ? value : QByteArray("<none>"));
}

// Reading stops at the first character that is not a digit, and the result is kept modulo 65536.
void ProfileTest::integers_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");

    QTest::newRow("one") << QByteArray("1") << 1;
    QTest::newRow("zero") << QByteArray("0") << 0;
    QTest::newRow("leading zeros") << QByteArray("007") << 7;
    QTest::newRow("leading blanks skipped") << QByteArray(" \t 42") << 42;
    QTest::newRow("digits then letters") << QByteArray("102abc") << 102;
    QTest::newRow("digits then blank and more digits") << QByteArray("1 2") << 1;
    QTest::newRow("not a number") << QByteArray("yes") << 0;
    QTest::newRow("empty") << QByteArray("") << 0;
    // The result is 0, not 65531, which is what -5 would give if it were wrapped to 16 bits.
    QTest::newRow("negative gives zero") << QByteArray("-5") << 0;
    QTest::newRow("plus sign is not a digit") << QByteArray("+5") << 0;
    QTest::newRow("hexadecimal is not read") << QByteArray("0x10") << 0;
    QTest::newRow("largest 16-bit value") << QByteArray("65535") << 65535;
    QTest::newRow("16-bit overflow wraps to zero") << QByteArray("65536") << 0;
    QTest::newRow("16-bit overflow wraps on") << QByteArray("65537") << 1;
    // 4294967297 is 65536 * 65536 + 1, so the remainder is 1.
    QTest::newRow("far beyond 32 bits") << QByteArray("4294967297") << 1;
    // The value is 10^1000 - 1. Since 65536 is 2^16 and divides 10^1000, the remainder is that of
    // -1, which is 65535.
    QTest::newRow("a thousand digits") << QByteArray(1000, '9') << int((65536 - 1) % 65536);
}

// Calls the number parser directly, so no quotes or blanks are removed by the profile beforehand.
void ProfileTest::integers() {
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    QCOMPARE(sys::parse_profile_int(std::string_view(value.constData(), value.size())), expected);
}

// The default 7 differs from every stored number, which shows where a result came from: an empty
// value is present and reads as 0, and only the missing key gives 7.
void ProfileTest::integer_keys_use_string_rules() {
    const sys::profile profile = parse("[intl]\niTime=\"1\"\niTLZero = 12 \nempty=\n");
    QCOMPARE(profile.get_int("intl", "iTime", 7), 1);
    QCOMPARE(profile.get_int("INTL", "itlzero", 7), 12);
    QCOMPARE(profile.get_int("intl", "empty", 7), 0);
    QCOMPARE(profile.get_int("intl", "missing", 7), 7);
}

// setXdg tells an unset variable from one set to an empty string, which a QByteArray alone would
// not show clearly. Both cases, and a relative path, must fall back to .config under HOME.
void ProfileTest::path_data() {
    QTest::addColumn<bool>("setXdg");
    QTest::addColumn<QByteArray>("xdg");
    QTest::addColumn<QString>("expected");

    QTest::newRow("absolute XDG_CONFIG_HOME")
        << true << QByteArray("/some/where") << "/some/where/dalvo-clock/profile.ini";
    QTest::newRow("unset XDG_CONFIG_HOME")
        << false << QByteArray() << "/home/tester/.config/dalvo-clock/profile.ini";
    QTest::newRow("empty XDG_CONFIG_HOME")
        << true << QByteArray("") << "/home/tester/.config/dalvo-clock/profile.ini";
    QTest::newRow("relative XDG_CONFIG_HOME")
        << true << QByteArray("rel/conf") << "/home/tester/.config/dalvo-clock/profile.ini";
}

void ProfileTest::path() {
    QFETCH(bool, setXdg);
    QFETCH(QByteArray, xdg);
    QFETCH(QString, expected);

    // Both variables are put back when these objects go out of scope, even when the comparison
    // fails and returns early.
    const testsupport::ScopedEnvironment keepHome("HOME", "/home/tester");
    // A null pointer removes the variable, while constData() of an empty array is a valid empty
    // string and sets it to empty.
    const testsupport::ScopedEnvironment keepXdg("XDG_CONFIG_HOME",
                                                 setXdg ? xdg.constData() : nullptr);
    QCOMPARE(QString::fromStdString(sys::profile_path()), expected);
}

void ProfileTest::user_profile_is_read_from_the_config_folder() {
    QTemporaryDir config;
    QVERIFY(config.isValid());
    // Declared after the folder, so it is destroyed first and the variable no longer names the
    // folder when that is deleted. The temporary byte array lives until the end of this statement,
    // long enough for the constructor to copy it.
    const testsupport::ScopedEnvironment keepXdg("XDG_CONFIG_HOME",
                                                 config.path().toLocal8Bit().constData());
    // Without a file, the path must count as absent and reading it must give an empty profile. The
    // same calls are repeated below once the file is there.
    QVERIFY(!sys::profile_file_exists());
    QVERIFY(sys::profile::from_file(sys::profile_path()).keys("intl").empty());

    QVERIFY(QDir(config.path()).mkpath("dalvo-clock"));
    QVERIFY(writeFile(config.path() + "/dalvo-clock/profile.ini", "[intl]\nsTime=.\niTime=1\n"));
    QVERIFY(sys::profile_file_exists());
    const sys::profile profile = sys::profile::from_file(sys::profile_path());
    QCOMPARE(profile.get_string("intl", "sTime", "dflt"), std::string("."));
    QCOMPARE(profile.get_int("intl", "iTime", 5), 1);
    QCOMPARE(profile.get_int("intl", "iTLZero", 5), 5);
}

void ProfileTest::not_a_regular_file_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("directory") << "directory";
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("missing") << "missing";
}

// The "missing" row matches neither branch, so the folder exists but nothing lies at the path.
void ProfileTest::not_a_regular_file() {
    QFETCH(QString, kind);
    QTemporaryDir config;
    QVERIFY(config.isValid());
    QVERIFY(QDir(config.path()).mkpath("dalvo-clock"));
    const QString path = config.path() + "/dalvo-clock/profile.ini";
    if (kind == "directory") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == "fifo") {
        // Mode 0600 lets the owner open the FIFO, so permissions are not what keeps it from being
        // read.
        QCOMPARE(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
    }
    const testsupport::ScopedEnvironment keepXdg("XDG_CONFIG_HOME",
                                                 config.path().toLocal8Bit().constData());

    // A FIFO with no writer would block a plain open for ever; this returns.
    const sys::profile profile = sys::profile::from_file(path.toStdString());
    QVERIFY(profile.keys("intl").empty());
    // For the directory and the FIFO something does exist at the path, so the check has to ask for
    // a regular file and not just for any entry.
    QVERIFY(!sys::profile_file_exists());
}

void ProfileTest::unreadable_file_gives_no_keys() {
    if (::geteuid() == 0) {
        QSKIP("running as root: file permissions do not stop reading");
    }
    QTemporaryDir config;
    QVERIFY(config.isValid());
    const QString path = config.path() + "/profile.ini";
    QVERIFY(writeFile(path, "[intl]\nsTime=.\n"));
    // Mode 0 takes away the owner's right to read as well. The temporary folder can still delete
    // the file, as that depends on the folder's permissions.
    QCOMPARE(::chmod(path.toLocal8Bit().constData(), 0), 0);
    const sys::profile profile = sys::profile::from_file(path.toStdString());
    QVERIFY(profile.find("intl", "sTime") == nullptr);
}

// Builds a file with one key near the start, one line across the size cap and one key past it, and
// expects only the first key to be read.
void ProfileTest::huge_file_is_read_up_to_the_cap() {
    QTemporaryDir config;
    QVERIFY(config.isValid());
    const QString path = config.path() + "/profile.ini";

    QByteArray text("[intl]\nsTime=.\n");
    const QByteArray filler("; filler line to make the file large\n");
    // The 6 bytes left before the cap hold exactly "s1159=", so the cut falls between the equals
    // sign and the value.
    const qsizetype lineStart = qsizetype(sys::profile::kMaxBytes) - 6;
    while (text.size() + filler.size() <= lineStart) {
        text += filler;
    }
    // One blank line or comment to make the next line start 6 bytes before the cap.
    const qsizetype rest = lineStart - text.size();
    // Adds exactly `rest` bytes: 5 gives ";xxx" and a line end, 1 gives a bare line end and 0
    // gives nothing. A comment needs at least 2 bytes, for the semicolon and the line end.
    text += rest >= 2 ? ";" + QByteArray(rest - 2, 'x') + "\n" : QByteArray(rest, '\n');
    QCOMPARE(text.size(), lineStart);
    // This line runs over the cap: it is dropped whole, not read as "s1".
    text += "s1159=morning\n";
    // The line is 14 bytes long, so the text now ends 8 bytes past the cap.
    QVERIFY(text.size() > qsizetype(sys::profile::kMaxBytes));
    text += "s2359=evening\n";
    while (text.size() < 4 * 1024 * 1024) {
        text += filler;
    }
    QVERIFY(writeFile(path, text));

    const sys::profile profile = sys::profile::from_file(path.toStdString());
    QCOMPARE(profile.get_string("intl", "sTime", "-"), std::string("."));
    // A cut line read as it stands would be a key with an empty value, so the test asks find() for
    // a null pointer.
    QVERIFY(profile.find("intl", "s1159") == nullptr);
    QVERIFY(profile.find("intl", "s2359") == nullptr);
    QCOMPARE(profile.keys("intl").size(), std::size_t(1));
}

// Puts a small valid section between two runs of 20000 pseudo-random bytes. The parser must get
// through the noise, which can hold any byte value, and still find the key.
void ProfileTest::binary_file_is_harmless() {
    QByteArray bytes;
    // A fixed seed gives the same bytes on every run, so a failure can be repeated. Unsigned
    // arithmetic wraps at 32 bits by definition.
    std::uint32_t state = 12345;
    for (int i = 0; i < 20000; ++i) {
        state = state * 1103515245u + 12345u;
        // Takes the top 8 bits, since the low bits of such a generator repeat after short periods.
        bytes += char(state >> 24);
    }
    // The leading line end closes whatever line the noise left open, so the bracket starts a line
    // of its own.
    bytes += "\n[intl]\ns1159=found\n";
    for (int i = 0; i < 20000; ++i) {
        state = state * 1103515245u + 12345u;
        bytes += char(state >> 24);
    }
    const sys::profile profile = parse(bytes);
    QCOMPARE(profile.get_string("intl", "s1159", "-"), std::string("found"));
}

// Runs with a QCoreApplication only, so the test needs no display.
QTEST_GUILESS_MAIN(ProfileTest)
#include "ProfileTest.moc"
