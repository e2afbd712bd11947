// The time settings built from the "intl" keys and the time text made from them.

#include "clock/TimeSettings.h"
#include "platform/system/LocalClock.h"
#include "platform/system/LocalClockOverride.h"
#include "platform/system/RegionalSettings.h"
#include "tests/support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <locale.h>

using sys::intl_keys;
using sys::regional_settings;

// Checks how "intl" keys, the user's profile file and the locale become time settings, and how
// those settings turn an hour, minute and second into text. A slot ending in _data fills a table,
// and Qt Test runs the slot of the same name once for each row. The example tables go from a key
// list through settingsFrom() to text(). The last test sets environment variables instead and
// loads the settings without arguments, so the variables must be in place before the load. The
// metatype lets a table row carry a key list.
Q_DECLARE_METATYPE(intl_keys)

namespace {

clk::TimeSettings settingsFrom(const intl_keys& keys) {
    return clk::LoadTimeSettings(regional_settings::from_keys(keys));
}

// Reads the result as UTF-8, so rows with umlauts, Persian or Burmese digits are compared as
// characters and a failure prints them legibly.
QString text(int hour, int minute, int second, const clk::TimeSettings& settings) {
    return QString::fromStdString(clk::FormatTimeText(hour, minute, second, settings));
}

// Gives the same time at every call of now(), so a test that asks for the current time has one
// fixed answer.
class FixedClock : public sys::local_clock {
public:
    explicit FixedClock(sys::local_time t) : t_(t) {}
    sys::local_time now() const override { return t_; }

private:
    sys::local_time t_;
};

using ScopedEnv = testsupport::ScopedEnvironment;

// Asks the C library for the time category alone; newlocale() returns null when the system has no
// such locale. A locale that was obtained must be freed again.
bool localeInstalled(const char* name) {
    locale_t loc = ::newlocale(LC_TIME_MASK, name, nullptr);
    if (loc == nullptr) {
        return false;
    }
    ::freelocale(loc);
    return true;
}

} // namespace

class TimeTextTest : public QObject {
    Q_OBJECT

private slots:
    void worked_examples_data();
    void worked_examples();
    void edge_cases_data();
    void edge_cases();
    void pattern_from_keys_data();
    void pattern_from_keys();
    void defaults_without_keys();
    void current_time_drops_hundredths();
    void clock_override_is_undone_by_scope();
    void user_settings_data();
    void user_settings();
};

void TimeTextTest::worked_examples_data() {
    QTest::addColumn<intl_keys>("keys");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("expected");

    // Each entry is one set of keys, and its position ties it to expected[] below: the text at
    // index c is the one for columns[c]. A new entry also needs a text in every row, a larger
    // expected[] and a higher loop bound.
    const struct {
        const char* name;
        intl_keys keys;
    } columns[] = {
        {"defaults", {}},
        {"24 h, zero", {{"iTime", "1"}, {"iTLZero", "1"}}},
        {"24 h", {{"iTime", "1"}, {"iTLZero", "0"}}},
        {"12 h, zero", {{"iTime", "0"}, {"iTLZero", "1"}}},
        {"full stop", {{"sTime", "."}, {"s1159", "AM"}, {"s2359", "PM"}}},
    };
    const struct {
        int h, m, s;
        const char* expected[5];
    } rows[] = {
        {0, 0, 0, {"12:00:00 am", "00:00:00", "0:00:00", "12:00:00 am", "12.00.00 AM"}},
        {0, 5, 9, {"12:05:09 am", "00:05:09", "0:05:09", "12:05:09 am", "12.05.09 AM"}},
        {9, 30, 15, {"9:30:15 am", "09:30:15", "9:30:15", "09:30:15 am", "9.30.15 AM"}},
        {12, 0, 0, {"12:00:00 pm", "12:00:00", "12:00:00", "12:00:00 pm", "12.00.00 PM"}},
        {13, 7, 0, {"1:07:00 pm", "13:07:00", "13:07:00", "01:07:00 pm", "1.07.00 PM"}},
        {23, 59, 59, {"11:59:59 pm", "23:59:59", "23:59:59", "11:59:59 pm", "11.59.59 PM"}},
    };
    // Six times under five settings make 30 rows. The time and the settings' name together form
    // the row name, for example "13:07:00 24 h", so a failure shows which pair broke.
    for (const auto& row : rows) {
        for (int c = 0; c < 5; ++c) {
            QTest::addRow("%02d:%02d:%02d %s", row.h, row.m, row.s, columns[c].name)
                << columns[c].keys << row.h << row.m << row.s << QString(row.expected[c]);
        }
    }
}

void TimeTextTest::worked_examples() {
    QFETCH(intl_keys, keys);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(int, second);
    QFETCH(QString, expected);
    QCOMPARE(text(hour, minute, second, settingsFrom(keys)), expected);
}

void TimeTextTest::edge_cases_data() {
    QTest::addColumn<intl_keys>("keys");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("expected");

    // Without a leading zero, hour 0 must still show one digit: 0:30:00, neither 12:30:00 nor
    // :30:00.
    const intl_keys h24NoZero{{"iTime", "1"}, {"iTLZero", "0"}};
    QTest::newRow("midnight is 12 am") << intl_keys{} << 0 << 0 << 0 << "12:00:00 am";
    QTest::newRow("noon is 12 pm") << intl_keys{} << 12 << 0 << 0 << "12:00:00 pm";
    QTest::newRow("second before noon is am") << intl_keys{} << 11 << 59 << 59 << "11:59:59 am";
    QTest::newRow("hour after midnight in 24 h without zero")
        << h24NoZero << 0 << 30 << 0 << "0:30:00";
    // The space belongs to the pattern, not to the marker, so it stays when the marker is empty. A
    // key that is present but empty is also not the same as an absent one, which gives "am".
    QTest::newRow("empty s1159 ends in the space")
        << intl_keys{{"s1159", ""}} << 9 << 0 << 0 << "9:00:00 ";
    QTest::newRow("empty s2359 ends in the space")
        << intl_keys{{"s2359", ""}} << 13 << 0 << 0 << "1:00:00 ";
    // "afternoon" has nine characters; the first seven, "afterno", remain.
    QTest::newRow("long s2359 keeps 7 characters")
        << intl_keys{{"s2359", "afternoon"}} << 15 << 0 << 0 << "3:00:00 afterno";
    // The marker is eight characters of two bytes each. Seven characters, 14 bytes, must remain; a
    // cut after seven bytes would split the fourth character.
    QTest::newRow("long marker is cut at characters, not bytes")
        << intl_keys{{"s1159", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6"}}
        << 1 << 0 << 0
        << QString::fromUtf8("1:00:00 \xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4");
    QTest::newRow("markers keep their letter case")
        << intl_keys{{"s1159", "a.M."}} << 8 << 1 << 2 << "8:01:02 a.M.";
    // Eight characters of time, one space and a marker of the full seven make 16.
    QTest::newRow("longest text has 16 characters")
        << intl_keys{{"iTLZero", "1"}, {"s2359", "1234567"}} << 12 << 34 << 56
        << "12:34:56 1234567";
    QTest::newRow("several-character sTime gives its first")
        << intl_keys{{"sTime", "-:"}} << 9 << 30 << 15 << "9-30-15 am";
    // The middle dot takes two bytes, and both must be kept while the x is dropped. The expected
    // literal is split because a hex escape takes in all hex digits that follow: "\xB730" would be
    // read as one number.
    QTest::newRow("multi-byte sTime gives one whole character")
        << intl_keys{{"sTime", "\xC2\xB7x"}} << 9 << 30 << 15
        << QString::fromUtf8("9\xC2\xB7"
                             "30\xC2\xB7"
                             "15 am");
    // Unlike an empty marker, an empty separator is replaced by the default; otherwise the text
    // would run together as 93015.
    QTest::newRow("empty sTime gives a colon")
        << intl_keys{{"sTime", ""}} << 9 << 30 << 15 << "9:30:15 am";
    QTest::newRow("24 h shows no marker")
        << intl_keys{{"iTime", "1"}, {"s2359", "PM"}} << 18 << 0 << 0 << "18:00:00";
    // Counting as 0 means 12 hours, so 18 becomes 6 pm.
    QTest::newRow("iTime that is not a number counts as 0")
        << intl_keys{{"iTime", "yes"}} << 18 << 0 << 0 << "6:00:00 pm";
    QTest::newRow("any iTime other than 0 is 24 h")
        << intl_keys{{"iTime", "2"}} << 18 << 0 << 0 << "18:00:00";
    // A negative iTLZero does not count as "other than 0": the hour stays 7, not 07.
    QTest::newRow("negative iTLZero counts as 0")
        << intl_keys{{"iTLZero", "-1"}} << 7 << 0 << 0 << "7:00:00 am";
    QTest::newRow("key names ignore letter case")
        << intl_keys{{"ITIME", "1"}, {"itlzero", "1"}} << 7 << 0 << 0 << "07:00:00";
    // Second 60 is held at 59 and does not carry over into the next minute, which would show
    // midnight.
    QTest::newRow("a leap second shows as 59") << intl_keys{} << 23 << 59 << 60 << "11:59:59 pm";
    const char* const persian = "۰۱۲۳۴۵۶۷۸۹";
    QTest::newRow("Persian digits")
        << intl_keys{{"iTime", "1"}, {"iTLZero", "1"}, {"sNativeDigits", persian}} << 17 << 0 << 34
        << QString::fromUtf8("۱۷:۰۰:۳۴");
    QTest::newRow("Burmese digits in 12 hours without a zero")
        << intl_keys{{"sNativeDigits", "၀၁၂၃၄၅၆၇၈၉"}, {"s2359", "ညနေ"}} << 21 << 5 << 9
        << QString::fromUtf8("၉:၀၅:၀၉ ညနေ");
    // With a for 0 up to j for 9, 10:59:00 becomes ba, fj and aa. The separator "1" and the 0 in
    // "0am" stay as they are, so the replacement must not run over the finished text.
    QTest::newRow("digits are written wherever the pattern has numbers only")
        << intl_keys{{"sNativeDigits", "abcdefghij"}, {"s1159", "0am"}, {"sTime", "1"}} << 10 << 59
        << 0 << "ba1fj1aa 0am";
    // The time needs only the digits 0, 1, 3, 4 and 7, which the nine do contain. The plain result
    // shows that a string of the wrong length is dropped as a whole, not used as far as it goes.
    QTest::newRow("nine native digits leave 0 to 9")
        << intl_keys{{"iTime", "1"}, {"sNativeDigits", "۰۱۲۳۴۵۶۷۸"}} << 17 << 0 << 34 << "17:00:34";
    // The first ten would make a full set, yet they are not taken either.
    QTest::newRow("eleven native digits leave 0 to 9")
        << intl_keys{{"iTime", "1"}, {"sNativeDigits", "۰۱۲۳۴۵۶۷۸۹۰"}} << 17 << 0 << 34
        << "17:00:34";
}

void TimeTextTest::edge_cases() {
    QFETCH(intl_keys, keys);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(int, second);
    QFETCH(QString, expected);
    QCOMPARE(text(hour, minute, second, settingsFrom(keys)), expected);
}

// iTLZero chooses between h and hh, and iTime decides whether AMPM follows; the rows cover the
// four combinations of 0 and 1, with absent and empty values standing for 0.
void TimeTextTest::pattern_from_keys_data() {
    QTest::addColumn<intl_keys>("keys");
    QTest::addColumn<QString>("pattern");

    QTest::newRow("both absent") << intl_keys{} << "h:mm:ss AMPM";
    QTest::newRow("both 0") << intl_keys{{"iTime", "0"}, {"iTLZero", "0"}} << "h:mm:ss AMPM";
    QTest::newRow("zero only") << intl_keys{{"iTLZero", "1"}} << "hh:mm:ss AMPM";
    QTest::newRow("24 h only") << intl_keys{{"iTime", "1"}} << "h:mm:ss";
    QTest::newRow("24 h with zero") << intl_keys{{"iTime", "1"}, {"iTLZero", "1"}} << "hh:mm:ss";
    QTest::newRow("empty values count as 0")
        << intl_keys{{"iTime", ""}, {"iTLZero", ""}} << "h:mm:ss AMPM";
}

void TimeTextTest::pattern_from_keys() {
    QFETCH(intl_keys, keys);
    QFETCH(QString, pattern);
    QCOMPARE(QString::fromStdString(settingsFrom(keys).Pattern), pattern);
}

void TimeTextTest::defaults_without_keys() {
    const clk::TimeSettings s = settingsFrom({});
    QCOMPARE(s.Pattern, std::string("h:mm:ss AMPM"));
    QCOMPARE(s.Separator, std::string(":"));
    QCOMPARE(s.AmText, std::string("am"));
    QCOMPARE(s.PmText, std::string("pm"));
}

void TimeTextTest::current_time_drops_hundredths() {
    sys::local_time t;
    t.hour = 23;
    t.minute = 59;
    t.second = 59;
    // At 23:59:59.99, rounding to the nearest second would give 12:00:00 am; the expected text
    // shows that the hundredths are cut off.
    t.hundredths = 99;
    const FixedClock clock(t);
    // Declared after the clock, so it is destroyed first and the clock outlives its use as the
    // override.
    const sys::local_clock_override use(clock);
    QCOMPARE(clk::CurrentTimeText(settingsFrom({})), std::string("11:59:59 pm"));
}

void TimeTextTest::clock_override_is_undone_by_scope() {
    const FixedClock clock(sys::local_time{});
    {
        const sys::local_clock_override use(clock);
        // Compares addresses, not times. The cast gives both sides the same pointer type, which
        // QCOMPARE needs.
        QCOMPARE(&sys::current_local_clock(), static_cast<const sys::local_clock*>(&clock));
    }
    // The clock itself still exists here, so a different address means that the override has
    // ended, not that the object is gone.
    QVERIFY(&sys::current_local_clock() != static_cast<const sys::local_clock*>(&clock));
}

void TimeTextTest::user_settings_data() {
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("morning");
    QTest::addColumn<QString>("afternoon");

    // A null QByteArray, unlike the empty one in the last row: user_settings() tells them apart
    // with isNull() and writes no file for the null one.
    const QByteArray none; // no profile file at all
    QTest::newRow("C locale") << none << QByteArray("C") << "09:30:15"
                              << "13:07:00";
    QTest::newRow("en_US locale") << none << QByteArray("en_US.UTF-8") << "09:30:15 AM"
                                  << "01:07:00 PM";
    QTest::newRow("de_DE locale") << none << QByteArray("de_DE.UTF-8") << "09:30:15"
                                  << "13:07:00";
    // Expects the same text as the C locale.
    QTest::newRow("unknown locale") << none << QByteArray("zz_ZZ.UTF-8") << "09:30:15"
                                    << "13:07:00";
    // The profile's keys count; the 24 hours with a zero are the locale's.
    QTest::newRow("profile keys over the locale's")
        << QByteArray("[intl]\r\nsTime = .\r\ns1159=\"vorm.\"\r\ns2359=nachmittags\r\n")
        << QByteArray("de_DE.UTF-8") << "09.30.15"
        << "13.07.00";
    // Only iTime and the markers come from the profile, so the hour keeps its leading zero: 13:07
    // becomes 01:07:00. The quotes around vorm. are not part of the marker, and "nachmittags" is
    // cut to its first seven characters.
    QTest::newRow("profile in 12 hours over the locale")
        << QByteArray("[intl]\r\niTime=0\r\ns1159=\"vorm.\"\r\ns2359=nachmittags\r\n")
        << QByteArray("de_DE.UTF-8") << "09:30:15 vorm."
        << "01:07:00 nachmit";
    QTest::newRow("empty profile file takes the locale")
        << QByteArray("") << QByteArray("de_DE.UTF-8") << "09:30:15"
        << "13:07:00";
}

void TimeTextTest::user_settings() {
    QFETCH(QByteArray, profile);
    QFETCH(QByteArray, locale);
    QFETCH(QString, morning);
    QFETCH(QString, afternoon);
    // Only real locales can be missing by accident. "C" has no underscore and is always there, and
    // zz_ZZ is meant to be unknown, so neither may lead to a skip. QSKIP leaves out this row only.
    if (locale.contains('_') && !locale.startsWith("zz_") && !localeInstalled(locale.constData())) {
        QSKIP(qPrintable("locale " + locale + " is not generated (./dev test makes it)"));
    }

    QTemporaryDir config;
    QVERIFY(config.isValid());
    if (!profile.isNull()) {
        // QFile does not create folders, so the folder must exist before the file is opened.
        QVERIFY(QDir(config.path()).mkpath("dalvo-clock"));
        // The file object ends with this block, which closes it and writes out its buffer before
        // the settings are loaded.
        QFile file(config.path() + "/dalvo-clock/profile.ini");
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(profile), profile.size());
    }
    const ScopedEnv xdg("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData());
    // LC_ALL outranks LC_TIME, so a value from the tester's own environment would hide the row's
    // locale.
    const ScopedEnv all("LC_ALL", nullptr);
    const ScopedEnv time("LC_TIME", locale.constData());

    const clk::TimeSettings settings = clk::LoadTimeSettings();
    QCOMPARE(text(9, 30, 15, settings), morning);
    QCOMPARE(text(13, 7, 0, settings), afternoon);
}

// Runs without a GUI application object, so no display is needed.
QTEST_GUILESS_MAIN(TimeTextTest)
#include "TimeTextTest.moc"
