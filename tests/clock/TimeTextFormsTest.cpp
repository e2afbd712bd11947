// The forms a display falls back to when the locale's own is not shown
// whole, and the texts that stand for all a form writes.

#include "clock/TimeTextForms.h"
#include "platform/system/RegionalSettings.h"

#include <QSet>
#include <QStringList>
#include <QTest>

using sys::intl_keys;

// QTest::addColumn and QFETCH carry the keys through Qt's meta-type system, which needs this
// declaration, at global scope and ahead of their use.
Q_DECLARE_METATYPE(intl_keys)

namespace {

// Keys left out take the defaults of from_keys, so a row names only what differs: no keys at all
// give "5:01:22 pm".
clk::TimeSettings settingsFrom(const intl_keys& keys) {
    return clk::LoadTimeSettings(sys::regional_settings::from_keys(keys));
}

// Each form's text at 17:01:22, in order.
QStringList formsAtFivePast(const clk::TimeSettings& own) {
    QStringList texts;
    // The order of the forms is kept, since nearest first is part of what the rows check. 17 hours
    // tells the two clocks apart, and minute 01 shows the padding.
    for (const clk::TimeSettings& form : clk::TimeTextForms(own))
        texts << QString::fromStdString(clk::FormatTimeText(17, 1, 22, form));
    return texts;
}

} // namespace

class TimeTextFormsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this with the test by name: the _data suffix must follow the test's exact
    // name, or QFETCH finds no rows.
    void forms_nearest_first_data();
    void forms_nearest_first();
    void samples_hold_every_character_and_the_widest_text();
};

void TimeTextFormsTest::forms_nearest_first_data() {
    QTest::addColumn<intl_keys>("keys");
    QTest::addColumn<QStringList>("texts");

    const intl_keys hindi{{"iTLZero", "1"}, {"s1159", "पूर्वाह्न"}, {"s2359", "अपराह्न"}};
    QTest::newRow("Hindi: its own, then 24 hours")
        << hindi << QStringList{QString::fromUtf8("05:01:22 अपराह्न"), "17:01:22"};
    QTest::newRow("Persian: its own digits, then 0 to 9")
        << intl_keys{{"iTime", "1"}, {"iTLZero", "1"}, {"sNativeDigits", "۰۱۲۳۴۵۶۷۸۹"}}
        << QStringList{QString::fromUtf8("۱۷:۰۱:۲۲"), "17:01:22"};
    // Both clocks are tried in the locale's own digits before either in 0 to 9, so two choices
    // make four forms.
    QTest::newRow("Burmese: 24 hours, then 0 to 9 with the marker")
        << intl_keys{{"iTLZero", "1"}, {"s2359", "ညနေ"}, {"sNativeDigits", "၀၁၂၃၄၅၆၇၈၉"}}
        << QStringList{QString::fromUtf8("၀၅:၀၁:၂၂ ညနေ"), QString::fromUtf8("၁၇:၀၁:၂၂"),
                       QString::fromUtf8("05:01:22 ညနေ"), "17:01:22"};
    QTest::newRow("a separator of its own, then :")
        << intl_keys{{"iTime", "1"}, {"sTime", "."}} << QStringList{"17.01.22", "17:01:22"};
    QTest::newRow("12 hours without a zero keeps it in 24 hours")
        << intl_keys{} << QStringList{"5:01:22 pm", "17:01:22"};
    // Nothing is left to fall back to here, and the form must not be listed twice.
    QTest::newRow("24 hours in 0 to 9 has one form")
        << intl_keys{{"iTime", "1"}} << QStringList{"17:01:22"};
    // Morning and afternoon alike in 12 hours without markers cannot be
    // the 24 hours form, which differs at 5 and 17.
    QTest::newRow("12 hours with empty markers is not 24 hours")
        << intl_keys{{"s1159", ""}, {"s2359", ""}} << QStringList{"5:01:22 ", "17:01:22"};
}

void TimeTextFormsTest::forms_nearest_first() {
    QFETCH(intl_keys, keys);
    QFETCH(QStringList, texts);
    // Comparing whole lists makes an extra, missing, repeated or misplaced form fail.
    QCOMPARE(formsAtFivePast(settingsFrom(keys)), texts);
}

// Samples go into sets, so their order and repeats do not matter. In the last loop arg replaces
// every %1: digit 3 accepts "11:53:53 vorm." or "11:33:33 vorm.", while 6 to 9 can only be met by
// the first pattern, as in "11:57:57 vorm.", because no minute is 77.
void TimeTextFormsTest::samples_hold_every_character_and_the_widest_text() {
    const clk::TimeSettings form =
        settingsFrom({{"iTLZero", "0"}, {"s1159", "vorm."}, {"s2359", "nachm."}});
    const std::vector<std::string> samples = clk::TimeTextSamples(form);
    QSet<QString> texts;
    QSet<QChar> characters;
    for (const std::string& sample : samples) {
        texts << QString::fromStdString(sample);
        for (const QChar c : QString::fromStdString(sample))
            characters << c;
    }
    // Every digit, both markers, one-digit and two-digit hours.
    for (const QChar c : QString("0123456789:.vormnach "))
        QVERIFY2(characters.contains(c), qPrintable(QString("no ") + c));
    QVERIFY(texts.contains("9:59:59 vorm."));
    QVERIFY(texts.contains("12:58:58 nachm."));
    QVERIFY(texts.contains("10:00:00 vorm."));
    // Each digit in each place of the minutes and seconds.
    for (int d = 0; d < 10; ++d)
        QVERIFY(texts.contains(QString("11:5%1:5%1 vorm.").arg(d)) ||
                texts.contains(QString("11:%1%1:%1%1 vorm.").arg(d)));
}

// Only texts are compared, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TimeTextFormsTest)
#include "TimeTextFormsTest.moc"
