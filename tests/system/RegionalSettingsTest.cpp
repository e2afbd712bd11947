// The "intl" keys: derived from the time formats of a locale, and taken from
// the profile file instead when there is one.

#include "platform/system/RegionalSettings.h"
#include "platform/system/LocaleIntl.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace {

// "iTime=1;iTLZero=1;sTime=:" in the order of the keys, for compact tables.
QString joined(const sys::IntlKeys& keys) {
    QStringList parts;
    for (const auto& [key, value] : keys) {
        parts << QString::fromStdString(key) + "=" + QString::fromStdString(value);
    }
    return parts.join(';');
}

bool localeInstalled(const char* name) {
    locale_t loc = ::newlocale(LC_TIME_MASK, name, nullptr);
    if (loc == nullptr) {
        return false;
    }
    ::freelocale(loc);
    return true;
}

class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name) {
        const char* value = std::getenv(name);
        had_ = value != nullptr;
        if (had_) {
            old_ = value;
        }
    }
    ~EnvGuard() {
        if (had_) {
            ::setenv(name_, old_.c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

// The locale environment of the test, put back afterwards.
struct LocaleEnv {
    EnvGuard all{"LC_ALL"};
    EnvGuard time{"LC_TIME"};
    EnvGuard lang{"LANG"};
    LocaleEnv() {
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_TIME");
        ::unsetenv("LANG");
    }
};

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

const char* const kCKeys = "iTime=1;iTLZero=1;sTime=:;s1159=AM;s2359=PM";

} // namespace

class RegionalSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void langInfo_data();
    void langInfo();
    void userLocale_data();
    void userLocale();
    void globalLocaleIsLeftAlone();
    void profileFileComesFirst();
    void profileThatIsAFolderLeavesTheLocale();
    void profileWithoutIntlGivesNoKeys();
    void profileTextBecomesUtf8();
};

void RegionalSettingsTest::langInfo_data() {
    QTest::addColumn<QByteArray>("tFmt");
    QTest::addColumn<QByteArray>("tFmtAmPm");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("24 h with zero") << QByteArray("%H:%M:%S") << QByteArray("") << "iTime=1;iTLZero=1;sTime=:;s1159=a;s2359=p";
    QTest::newRow("%T is 24 h with zero") << QByteArray("%T") << QByteArray("") << "iTime=1;iTLZero=1;sTime=:;s1159=a;s2359=p";
    QTest::newRow("%R is 24 h with zero") << QByteArray("%R") << QByteArray("") << "iTime=1;iTLZero=1;sTime=:;s1159=a;s2359=p";
    QTest::newRow("%r takes the 12 h format") << QByteArray("%r") << QByteArray("%l.%M.%S %p") << "iTime=0;iTLZero=0;sTime=.;s1159=a;s2359=p";
    QTest::newRow("%r without a 12 h format") << QByteArray("%r") << QByteArray("") << "iTime=0;iTLZero=1;sTime=:;s1159=a;s2359=p";
    QTest::newRow("12 h with zero") << QByteArray("%I:%M:%S %p") << QByteArray("") << "iTime=0;iTLZero=1;sTime=:;s1159=a;s2359=p";
    QTest::newRow("12 h without zero") << QByteArray("%l:%M %p") << QByteArray("") << "iTime=0;iTLZero=0;sTime=:;s1159=a;s2359=p";
    QTest::newRow("24 h without zero") << QByteArray("%k:%M") << QByteArray("") << "iTime=1;iTLZero=0;sTime=:;s1159=a;s2359=p";
    QTest::newRow("minus flag drops the zero") << QByteArray("%-H:%M") << QByteArray("") << "iTime=1;iTLZero=0;sTime=:;s1159=a;s2359=p";
    QTest::newRow("underscore flag drops the zero") << QByteArray("%_I:%M %p") << QByteArray("") << "iTime=0;iTLZero=0;sTime=:;s1159=a;s2359=p";
    QTest::newRow("zero flag adds the zero") << QByteArray("%0k:%M") << QByteArray("") << "iTime=1;iTLZero=1;sTime=:;s1159=a;s2359=p";
    QTest::newRow("alternative digits modifier") << QByteArray("%OH:%OM") << QByteArray("") << "iTime=1;iTLZero=1;sTime=:;s1159=a;s2359=p";
    QTest::newRow("separator is what follows the hour") << QByteArray("%Hh%M") << QByteArray("") << "iTime=1;iTLZero=1;sTime=h;s1159=a;s2359=p";
    QTest::newRow("text before the hour") << QByteArray("at %H.%M") << QByteArray("") << "iTime=1;iTLZero=1;sTime=.;s1159=a;s2359=p";
    QTest::newRow("multi-byte separator") << QByteArray("%H\xE6\x97\xB6%M") << QByteArray("") << QString::fromUtf8("iTime=1;iTLZero=1;sTime=\xE6\x97\xB6;s1159=a;s2359=p");
    QTest::newRow("8-bit separator made UTF-8") << QByteArray("%H\xB7%M") << QByteArray("") << QString::fromUtf8("iTime=1;iTLZero=1;sTime=\xC2\xB7;s1159=a;s2359=p");
    QTest::newRow("nothing after the hour") << QByteArray("%H") << QByteArray("") << "iTime=1;iTLZero=1;s1159=a;s2359=p";
    QTest::newRow("another conversion after the hour") << QByteArray("%H%M") << QByteArray("") << "iTime=1;iTLZero=1;s1159=a;s2359=p";
    QTest::newRow("no hour at all") << QByteArray("%M:%S") << QByteArray("") << "s1159=a;s2359=p";
    QTest::newRow("literal per cent before H") << QByteArray("%%H:%M") << QByteArray("") << "s1159=a;s2359=p";
    QTest::newRow("empty format") << QByteArray("") << QByteArray("") << "s1159=a;s2359=p";
    QTest::newRow("lone per cent at the end") << QByteArray("%H:%") << QByteArray("") << "iTime=1;iTLZero=1;sTime=:;s1159=a;s2359=p";
    QTest::newRow("%r inside %r does not loop") << QByteArray("%r") << QByteArray("%r") << "s1159=a;s2359=p";
    // clang-format on
}

void RegionalSettingsTest::langInfo() {
    QFETCH(QByteArray, tFmt);
    QFETCH(QByteArray, tFmtAmPm);
    QFETCH(QString, expected);
    const sys::IntlKeys keys = sys::IntlKeysFromLangInfo(tFmt.toStdString(), tFmtAmPm.toStdString(),
                                                         std::string("a"), std::string("p"));
    QCOMPARE(joined(keys), expected);
}

void RegionalSettingsTest::userLocale_data() {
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
    QTest::newRow("unknown locale name")
        << QByteArray("LC_ALL") << QByteArray("xx_NOWHERE.UTF-8") << QString(kCKeys);
    QTest::newRow("garbage locale name")
        << QByteArray("LC_TIME") << QByteArray("../../etc/passwd") << QString(kCKeys);
}

void RegionalSettingsTest::userLocale() {
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, name);
    QFETCH(QString, expected);

    if (name.contains(".UTF-8") && !name.startsWith("xx_") && !localeInstalled(name.constData())) {
        QSKIP(qPrintable("locale " + name + " is not generated (./dev test makes it)"));
    }
    const LocaleEnv env;
    if (!variable.isEmpty()) {
        ::setenv(variable.constData(), name.constData(), 1);
    }
    const auto settings = sys::RegionalSettings::FromLocale("");
    QCOMPARE(settings.origin(), sys::RegionalSettings::Origin::Locale);
    QCOMPARE(joined(sys::IntlKeysFromLocale("")), expected);
}

void RegionalSettingsTest::globalLocaleIsLeftAlone() {
    if (!localeInstalled("de_DE.UTF-8")) {
        QSKIP("locale de_DE.UTF-8 is not generated (./dev test makes it)");
    }
    const LocaleEnv env;
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    const std::string before = std::setlocale(LC_ALL, nullptr);
    (void)sys::IntlKeysFromLocale("");
    QCOMPARE(std::string(std::setlocale(LC_ALL, nullptr)), before);
}

void RegionalSettingsTest::profileFileComesFirst() {
    QTemporaryDir config;
    QVERIFY(config.isValid());
    const EnvGuard keepXdg("XDG_CONFIG_HOME");
    ::setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    const LocaleEnv env;
    ::setenv("LC_ALL", "C", 1);

    QCOMPARE(sys::RegionalSettings::ForUser().origin(), sys::RegionalSettings::Origin::Locale);
    QCOMPARE(sys::RegionalSettings::ForUser().getString("s1159", "-"), std::string("AM"));

    QVERIFY(QDir(config.path()).mkpath("dalvo-clock"));
    QVERIFY(writeFile(config.path() + "/dalvo-clock/profile.ini",
                      "[intl]\nsTime=.\niTime=1\n[other]\ns1159=no\n"));
    const auto settings = sys::RegionalSettings::ForUser();
    QCOMPARE(settings.origin(), sys::RegionalSettings::Origin::Profile);
    QCOMPARE(settings.getString("STIME", "-"), std::string("."));
    QCOMPARE(settings.getInt("itime", 0), 1);
    // The locale does not fill the gaps of a profile: absent stays absent.
    QVERIFY(!settings.find("s1159"));
    QCOMPARE(settings.getInt("iTLZero", 9), 9);
}

void RegionalSettingsTest::profileThatIsAFolderLeavesTheLocale() {
    QTemporaryDir config;
    QVERIFY(config.isValid());
    QVERIFY(QDir(config.path()).mkpath("dalvo-clock/profile.ini"));
    const EnvGuard keepXdg("XDG_CONFIG_HOME");
    ::setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    const LocaleEnv env;
    QCOMPARE(sys::RegionalSettings::ForUser().origin(), sys::RegionalSettings::Origin::Locale);
}

void RegionalSettingsTest::profileWithoutIntlGivesNoKeys() {
    QTemporaryDir config;
    QVERIFY(config.isValid());
    QVERIFY(QDir(config.path()).mkpath("dalvo-clock"));
    QVERIFY(writeFile(config.path() + "/dalvo-clock/profile.ini", ""));
    const EnvGuard keepXdg("XDG_CONFIG_HOME");
    ::setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    const auto settings = sys::RegionalSettings::ForUser();
    QCOMPARE(settings.origin(), sys::RegionalSettings::Origin::Profile);
    QCOMPARE(settings.getString("sTime", "dflt"), std::string("dflt"));
}

void RegionalSettingsTest::profileTextBecomesUtf8() {
    const auto settings = sys::RegionalSettings::FromKeys(
        {{"s1159", "vorm\xE9"}, {"s2359", "nachm\xC3\xA9"}, {"sTime", "\x80"}});
    QCOMPARE(settings.getString("s1159", ""), std::string("vorm\xC3\xA9"));
    QCOMPARE(settings.getString("s2359", ""), std::string("nachm\xC3\xA9"));
    QCOMPARE(settings.getString("sTime", ""), std::string("\xE2\x82\xAC"));
}

QTEST_GUILESS_MAIN(RegionalSettingsTest)
#include "RegionalSettingsTest.moc"
