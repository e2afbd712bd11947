// The "intl" keys: derived from the time formats of a locale, and taken from
// the profile file, key by key, where it has them.

#include "platform/system/RegionalSettings.h"
#include "clock/TimeSettings.h"
#include "platform/system/LocaleIntl.h"
#include "platform/system/Profile.h"
#include "tests/support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <vector>

namespace {

// "iTime=1;iTLZero=1;sTime=:" in the order of the keys, for compact tables.
QString joined(const sys::intl_keys& keys) {
    QStringList parts;
    // A key that is absent leaves no trace in the text, while a key with an empty value shows as
    // `s1159=`. The expected strings therefore tell the two apart.
    for (const auto& [key, value] : keys) {
        parts << QString::fromStdString(key) + "=" + QString::fromStdString(value);
    }
    return parts.join(';');
}

// Asks newlocale for the time category alone, which loads the locale without making it current. A
// null result means it is not installed; otherwise the object has served its purpose and is freed.
bool localeInstalled(const char* name) {
    locale_t loc = ::newlocale(LC_TIME_MASK, name, nullptr);
    if (loc == nullptr) {
        return false;
    }
    ::freelocale(loc);
    return true;
}

// The locale environment of the test, put back afterwards.
struct LocaleEnv {
    // LC_ALL outranks LC_TIME, and LC_TIME outranks LANG. With the three removed, a variable the
    // test sets afterwards takes effect whatever the caller's environment held, and the
    // destructors undo the test's own setenv as well.
    testsupport::ScopedEnvironment all{"LC_ALL", nullptr};
    testsupport::ScopedEnvironment time{"LC_TIME", nullptr};
    testsupport::ScopedEnvironment lang{"LANG", nullptr};
};

// False when the file can't be opened or fewer bytes were accepted than given. The file is closed,
// and so flushed, when the function returns.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// What the C locale gives. Locale names that can't be loaded are expected to end up here too.
const char* const kCKeys = "iTime=1;iTLZero=1;sTime=:;s1159=AM;s2359=PM";

// The texts of a morning and an evening time under the settings.
QString morningAndEvening(const sys::regional_settings& source) {
    // The two times differ in the hour alone. With 12 hours both show a 9 and the marker tells
    // them apart; with 24 hours they show 9 and 21, so the leading zero matters in the first one
    // only.
    const clk::TimeSettings settings = clk::LoadTimeSettings(source);
    return QString::fromStdString(clk::FormatTimeText(9, 5, 7, settings) + " | " +
                                  clk::FormatTimeText(21, 5, 7, settings));
}

} // namespace

// Qt Test runs each slot once per row of the `_data` slot of the same name. The first tests pass
// format strings straight to the deriving functions and need no locale; the later ones go through
// real locales, environment variables and a profile file in a temporary folder.
class RegionalSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void lang_info_data();
    void lang_info();
    void twelve_hours_without_markers_data();
    void twelve_hours_without_markers();
    void native_digits_data();
    void native_digits();
    void native_digits_follow_the_hour_data();
    void native_digits_follow_the_hour();
    void glibc_locales_data();
    void glibc_locales();
    void profile_keys_over_the_locale_data();
    void profile_keys_over_the_locale();
    void user_locale_data();
    void user_locale();
    void global_locale_is_left_alone();
    void profile_file_comes_first();
    void profile_that_is_a_folder_leaves_the_locale();
    void profile_without_intl_gives_no_keys();
    void profile_text_becomes_utf8();
};

// The markers are `a` and `p` in every row, so a row differs from the others by its formats alone.
// `tFmtAmPm` matters where `tFmt` is %r, which stands for the locale's 12 hour format.
void RegionalSettingsTest::lang_info_data() {
    QTest::addColumn<QByteArray>("tFmt");
    QTest::addColumn<QByteArray>("tFmtAmPm");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("24 h with zero") << QByteArray("%H:%M:%S") << QByteArray("") << "iTime=1;iTLZero=1;sTime=:;s1159=a;s2359=p";
    // %T is short for %H:%M:%S, so the separator has to come from the expansion; the format itself
    // contains no colon.
    QTest::newRow("%T is 24 h with zero") << QByteArray("%T") << QByteArray("") << "iTime=1;iTLZero=1;sTime=:;s1159=a;s2359=p";
    QTest::newRow("%R is 24 h with zero") << QByteArray("%R") << QByteArray("") << "iTime=1;iTLZero=1;sTime=:;s1159=a;s2359=p";
    // The hour, the zero and the separator are all taken from the second format: %l pads with a
    // space, hence iTLZero=0, and the dot follows the hour.
    QTest::newRow("%r takes the 12 h format") << QByteArray("%r") << QByteArray("%l.%M.%S %p") << "iTime=0;iTLZero=0;sTime=.;s1159=a;s2359=p";
    // With no 12 hour format to expand, %r is expected to count as %I:%M:%S %p.
    QTest::newRow("%r without a 12 h format") << QByteArray("%r") << QByteArray("") << "iTime=0;iTLZero=1;sTime=:;s1159=a;s2359=p";
    QTest::newRow("12 h with zero") << QByteArray("%I:%M:%S %p") << QByteArray("") << "iTime=0;iTLZero=1;sTime=:;s1159=a;s2359=p";
    QTest::newRow("12 h without zero") << QByteArray("%l:%M %p") << QByteArray("") << "iTime=0;iTLZero=0;sTime=:;s1159=a;s2359=p";
    // %k is the 24 hour counterpart of %l: padded with a space, so no leading zero.
    QTest::newRow("24 h without zero") << QByteArray("%k:%M") << QByteArray("") << "iTime=1;iTLZero=0;sTime=:;s1159=a;s2359=p";
    // The glibc flags between the per cent sign and the letter override the letter's own padding.
    // `-` removes it and `_` makes it a space, both giving iTLZero=0; `0` below forces a zero even
    // on %k.
    QTest::newRow("minus flag drops the zero") << QByteArray("%-H:%M") << QByteArray("") << "iTime=1;iTLZero=0;sTime=:;s1159=a;s2359=p";
    QTest::newRow("underscore flag drops the zero") << QByteArray("%_I:%M %p") << QByteArray("") << "iTime=0;iTLZero=0;sTime=:;s1159=a;s2359=p";
    QTest::newRow("zero flag adds the zero") << QByteArray("%0k:%M") << QByteArray("") << "iTime=1;iTLZero=1;sTime=:;s1159=a;s2359=p";
    // The O modifier must be stepped over to find the hour letter. No native digits are passed in
    // this test, so no sNativeDigits key results.
    QTest::newRow("alternative digits modifier") << QByteArray("%OH:%OM") << QByteArray("") << "iTime=1;iTLZero=1;sTime=:;s1159=a;s2359=p";
    // From here on the rows are about sTime. One key has to serve both gaps, between hour and
    // minute and between minute and second, so a text is taken over only if it can stand in both;
    // otherwise the result falls back to a colon.
    QTest::newRow("separator is what follows the hour") << QByteArray("%H.%M.%S") << QByteArray("") << "iTime=1;iTLZero=1;sTime=.;s1159=a;s2359=p";
    QTest::newRow("a letter between the numbers gives :") << QByteArray("%Hh%M") << QByteArray("") << "iTime=1;iTLZero=1;sTime=:;s1159=a;s2359=p";
    QTest::newRow("hour and minute words give :") << QByteArray("%H\xEC\x8B\x9C %M\xEB\xB6\x84 %S\xEC\xB4\x88") << QByteArray("") << "iTime=1;iTLZero=1;sTime=:;s1159=a;s2359=p";
    // The dot and the colon disagree, and a single sTime can't reproduce both.
    QTest::newRow("different texts between the numbers give :") << QByteArray("%H.%M:%S") << QByteArray("") << "iTime=1;iTLZero=1;sTime=:;s1159=a;s2359=p";
    QTest::newRow("several characters between the numbers give :") << QByteArray("%H - %M - %S") << QByteArray("") << "iTime=1;iTLZero=1;sTime=:;s1159=a;s2359=p";
    // Same numbers and dots as in the next row, but the marker leads. The position of the marker
    // alone turns the separator into a colon.
    QTest::newRow("the marker before the time gives :") << QByteArray("%p %I.%M.%S") << QByteArray("") << "iTime=0;iTLZero=1;sTime=:;s1159=a;s2359=p";
    QTest::newRow("the marker after the time keeps the separator") << QByteArray("%I.%M.%S %p") << QByteArray("") << "iTime=0;iTLZero=1;sTime=.;s1159=a;s2359=p";
    QTest::newRow("%r with a marker first gives :") << QByteArray("%r") << QByteArray("%p %I.%M.%S") << "iTime=0;iTLZero=1;sTime=:;s1159=a;s2359=p";
    // Text in front of the hour is no separator, nor does it disturb the dot found after it.
    QTest::newRow("text before the hour") << QByteArray("at %H.%M") << QByteArray("") << "iTime=1;iTLZero=1;sTime=.;s1159=a;s2359=p";
    QTest::newRow("multi-byte letter gives :") << QByteArray("%H\xE6\x97\xB6%M") << QByteArray("") << "iTime=1;iTLZero=1;sTime=:;s1159=a;s2359=p";
    // The separator is one character but three bytes, and it must come through whole; taking a
    // single byte would leave broken UTF-8.
    QTest::newRow("multi-byte separator") << QByteArray("%H\xEF\xBC\x9A%M") << QByteArray("") << QString::fromUtf8("iTime=1;iTLZero=1;sTime=\xEF\xBC\x9A;s1159=a;s2359=p");
    // The byte B7 alone is not valid UTF-8. It is read as an 8-bit character and comes out as the
    // two bytes C2 B7.
    QTest::newRow("8-bit separator made UTF-8") << QByteArray("%H\xB7%M") << QByteArray("") << QString::fromUtf8("iTime=1;iTLZero=1;sTime=\xC2\xB7;s1159=a;s2359=p");
    // No minute follows, so there is no gap to judge and sTime is left out altogether. In the next
    // row a minute does follow, the gap is empty, and the colon is filled in.
    QTest::newRow("nothing after the hour") << QByteArray("%H") << QByteArray("") << "iTime=1;iTLZero=1;s1159=a;s2359=p";
    QTest::newRow("nothing between hour and minute gives :") << QByteArray("%H%M") << QByteArray("") << "iTime=1;iTLZero=1;sTime=:;s1159=a;s2359=p";
    // The colons on both sides of %Z don't count as a plain separator; the result is the fallback,
    // which happens to be the same character.
    QTest::newRow("another conversion between hour and minute gives :") << QByteArray("%H:%Z:%M") << QByteArray("") << "iTime=1;iTLZero=1;sTime=:;s1159=a;s2359=p";
    QTest::newRow("a time zone before the hour") << QByteArray("%Z %I:%M:%S %p") << QByteArray("") << "iTime=0;iTLZero=1;sTime=:;s1159=a;s2359=p";
    // Without an hour nothing can be said about iTime, iTLZero or sTime, so these keys are absent
    // instead of guessed. The markers don't depend on the format and stay.
    QTest::newRow("no hour at all") << QByteArray("%M:%S") << QByteArray("") << "s1159=a;s2359=p";
    // %% is a conversion of its own, so the H after it is a plain letter and no hour is found. A
    // search for the text `%H` would get this wrong.
    QTest::newRow("literal per cent before H") << QByteArray("%%H:%M") << QByteArray("") << "s1159=a;s2359=p";
    QTest::newRow("empty format") << QByteArray("") << QByteArray("") << "s1159=a;s2359=p";
    // The format ends inside a conversion. The hour and the colon found before it still count, and
    // reading must stop at the end of the text.
    QTest::newRow("lone per cent at the end") << QByteArray("%H:%") << QByteArray("") << "iTime=1;iTLZero=1;sTime=:;s1159=a;s2359=p";
    // The expansion of %r is %r again. It must not be expanded without end; the result is that of
    // a format with no hour.
    QTest::newRow("%r inside %r does not loop") << QByteArray("%r") << QByteArray("%r") << "s1159=a;s2359=p";
    // clang-format on
}

void RegionalSettingsTest::lang_info() {
    QFETCH(QByteArray, tFmt);
    QFETCH(QByteArray, tFmtAmPm);
    QFETCH(QString, expected);
    // The markers are handed over as they are, and no native digits are given. Comparing the
    // joined text checks the order of the keys along with their values.
    const sys::intl_keys keys = sys::intl_keys_from_langinfo(
        tFmt.toStdString(), tFmtAmPm.toStdString(), std::string("a"), std::string("p"));
    QCOMPARE(joined(keys), expected);
}

// Each row uses %r with no 12 hour format, which row `%r without a 12 h format` above shows to
// mean 12 hours. What varies is whether the markers can tell morning from evening.
void RegionalSettingsTest::twelve_hours_without_markers_data() {
    QTest::addColumn<QByteArray>("am");
    QTest::addColumn<QByteArray>("pm");
    QTest::addColumn<QString>("expected");
    // With neither marker, 09:05 and 21:05 would look the same on a 12 hour clock, so iTime
    // becomes 1.
    QTest::newRow("both empty: 24 hours")
        << QByteArray("") << QByteArray("") << "iTime=1;iTLZero=1;sTime=:;s1159=;s2359=";
    // One marker is enough to tell the halves of the day apart, since the other half is then the
    // one without.
    QTest::newRow("morning only: 12 hours")
        << QByteArray("a.m.") << QByteArray("") << "iTime=0;iTLZero=1;sTime=:;s1159=a.m.;s2359=";
    QTest::newRow("evening only: 12 hours")
        << QByteArray("") << QByteArray("PM") << "iTime=0;iTLZero=1;sTime=:;s1159=;s2359=PM";
}

void RegionalSettingsTest::twelve_hours_without_markers() {
    QFETCH(QByteArray, am);
    QFETCH(QByteArray, pm);
    QFETCH(QString, expected);
    QCOMPARE(joined(sys::intl_keys_from_langinfo("%r", "", am.toStdString(), pm.toStdString())),
             expected);
}

// The numbers 0 to 59 written with the ten digits, two places each.
std::vector<std::string> numbersIn(const QString& digits) {
    // For 21 it joins digits[2] and digits[1]; for 5, digits[0] and digits[5]. Each digit is taken
    // as one QChar, so the digits given must each fit in one UTF-16 unit.
    std::vector<std::string> numbers;
    for (int n = 0; n < 60; ++n)
        numbers.push_back(QString(digits[n / 10]).toStdString() +
                          QString(digits[n % 10]).toStdString());
    return numbers;
}

// A list is turned into ten digits only if its sixty numbers are written place by place with them.
// The rows start from a good list and spoil one entry at a time; the expected text is empty where
// the list has to be refused.
void RegionalSettingsTest::native_digits_data() {
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("digits");

    const QString persian = QString::fromUtf8("۰۱۲۳۴۵۶۷۸۹");
    const auto listOf = [](const std::vector<std::string>& numbers) {
        QStringList list;
        for (const std::string& n : numbers)
            list << QString::fromStdString(n);
        return list;
    };
    QTest::newRow("Persian digits") << listOf(numbersIn(persian)) << persian;
    QTest::newRow("Burmese digits")
        << listOf(numbersIn(QString::fromUtf8("၀၁၂၃၄၅၆၇၈၉"))) << QString::fromUtf8("၀၁၂၃၄၅၆၇၈၉");
    // These are the digits used anyway, so there is nothing to replace and the answer is empty.
    QTest::newRow("0 to 9 are no digits of the locale's own")
        << listOf(numbersIn("0123456789")) << "";
    // One number out of sixty that isn't made of the digits is enough to refuse the list.
    QStringList words = listOf(numbersIn(persian));
    words[21] = QString::fromUtf8("廿一");
    QTest::newRow("a number written in words") << words << "";
    // 0 to 9 as single digits, 10 to 59 as two. This is accepted, as the ten digits can still be
    // read off.
    QStringList oneWide = listOf(numbersIn(persian));
    for (int n = 0; n < 10; ++n)
        oneWide[n] = persian[n];
    QTest::newRow("no zero below ten") << oneWide << persian;
    // The same list again, now with 17 written as a lone 7. The row added before keeps its own
    // copy and is not changed by this.
    oneWide[17] = QString::fromUtf8("۷");
    QTest::newRow("a number from ten on of one character") << oneWide << "";
    // 3 is written as 13: two digits of the right script, but the tens place of a number below ten
    // must hold the zero.
    QStringList zeros = listOf(numbersIn(persian));
    zeros[3] = QString::fromUtf8("۱۳");
    QTest::newRow("a number below ten with a tens digit") << zeros << "";
    // 30 is written as 300, whose first two digits would be right; the length has to be checked as
    // well.
    QStringList threeWide = listOf(numbersIn(persian));
    threeWide[30] = QString::fromUtf8("۳۰۰");
    QTest::newRow("a number of three characters") << threeWide << "";
    // 45 is written as 54. Both digits belong to the script, so only comparing each place with the
    // number finds it.
    QStringList unplaced = listOf(numbersIn(persian));
    unplaced[45] = QString::fromUtf8("۵۴");
    QTest::newRow("tens that are not the digit of the tens") << unplaced << "";
    // The digit for 9 is the one for 0 again, so 09 and 00 would be written alike.
    QTest::newRow("two digits alike") << listOf(numbersIn(QString::fromUtf8("۰۱۲۳۴۵۶۷۸۰"))) << "";
    // 59 is cut off the end. The numbers left would be enough to know the ten digits, yet the list
    // is refused for being incomplete.
    QTest::newRow("fewer than sixty numbers") << listOf(numbersIn(persian)).mid(0, 59) << "";
    QTest::newRow("no numbers") << QStringList() << "";
}

void RegionalSettingsTest::native_digits() {
    QFETCH(QStringList, numbers);
    QFETCH(QString, digits);
    // The function works on UTF-8 std::string, the table on QString. Its answer is the ten digits
    // in a row from 0 to 9, or an empty string.
    std::vector<std::string> texts;
    for (const QString& n : numbers)
        texts.push_back(n.toStdString());
    QCOMPARE(QString::fromStdString(sys::native_digits_of(texts)), digits);
}

// Native digits are offered in each row here, but the key appears only where the hour itself is
// written with the O modifier.
void RegionalSettingsTest::native_digits_follow_the_hour_data() {
    QTest::addColumn<QByteArray>("tFmt");
    QTest::addColumn<QByteArray>("tFmtAmPm");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("%OH takes the digits") << QByteArray("%OH:%OM:%OS") << QByteArray("") << QString::fromUtf8("iTime=1;iTLZero=1;sTime=:;s1159=a;s2359=p;sNativeDigits=۰۱۲۳۴۵۶۷۸۹");
    // The modifier is found inside the expansion of %r, not in the first format.
    QTest::newRow("%OI through %r takes the digits") << QByteArray("%r") << QByteArray("%OI:%OM:%OS %p") << QString::fromUtf8("iTime=0;iTLZero=1;sTime=:;s1159=a;s2359=p;sNativeDigits=۰۱۲۳۴۵۶۷۸۹");
    // Minutes and seconds ask for native digits and the hour does not. The hour decides for the
    // whole time, so no key is added.
    QTest::newRow("%H leaves 0 to 9") << QByteArray("%H:%OM:%OS") << QByteArray("") << "iTime=1;iTLZero=1;sTime=:;s1159=a;s2359=p";
    // E selects an era-based form and has nothing to do with digits; the hour behind it is still
    // recognised.
    QTest::newRow("%EH is no digit modifier") << QByteArray("%EH:%M") << QByteArray("") << "iTime=1;iTLZero=1;sTime=:;s1159=a;s2359=p";
    // clang-format on
}

void RegionalSettingsTest::native_digits_follow_the_hour() {
    QFETCH(QByteArray, tFmt);
    QFETCH(QByteArray, tFmtAmPm);
    QFETCH(QString, expected);
    // The fifth argument holds the digits that native_digits_of would return for the locale.
    QCOMPARE(joined(sys::intl_keys_from_langinfo(tFmt.toStdString(), tFmtAmPm.toStdString(), "a",
                                                 "p", "۰۱۲۳۴۵۶۷۸۹")),
             expected);
}

// The time formats of real glibc locales, compiled into a folder of the
// test's own (DC_TEST_LOCALES, made by make_locales.sh). The texts are for
// 09:05:07 and 21:05:07; each was checked by eye against the locale's own
// `date +%X` and kept.
void RegionalSettingsTest::glibc_locales_data() {
    // `name` lacks the character set, which the test appends. `keys` checks what is derived from
    // the locale, `texts` what the program makes of it.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("texts");

    // clang-format off
    const auto row = [](const char* name, const char* keys, const char* texts) {
        // fromUtf8 matters because the keys and texts below hold letters of many scripts as UTF-8.
        QTest::newRow(name) << QByteArray(name) << QString::fromUtf8(keys) << QString::fromUtf8(texts);
    };
    row("C", "iTime=1;iTLZero=1;sTime=:;s1159=AM;s2359=PM", "09:05:07 | 21:05:07");
    row("en_US", "iTime=0;iTLZero=1;sTime=:;s1159=AM;s2359=PM", "09:05:07 AM | 09:05:07 PM");
    row("en_GB", "iTime=1;iTLZero=1;sTime=:;s1159=am;s2359=pm", "09:05:07 | 21:05:07");
    // The markers are empty, as in many rows below; with 24 hours this has no effect on the texts.
    row("de_DE", "iTime=1;iTLZero=1;sTime=:;s1159=;s2359=", "09:05:07 | 21:05:07");
    row("fr_FR", "iTime=1;iTLZero=1;sTime=:;s1159=;s2359=", "09:05:07 | 21:05:07");
    row("ru_RU", "iTime=1;iTLZero=1;sTime=:;s1159=;s2359=", "09:05:07 | 21:05:07");
    row("ar_EG", "iTime=0;iTLZero=1;sTime=:;s1159=ص;s2359=م", "09:05:07 ص | 09:05:07 م");
    // The locale has markers but a 24 hour format. The keys report the markers all the same, and
    // the texts leave them out.
    row("ko_KR", "iTime=1;iTLZero=1;sTime=:;s1159=오전;s2359=오후", "09:05:07 | 21:05:07");
    row("ja_JP", "iTime=1;iTLZero=1;sTime=:;s1159=午前;s2359=午後", "09:05:07 | 21:05:07");
    row("zh_CN", "iTime=1;iTLZero=1;sTime=:;s1159=上午;s2359=下午", "09:05:07 | 21:05:07");
    row("zh_TW", "iTime=1;iTLZero=1;sTime=:;s1159=上午;s2359=下午", "09:05:07 | 21:05:07");
    row("zh_HK", "iTime=0;iTLZero=1;sTime=:;s1159=上午;s2359=下午", "09:05:07 上午 | 09:05:07 下午");
    row("hy_AM", "iTime=1;iTLZero=1;sTime=:;s1159=;s2359=", "09:05:07 | 21:05:07");
    row("fi_FI", "iTime=1;iTLZero=1;sTime=.;s1159=;s2359=", "09.05.07 | 21.05.07");
    // Without a leading zero the morning hour becomes a single 9; 21 and the minutes keep two
    // places.
    row("bg_BG", "iTime=1;iTLZero=0;sTime=:;s1159=;s2359=", "9:05:07 | 21:05:07");
    row("am_ET", "iTime=0;iTLZero=0;sTime=:;s1159=ጡዋት;s2359=ከሰዓት", "9:05:07 ጡዋት | 9:05:07 ከሰዓት");
    row("sq_AL", "iTime=0;iTLZero=1;sTime=:;s1159=PD;s2359=MD", "09:05:07 PD | 09:05:07 MD");
    row("ta_IN", "iTime=0;iTLZero=1;sTime=:;s1159=காலை;s2359=மாலை", "09:05:07 காலை | 09:05:07 மாலை");
    row("tr_TR", "iTime=1;iTLZero=1;sTime=:;s1159=ÖÖ;s2359=ÖS", "09:05:07 | 21:05:07");
    row("el_GR", "iTime=0;iTLZero=1;sTime=:;s1159=πμ;s2359=μμ", "09:05:07 πμ | 09:05:07 μμ");
    // The morning marker has nine code points in its key but seven in the text, where its end is
    // cut off. The evening marker has exactly seven and is shown whole.
    row("hi_IN", "iTime=0;iTLZero=1;sTime=:;s1159=पूर्वाह्न;s2359=अपराह्न", "09:05:07 पूर्वाह | 09:05:07 अपराह्न");
    row("ur_PK", "iTime=1;iTLZero=1;sTime=:;s1159=ص;s2359=ش", "09:05:07 | 21:05:07");
    row("km_KH", "iTime=1;iTLZero=1;sTime=:;s1159=ព្រឹក;s2359=ល្ងាច", "09:05:07 | 21:05:07");
    // The digits are replaced in the hour, minute and second alike; the colon stays as it is.
    row("fa_IR", "iTime=1;iTLZero=1;sTime=:;s1159=;s2359=;sNativeDigits=۰۱۲۳۴۵۶۷۸۹", "۰۹:۰۵:۰۷ | ۲۱:۰۵:۰۷");
    row("is_IS", "iTime=1;iTLZero=1;sTime=:;s1159=fh;s2359=eh", "09:05:07 | 21:05:07");
    row("af_ZA", "iTime=1;iTLZero=1;sTime=:;s1159=VM;s2359=NM", "09:05:07 | 21:05:07");
    row("sv_SE", "iTime=1;iTLZero=1;sTime=:;s1159=;s2359=", "09:05:07 | 21:05:07");
    row("he_IL", "iTime=1;iTLZero=1;sTime=:;s1159=AM;s2359=PM", "09:05:07 | 21:05:07");
    row("vi_VN", "iTime=1;iTLZero=1;sTime=:;s1159=AM;s2359=PM", "09:05:07 | 21:05:07");
    row("th_TH", "iTime=1;iTLZero=1;sTime=:;s1159=AM;s2359=PM", "09:05:07 | 21:05:07");
    row("en_IN", "iTime=0;iTLZero=1;sTime=:;s1159=AM;s2359=PM", "09:05:07 AM | 09:05:07 PM");
    row("ca_ES", "iTime=1;iTLZero=1;sTime=:;s1159=a. m.;s2359=p. m.", "09:05:07 | 21:05:07");
    row("cy_GB", "iTime=1;iTLZero=1;sTime=:;s1159=am;s2359=pm", "09:05:07 | 21:05:07");
    row("it_IT", "iTime=1;iTLZero=1;sTime=:;s1159=;s2359=", "09:05:07 | 21:05:07");
    row("es_ES", "iTime=1;iTLZero=1;sTime=:;s1159=;s2359=", "09:05:07 | 21:05:07");
    row("pt_BR", "iTime=1;iTLZero=1;sTime=:;s1159=;s2359=", "09:05:07 | 21:05:07");
    row("pl_PL", "iTime=1;iTLZero=1;sTime=:;s1159=;s2359=", "09:05:07 | 21:05:07");
    row("nl_NL", "iTime=1;iTLZero=1;sTime=:;s1159=;s2359=", "09:05:07 | 21:05:07");
    row("uk_UA", "iTime=1;iTLZero=1;sTime=:;s1159=;s2359=", "09:05:07 | 21:05:07");
    // Native digits together with a 12 hour clock: the number is translated, and the marker
    // follows it unchanged.
    row("my_MM", "iTime=0;iTLZero=1;sTime=:;s1159=နံနက်;s2359=ညနေ;sNativeDigits=၀၁၂၃၄၅၆၇၈၉", "၀၉:၀၅:၀၇ နံနက် | ၀၉:၀၅:၀၇ ညနေ");
    row("ne_NP", "iTime=1;iTLZero=1;sTime=:;s1159=पूर्वाह्न;s2359=अपराह्न", "09:05:07 | 21:05:07");
    row("sw_KE", "iTime=0;iTLZero=1;sTime=:;s1159=asubuhi;s2359=alasiri", "09:05:07 asubuhi | 09:05:07 alasiri");
    row("hu_HU", "iTime=1;iTLZero=1;sTime=:;s1159=;s2359=", "09:05:07 | 21:05:07");
    row("mt_MT", "iTime=1;iTLZero=1;sTime=:;s1159=;s2359=", "09:05:07 | 21:05:07");
    // The widest markers of the glibc locales, and those that write their
    // own digits (lzh_TW's are number words, which stay 0 to 9).
    row("ml_IN", "iTime=0;iTLZero=1;sTime=:;s1159=രാവിലെ;s2359=വൈകു", "09:05:07 രാവിലെ | 09:05:07 വൈകു");
    row("byn_ER", "iTime=0;iTLZero=0;sTime=:;s1159=ፋዱስ ጃብ;s2359=ፋዱስ ደምቢ", "9:05:07 ፋዱስ ጃብ | 9:05:07 ፋዱስ ደምቢ");
    row("chr_US", "iTime=0;iTLZero=1;sTime=:;s1159=ᏌᎾᎴ;s2359=ᏒᎯᏱᎢᏗᏢ", "09:05:07 ᏌᎾᎴ | 09:05:07 ᏒᎯᏱᎢᏗᏢ");
    row("sid_ET", "iTime=0;iTLZero=0;sTime=:;s1159=soodo;s2359=hawwaro", "9:05:07 soodo | 9:05:07 hawwaro");
    row("az_IR", "iTime=1;iTLZero=1;sTime=:;s1159=;s2359=;sNativeDigits=۰۱۲۳۴۵۶۷۸۹", "۰۹:۰۵:۰۷ | ۲۱:۰۵:۰۷");
    row("or_IN", "iTime=0;iTLZero=1;sTime=:;s1159=AM;s2359=PM;sNativeDigits=୦୧୨୩୪୫୬୭୮୯", "୦୯:୦୫:୦୭ AM | ୦୯:୦୫:୦୭ PM");
    row("shn_MM", "iTime=1;iTLZero=1;sTime=:;s1159=ပွတ်းၼႂ်;s2359=ဝၢႆးဝၼ်း;sNativeDigits=႐႑႒႓႔႕႖႗႘႙", "႐႙:႐႕:႐႗ | ႒႑:႐႕:႐႗");
    row("lzh_TW", "iTime=1;iTLZero=1;sTime=:;s1159=朝;s2359=暮", "09:05:07 | 21:05:07");
    // clang-format on
}

void RegionalSettingsTest::glibc_locales() {
    QFETCH(QByteArray, name);
    QFETCH(QString, keys);
    QFETCH(QString, texts);

    // Empty when the variable isn't set. In that case every row but C is skipped, so the program
    // can also be run by hand without the compiled locales.
    const QByteArray folder = qgetenv("DC_TEST_LOCALES");
    const QByteArray full = name == "C" ? name : name + ".UTF-8";
    // C is built into the library and needs no folder. The other locales are looked for by their
    // LC_TIME file, so that a missing one is reported as skipped and not as a wrong result.
    if (name != "C" && (folder.isEmpty() || !QFile::exists(folder + "/" + full + "/LC_TIME"))) {
        QSKIP(qPrintable("locale " + name + " was not made (needs the locales package)"));
    }
    // glibc searches LOCPATH for locale files, so the locale comes from the test's folder and not
    // from the system's. It must be set before the locale is loaded, and it is put back at the end
    // of each row.
    const testsupport::ScopedEnvironment keepLocPath("LOCPATH", folder.constData());
    const sys::intl_keys derived = sys::intl_keys_from_locale(full.constData());
    const QString shown = morningAndEvening(sys::regional_settings::from_keys(derived));
    // Keys are compared before texts: a failure here points to the derivation, a failure in the
    // next line alone to the formatting.
    QCOMPARE(joined(derived), keys);
    QCOMPARE(shown, texts);
}

// Each key comes from the profile when it has it, else from the locale.
void RegionalSettingsTest::profile_keys_over_the_locale_data() {
    // `fromProfile` lists, separated by commas, the keys that must be reported as coming from the
    // profile. The other keys must be reported as coming from the locale.
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<QString>("texts");
    QTest::addColumn<QString>("fromProfile");

    QTest::newRow("German, separator only")
        << QByteArray("de_DE.UTF-8") << QByteArray("[intl]\nsTime=.\n") << "09.05.07 | 21.05.07"
        << "sTime";
    // Section and key are in capitals in the file, yet they replace the locale's sTime.
    QTest::newRow("German, key names in any case")
        << QByteArray("de_DE.UTF-8") << QByteArray("[INTL]\nSTIME=.\n") << "09.05.07 | 21.05.07"
        << "sTime";
    QTest::newRow("German, no leading zero")
        << QByteArray("de_DE.UTF-8") << QByteArray("[intl]\niTLZero=0\n") << "9:05:07 | 21:05:07"
        << "iTLZero";
    // The German locale has no markers of its own, so the profile has to bring them along with the
    // 12 hour clock.
    QTest::newRow("German, 12 hours with markers")
        << QByteArray("de_DE.UTF-8") << QByteArray("[intl]\niTime=0\ns1159=vorm.\ns2359=nachm.\n")
        << "09:05:07 vorm. | 09:05:07 nachm."
        << "iTime,s1159,s2359";
    // The space before the marker is written even though the marker is empty, so each text ends in
    // a space. Explicit keys don't get the switch to 24 hours that a locale without markers gets.
    QTest::newRow("German, 12 hours without markers")
        << QByteArray("de_DE.UTF-8") << QByteArray("[intl]\niTime=0\n") << "09:05:07  | 09:05:07 "
        << "iTime";
    QTest::newRow("US, markers only")
        << QByteArray("en_US.UTF-8") << QByteArray("[intl]\ns1159=a\ns2359=p\n")
        << "09:05:07 a | 09:05:07 p"
        << "s1159,s2359";
    QTest::newRow("US, 24 hours without zero")
        << QByteArray("en_US.UTF-8") << QByteArray("[intl]\niTime=1\niTLZero=0\n")
        << "9:05:07 | 21:05:07"
        << "iTime,iTLZero";
    // An empty value counts as present: it hides the locale's AM and is reported as the profile's.
    // The evening marker isn't named and remains PM.
    QTest::newRow("US, an empty marker stays empty")
        << QByteArray("en_US.UTF-8") << QByteArray("[intl]\ns1159=\n") << "09:05:07  | 09:05:07 PM"
        << "s1159";
    // A file without any key still counts as a profile, as the check of origin() in the test
    // requires, while each key comes from the locale.
    QTest::newRow("German, empty profile")
        << QByteArray("de_DE.UTF-8") << QByteArray("") << "09:05:07 | 21:05:07"
        << "";
    // sTime under another heading must not be picked up.
    QTest::newRow("German, [intl] of another section only")
        << QByteArray("de_DE.UTF-8") << QByteArray("[other]\nsTime=.\n") << "09:05:07 | 21:05:07"
        << "";
    // With every key given, nothing of the locale is left to see. The order in the file differs
    // from the order of the derived keys and makes no difference.
    QTest::newRow("German, all five keys")
        << QByteArray("de_DE.UTF-8")
        << QByteArray("[intl]\nsTime=-\ns1159=am\ns2359=pm\niTime=0\niTLZero=0\n")
        << "9-05-07 am | 9-05-07 pm"
        << "sTime,s1159,s2359,iTime,iTLZero";
    QTest::newRow("C, separator only")
        << QByteArray("C") << QByteArray("[intl]\nsTime=.\n") << "09.05.07 | 21.05.07"
        << "sTime";
}

void RegionalSettingsTest::profile_keys_over_the_locale() {
    QFETCH(QByteArray, locale);
    QFETCH(QByteArray, profile);
    QFETCH(QString, texts);
    QFETCH(QString, fromProfile);
    // A locale that isn't installed would yield the keys of C and fail the row for the wrong
    // reason.
    if (locale != "C" && !localeInstalled(locale.constData())) {
        QSKIP(qPrintable("locale " + locale + " is not generated (./dev test makes it)"));
    }
    QTemporaryDir config;
    QVERIFY(config.isValid());
    QVERIFY(QDir(config.path()).mkpath("dalvo-clock"));
    QVERIFY(writeFile(config.path() + "/dalvo-clock/profile.ini", profile));
    // The profile is looked for under XDG_CONFIG_HOME, so this leads for_user to the temporary
    // folder and away from the real user's settings.
    const testsupport::ScopedEnvironment keepXdg("XDG_CONFIG_HOME",
                                                 config.path().toLocal8Bit().constData());
    // LANG is the weakest of the three variables and works here because `env` has removed the
    // other two. The settings are read after this, since the environment has to be complete by
    // then.
    const LocaleEnv env;
    ::setenv("LANG", locale.constData(), 1);

    const auto settings = sys::regional_settings::for_user();
    // origin() speaks of the settings as a whole and is `profile` as soon as the file could be
    // read; origin_of below answers for a single key.
    QCOMPARE(settings.origin(), sys::regional_settings::key_origin::profile);
    QCOMPARE(morningAndEvening(settings), texts);
    // Without SkipEmptyParts an empty text would split into one empty name instead of no names.
    const QStringList own = fromProfile.split(',', Qt::SkipEmptyParts);
    for (const char* key : {"sTime", "s1159", "s2359", "iTime", "iTLZero"}) {
        QCOMPARE(settings.origin_of(key), own.contains(key)
                                              ? sys::regional_settings::key_origin::profile
                                              : sys::regional_settings::key_origin::locale);
    }
}

void RegionalSettingsTest::user_locale_data() {
    // An empty `variable` means that none is set. Otherwise just the one named is set, which shows
    // that each of the three is taken into account.
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("expected");

    QTest::newRow("nothing set") << QByteArray() << QByteArray() << QString(kCKeys);
    QTest::newRow("LC_ALL C") << QByteArray("LC_ALL") << QByteArray("C") << QString(kCKeys);
    QTest::newRow("LC_ALL POSIX") << QByteArray("LC_ALL") << QByteArray("POSIX") << QString(kCKeys);
    QTest::newRow("LC_ALL en_US.UTF-8") << QByteArray("LC_ALL") << QByteArray("en_US.UTF-8")
                                        << "iTime=0;iTLZero=1;sTime=:;s1159=AM;s2359=PM";
    QTest::newRow("LC_TIME en_US.UTF-8") << QByteArray("LC_TIME") << QByteArray("en_US.UTF-8")
                                         << "iTime=0;iTLZero=1;sTime=:;s1159=AM;s2359=PM";
    QTest::newRow("LANG de_DE.UTF-8") << QByteArray("LANG") << QByteArray("de_DE.UTF-8")
                                      << "iTime=1;iTLZero=1;sTime=:;s1159=;s2359=";
    QTest::newRow("LC_TIME de_DE.UTF-8") << QByteArray("LC_TIME") << QByteArray("de_DE.UTF-8")
                                         << "iTime=1;iTLZero=1;sTime=:;s1159=;s2359=";
    // A name that can't be loaded must give the C keys, not an error or an empty list.
    QTest::newRow("unknown locale name")
        << QByteArray("LC_ALL") << QByteArray("xx_NOWHERE.UTF-8") << QString(kCKeys);
    // The name has the form of a path. It must be treated like any unknown locale.
    QTest::newRow("garbage locale name")
        << QByteArray("LC_TIME") << QByteArray("../../etc/passwd") << QString(kCKeys);
}

void RegionalSettingsTest::user_locale() {
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, name);
    QFETCH(QString, expected);

    // The xx_ locale is meant to be missing, so it must not cause a skip. C, POSIX and the
    // path-like name contain no `.UTF-8` and run everywhere.
    if (name.contains(".UTF-8") && !name.startsWith("xx_") && !localeInstalled(name.constData())) {
        QSKIP(qPrintable("locale " + name + " is not generated (./dev test makes it)"));
    }
    // Cleared first and set after; the other way round would remove the variable under test.
    const LocaleEnv env;
    if (!variable.isEmpty()) {
        ::setenv(variable.constData(), name.constData(), 1);
    }
    // As with setlocale, an empty name means the locale the environment asks for.
    const auto settings = sys::regional_settings::from_locale("");
    QCOMPARE(settings.origin(), sys::regional_settings::key_origin::locale);
    QCOMPARE(joined(sys::intl_keys_from_locale("")), expected);
}

// Deriving the keys has to work on a locale object of its own. Changing the process's locale would
// alter number and text handling elsewhere in the program.
void RegionalSettingsTest::global_locale_is_left_alone() {
    if (!localeInstalled("de_DE.UTF-8")) {
        QSKIP("locale de_DE.UTF-8 is not generated (./dev test makes it)");
    }
    const LocaleEnv env;
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    // With nullptr setlocale only reports the current locale. The text it returns may be
    // overwritten by a later call, so it is copied into a std::string.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    (void)sys::intl_keys_from_locale("");
    QCOMPARE(std::string(std::setlocale(LC_ALL, nullptr)), before);
}

// Goes through both states with the same folder: first without a profile, then with one. for_user
// is called anew each time, as settings already read are not expected to follow the file.
void RegionalSettingsTest::profile_file_comes_first() {
    QTemporaryDir config;
    QVERIFY(config.isValid());
    const testsupport::ScopedEnvironment keepXdg("XDG_CONFIG_HOME",
                                                 config.path().toLocal8Bit().constData());
    const LocaleEnv env;
    ::setenv("LC_ALL", "C", 1);

    // The folder is still empty here, so the locale is the one source there is.
    QCOMPARE(sys::regional_settings::for_user().origin(),
             sys::regional_settings::key_origin::locale);
    QCOMPARE(sys::regional_settings::for_user().get_string("s1159", "-"), std::string("AM"));

    QVERIFY(QDir(config.path()).mkpath("dalvo-clock"));
    // The s1159 under [other] is a trap: if sections were mixed up, the check of s1159 below would
    // see `no` instead of AM.
    QVERIFY(writeFile(config.path() + "/dalvo-clock/profile.ini",
                      "[intl]\nsTime=.\niTime=1\n[other]\ns1159=no\n"));
    const auto settings = sys::regional_settings::for_user();
    QCOMPARE(settings.origin(), sys::regional_settings::key_origin::profile);
    // Lookups ignore case as well, not only the names in the file.
    QCOMPARE(settings.get_string("STIME", "-"), std::string("."));
    QCOMPARE(settings.get_int("itime", 0), 1);
    // The locale fills the keys the profile does not have.
    QCOMPARE(settings.get_string("s1159", "-"), std::string("AM"));
    QCOMPARE(settings.origin_of("s1159"), sys::regional_settings::key_origin::locale);
    // The default 9 is a value the key can't have here, so a result of 1 proves that the key was
    // found.
    QCOMPARE(settings.get_int("iTLZero", 9), 1);
    QCOMPARE(settings.origin_of("sTime"), sys::regional_settings::key_origin::profile);
    // A key that neither source has gives no origin at all.
    QCOMPARE(settings.origin_of("nothing"), std::nullopt);
}

void RegionalSettingsTest::profile_that_is_a_folder_leaves_the_locale() {
    QTemporaryDir config;
    QVERIFY(config.isValid());
    // mkpath makes `profile.ini` itself a folder, so the path exists but can't be read as a file.
    // The settings must then be those of a user without a profile.
    QVERIFY(QDir(config.path()).mkpath("dalvo-clock/profile.ini"));
    const testsupport::ScopedEnvironment keepXdg("XDG_CONFIG_HOME",
                                                 config.path().toLocal8Bit().constData());
    const LocaleEnv env;
    QCOMPARE(sys::regional_settings::for_user().origin(),
             sys::regional_settings::key_origin::locale);
}

void RegionalSettingsTest::profile_without_intl_gives_no_keys() {
    QTemporaryDir config;
    QVERIFY(config.isValid());
    QVERIFY(QDir(config.path()).mkpath("dalvo-clock"));
    // An empty file, unlike a missing one, makes origin() report the profile.
    QVERIFY(writeFile(config.path() + "/dalvo-clock/profile.ini", ""));
    const testsupport::ScopedEnvironment keepXdg("XDG_CONFIG_HOME",
                                                 config.path().toLocal8Bit().constData());
    const LocaleEnv env;
    const auto settings = sys::regional_settings::for_user();
    QCOMPARE(settings.origin(), sys::regional_settings::key_origin::profile);
    // Every key then comes from the locale (C here); one no source has is absent.
    QCOMPARE(settings.get_string("sTime", "dflt"), std::string(":"));
    QCOMPARE(settings.origin_of("sTime"), sys::regional_settings::key_origin::locale);
    // The default is returned only for a key that both sources lack; for sTime above it was not
    // used.
    QCOMPARE(settings.get_string("sOther", "dflt"), std::string("dflt"));
}

// Values are judged one by one. Text that is valid UTF-8 stays as it is; other text is read as
// 8-bit characters and converted.
void RegionalSettingsTest::profile_text_becomes_utf8() {
    // A lone E9 becomes C3 A9, while the C3 A9 in s2359 must not be converted a second time. The
    // byte 80 becomes E2 82 AC, the euro sign, which is its meaning in Windows-1252; Latin-1 has a
    // control character there.
    const auto settings = sys::regional_settings::from_keys(
        {{"s1159", "vorm\xE9"}, {"s2359", "nachm\xC3\xA9"}, {"sTime", "\x80"}});
    QCOMPARE(settings.get_string("s1159", ""), std::string("vorm\xC3\xA9"));
    QCOMPARE(settings.get_string("s2359", ""), std::string("nachm\xC3\xA9"));
    QCOMPARE(settings.get_string("sTime", ""), std::string("\xE2\x82\xAC"));
}

// Runs without a window system, as nothing here needs one. The .moc file is included because the
// class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(RegionalSettingsTest)
#include "RegionalSettingsTest.moc"
