// Outside text made UTF-8, and cutting text at characters.

#include "platform/system/SystemText.h"

#include <QTest>

// Inputs and results are QByteArray rather than QString, because many rows hold bytes that are not
// valid UTF-8 and have to be compared exactly.
class SystemTextTest : public QObject {
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void every_byte_decodes();
    void prefix_data();
    void prefix();
};

// The rows pin one rule: text that is valid UTF-8 throughout is returned unchanged, and anything
// else is read byte by byte as Windows-1252.
void SystemTextTest::decode_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("utf8");

    // clang-format off
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("ASCII") << QByteArray("Hello\r\n\t!") << QByteArray("Hello\r\n\t!");
    QTest::newRow("valid UTF-8 stays") << QByteArray("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x95\x90") << QByteArray("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x95\x90");
    QTest::newRow("e acute in Windows-1252") << QByteArray("caf\xE9") << QByteArray("caf\xC3\xA9");
    QTest::newRow("euro sign 0x80") << QByteArray("\x80") << QByteArray("\xE2\x82\xAC");
    QTest::newRow("curly quotes and dashes") << QByteArray("\x93x\x94\x96\x97") << QByteArray("\xE2\x80\x9Cx\xE2\x80\x9D\xE2\x80\x93\xE2\x80\x94");
    QTest::newRow("y diaeresis 0x9F") << QByteArray("\x9F") << QByteArray("\xC5\xB8");
    QTest::newRow("no-break space and y diaeresis 0xFF") << QByteArray("\xA0\xFF") << QByteArray("\xC2\xA0\xC3\xBF");
    QTest::newRow("undefined bytes become C1 controls") << QByteArray("\x81\x8D\x8F\x90\x9D") << QByteArray("\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D");
    // C3 A9 alone would be a valid e acute, but the lone E9 after it spoils the text, so C3 and A9
    // become two characters of their own.
    QTest::newRow("one bad byte makes the whole text 1252") << QByteArray("\xC3\xA9 \xE9") << QByteArray("\xC3\x83\xC2\xA9 \xC3\xA9");
    QTest::newRow("overlong form is not UTF-8") << QByteArray("\xC0\xAF") << QByteArray("\xC3\x80\xC2\xAF");
    // ED A0 80 would encode U+D800. Read as 1252, its last byte 80 is the euro sign, hence the E2
    // 82 AC at the end.
    QTest::newRow("surrogate is not UTF-8") << QByteArray("\xED\xA0\x80") << QByteArray("\xC3\xAD\xC2\xA0\xE2\x82\xAC");
    QTest::newRow("beyond U+10FFFF is not UTF-8") << QByteArray("\xF4\x90\x80\x80") << QByteArray("\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC");
    QTest::newRow("cut-off sequence is not UTF-8") << QByteArray("a\xE2\x82") << QByteArray("a\xC3\xA2\xE2\x80\x9A");
    // The length is given because a QByteArray made from a literal alone would stop at the NUL.
    QTest::newRow("NUL passes") << QByteArray("a\0b", 3) << QByteArray("a\0b", 3);
    // clang-format on
}

void SystemTextTest::decode() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, utf8);
    const std::string out =
        sys::decode_system_text(std::string_view(bytes.constData(), bytes.size()));
    QCOMPARE(QByteArray(out.data(), qsizetype(out.size())), utf8);
    QVERIFY(sys::is_valid_utf8(out));
}

void SystemTextTest::every_byte_decodes() {
    // Each byte alone: always valid UTF-8 out, one character for each byte.
    for (int b = 0; b < 256; ++b) {
        const char c = char(b);
        const std::string out = sys::decode_system_text(std::string_view(&c, 1));
        QVERIFY2(sys::is_valid_utf8(out), qPrintable(QString::number(b)));
        // QString counts UTF-16 units, which equals characters here, since no Windows-1252 byte
        // maps beyond U+FFFF.
        QCOMPARE(QString::fromUtf8(out.data(), qsizetype(out.size())).size(), 1);
    }
}

// The count is in characters, not bytes: two of three two-byte letters give four bytes.
void SystemTextTest::prefix_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("shorter than the count") << QByteArray("am") << 7 << QByteArray("am");
    QTest::newRow("ASCII cut") << QByteArray("afternoon") << 7 << QByteArray("afterno");
    QTest::newRow("nothing") << QByteArray("abc") << 0 << QByteArray();
    QTest::newRow("two-byte characters")
        << QByteArray("\xC3\xA4\xC3\xB6\xC3\xBC") << 2 << QByteArray("\xC3\xA4\xC3\xB6");
    QTest::newRow("four-byte character whole")
        << QByteArray("\xF0\x9F\x95\x90x") << 1 << QByteArray("\xF0\x9F\x95\x90");
    // E9 announces a three-byte sequence, but x cannot continue it. It therefore counts alone, and
    // x is the second character.
    QTest::newRow("stray byte counts as one") << QByteArray("\xE9xyz") << 2 << QByteArray("\xE9x");
    // An incomplete sequence counts byte by byte: a is one, E2 is two, and 82 would be the third.
    // Malformed text can thus be cut inside a sequence.
    QTest::newRow("cut-off sequence at the end")
        << QByteArray("a\xE2\x82") << 2 << QByteArray("a\xE2");
}

void SystemTextTest::prefix() {
    QFETCH(QByteArray, text);
    QFETCH(int, count);
    QFETCH(QByteArray, expected);
    const std::string out =
        sys::utf8_prefix(std::string_view(text.constData(), text.size()), std::size_t(count));
    QCOMPARE(QByteArray(out.data(), qsizetype(out.size())), expected);
}

// Only text functions are tested, so a core application without a display is enough.
QTEST_GUILESS_MAIN(SystemTextTest)
#include "SystemTextTest.moc"
