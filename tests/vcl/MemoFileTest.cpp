// How a memo loads a text file: finding a name without regard to case, the size
// limit, refusing what is not a regular file, and the byte conversion.

#include "platform/vcl/components/MemoFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Writes small files into a fresh temporary folder, loads them through the memo functions and
// compares the status and the text. init makes that folder the current directory and cleanup goes
// back to the old one, so names in the tests are relative and a test finds only its own files. The
// byte conversion is also checked alone, without files; LoadMemoFile joins lookup, size limit,
// conversion and decoding to UTF-8. writeFile empties an existing file first and returns false on
// a short write.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Takes the length from the string, so a NUL inside it would show up in a comparison instead of
// cutting it short.
QByteArray bytesOf(const std::string& s) {
    return QByteArray(s.data(), qsizetype(s.size()));
}

} // namespace

class MemoFileTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void convert_data();
    void convert();
    void size_limit_data();
    void size_limit();
    void find_data();
    void find();
    void find_prefers_exact_match();
    void find_chooses_the_same_variant_every_time();
    void not_openable_data();
    void not_openable();
    void loads_converted_and_decoded_data();
    void loads_converted_and_decoded();
    void line_ends_give_the_same_text();

private:
    // Made in init and deleted in cleanup, which run around each data row as well, so rows do not
    // see each other's files.
    QTemporaryDir* dir_ = nullptr;
    QString previousCwd_;
};

void MemoFileTest::init() {
    // The read-me files are looked up in the current directory, so each test
    // runs in a folder of its own.
    dir_ = new QTemporaryDir;
    QVERIFY(dir_->isValid());
    previousCwd_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_->path()));
}

void MemoFileTest::cleanup() {
    // Leave the folder before deleting dir_, whose destructor removes it with its contents;
    // otherwise the process would stand in a directory that no longer exists.
    QDir::setCurrent(previousCwd_);
    delete dir_;
    dir_ = nullptr;
}

void MemoFileTest::convert_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");

    // clang-format off
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("plain text") << QByteArray("abc") << QByteArray("abc");
    QTest::newRow("CR LF is one break") << QByteArray("a\r\nb") << QByteArray("a\r\nb");
    QTest::newRow("lone LF") << QByteArray("a\nb") << QByteArray("a\r\nb");
    QTest::newRow("lone CR") << QByteArray("a\rb") << QByteArray("a\r\nb");
    // A pair counts as one break only in the order CR LF. Here LF ends one line and the CR after
    // it ends another.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QByteArray("a\r\n\r\nb");
    // The first CR stands alone and the second pairs with the LF.
    QTest::newRow("CR CR LF is two breaks") << QByteArray("a\r\r\nb") << QByteArray("a\r\n\r\nb");
    QTest::newRow("mixed line ends") << QByteArray("1\r\n2\n3\r4") << QByteArray("1\r\n2\r\n3\r\n4");
    QTest::newRow("break at the end") << QByteArray("a\n") << QByteArray("a\r\n");
    QTest::newRow("lone CR at the end") << QByteArray("a\r") << QByteArray("a\r\n");
    QTest::newRow("blank lines") << QByteArray("\n\n") << QByteArray("\r\n\r\n");
    // The length is given because a QByteArray made from a plain literal would itself stop at the
    // NUL.
    QTest::newRow("NUL ends the text") << QByteArray("ab\0cd\n", 6) << QByteArray("ab");
    QTest::newRow("NUL first") << QByteArray("\0abc", 4) << QByteArray();
    // The CR before the NUL still becomes a full break; the LF after the NUL is dropped with the
    // rest.
    QTest::newRow("NUL after CR") << QByteArray("a\r\0\n", 4) << QByteArray("a\r\n");
    // The byte EC directly before LF is removed together with the LF, so no break is left.
    QTest::newRow("EC LF joins two lines") << QByteArray("ab\xEC\ncd") << QByteArray("abcd");
    QTest::newRow("EC CR LF keeps EC and the break") << QByteArray("a\xEC\r\nb") << QByteArray("a\xEC\r\nb");
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape.
    QTest::newRow("EC before a letter stays") << QByteArray("a\xEC" "b") << QByteArray("a\xEC" "b");
    QTest::newRow("EC at the end stays") << QByteArray("a\xEC") << QByteArray("a\xEC");
    // Only the EC that touches the LF goes with it.
    QTest::newRow("EC EC LF keeps the first EC") << QByteArray("a\xEC\xEC\nb") << QByteArray("a\xEC" "b");
    QTest::newRow("EC before NUL stays") << QByteArray("a\xEC\0b", 4) << QByteArray("a\xEC");
    // The CR is not followed by LF, so it becomes a break of its own; EC LF then vanishes, which
    // leaves one break.
    QTest::newRow("CR EC LF") << QByteArray("a\r\xEC\nb") << QByteArray("a\r\nb");
    QTest::newRow("tabs and 8-bit bytes pass") << QByteArray("\ta\xE9\x80\xFF") << QByteArray("\ta\xE9\x80\xFF");
    // clang-format on
}

void MemoFileTest::convert() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    const std::string text =
        vcl::ConvertMemoBytes(std::string_view(bytes.constData(), bytes.size()));
    QCOMPARE(bytesOf(text), expected);
    // The longest result comes from lone CR or LF bytes, each of which turns into two: "\n\n"
    // grows from 2 bytes to 4.
    QVERIFY(text.size() <= 2 * std::size_t(bytes.size()));
}

void MemoFileTest::size_limit_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("status");

    QTest::newRow("empty file loads") << 0 << int(vcl::MemoFileResult::Loaded);
    // The largest size that loads; the next row is one byte over.
    QTest::newRow("32758 bytes load") << 32758 << int(vcl::MemoFileResult::Loaded);
    QTest::newRow("32759 bytes are too large") << 32759 << int(vcl::MemoFileResult::TooLarge);
    QTest::newRow("a megabyte is too large") << (1 << 20) << int(vcl::MemoFileResult::TooLarge);
}

void MemoFileTest::size_limit() {
    QFETCH(int, size);
    QFETCH(int, status);
    // The letter x passes the conversion unchanged, so the text has exactly as many bytes as the
    // file.
    QVERIFY(writeFile("Intro.Txt", QByteArray(size, 'x')));

    const vcl::MemoFileResult raw = vcl::LoadTextFile("Intro.Txt");
    QCOMPARE(int(raw.status), status);
    // A file over the limit gives no text at all, not its first part.
    QCOMPARE(raw.text.size(), status == vcl::MemoFileResult::Loaded ? std::size_t(size) : 0u);

    // Asked in another case, so the limit is also checked for a file found by lookup.
    const vcl::MemoFileResult page = vcl::LoadMemoFile("intro.txt");
    QCOMPARE(int(page.status), status);
}

void MemoFileTest::find_data() {
    QTest::addColumn<QString>("onDisk");
    QTest::addColumn<QString>("asked");
    // A null QString means that nothing may be found.
    QTest::addColumn<QString>("found");

    QTest::newRow("same case") << "Intro.Txt"
                               << "Intro.Txt"
                               << "Intro.Txt";
    QTest::newRow("lower case on disk") << "intro.txt"
                                        << "Intro.Txt"
                                        << "intro.txt";
    QTest::newRow("upper case on disk") << "INSTRUCT.TXT"
                                        << "Instruct.Txt"
                                        << "INSTRUCT.TXT";
    QTest::newRow("another name") << "Intro.Txt"
                                  << "Contact.Txt" << QString();
    // The whole name has to match, not just its start.
    QTest::newRow("a longer name") << "Intro.Txt.bak"
                                   << "Intro.Txt" << QString();
    QTest::newRow("a shorter name") << "Intro.Tx"
                                    << "Intro.Txt" << QString();
    // The path would open the file, but the lookup compares with bare names in the folder, so it
    // finds nothing.
    QTest::newRow("a name with a folder") << "Intro.Txt"
                                          << "./Intro.Txt" << QString();
    QTest::newRow("an empty name") << "Intro.Txt"
                                   << "" << QString();
    // The two names differ in the case of é (C3 A9 against C3 89); only ASCII letters are matched
    // without regard to case.
    QTest::newRow("non-ASCII letters match only as they are")
        << QString::fromUtf8("\xC3\xA9t\xC3\xA9.txt") << QString::fromUtf8("\xC3\x89T\xC3\x89.TXT")
        << QString();
}

void MemoFileTest::find() {
    QFETCH(QString, onDisk);
    QFETCH(QString, asked);
    QFETCH(QString, found);
    QVERIFY(writeFile(onDisk, "text"));

    const auto result = vcl::FindInCurrentDirectory(asked.toStdString());
    QCOMPARE(result.has_value(), !found.isNull());
    if (result) {
        // The result is the spelling on disk, not the one asked for, because a case-sensitive file
        // system opens only that one.
        QCOMPARE(QString::fromStdString(*result), found);
    }
}

// Needs a case-sensitive file system, where these are three files. INTRO.TXT comes first in byte
// order, so the exact name has to be tried before that order decides.
void MemoFileTest::find_prefers_exact_match() {
    QVERIFY(writeFile("INTRO.TXT", "upper"));
    QVERIFY(writeFile("Intro.Txt", "exact"));
    QVERIFY(writeFile("intro.txt", "lower"));
    QCOMPARE(vcl::FindInCurrentDirectory("Intro.Txt"), std::optional<std::string>("Intro.Txt"));
    const vcl::MemoFileResult page = vcl::LoadMemoFile("Intro.Txt");
    QCOMPARE(page.text, std::string("exact"));
}

void MemoFileTest::find_chooses_the_same_variant_every_time() {
    QVERIFY(writeFile("intro.txt", "lower"));
    QVERIFY(writeFile("INTRO.TXT", "upper"));
    // Neither is exact: the first in byte order wins, whatever the directory order.
    QCOMPARE(vcl::FindInCurrentDirectory("Intro.Txt"), std::optional<std::string>("INTRO.TXT"));
}

void MemoFileTest::not_openable_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("directory") << "directory";
    QTest::newRow("FIFO") << "fifo";
    // The link is found in the folder, but there is nothing behind it to open.
    QTest::newRow("dangling link") << "link";
}

void MemoFileTest::not_openable() {
    QFETCH(QString, kind);
    if (kind == "directory") {
        QVERIFY(QDir().mkdir("INTRO.TXT"));
    } else if (kind == "fifo") {
        // The owner may read and write the FIFO, so permissions are not what makes the load fail.
        QCOMPARE(::mkfifo("intro.txt", 0600), 0);
    } else if (kind == "link") {
        QVERIFY(QFile::link("nowhere", "Intro.Txt"));
    }
    // A FIFO with no writer would hold a plain open for ever; this returns.
    const vcl::MemoFileResult page = vcl::LoadMemoFile("Intro.Txt");
    QCOMPARE(int(page.status), int(vcl::MemoFileResult::CannotOpen));
    QVERIFY(page.text.empty());
}

void MemoFileTest::loads_converted_and_decoded_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ASCII with LF lines") << QByteArray("one\ntwo\n") << "one\r\ntwo\r\n";
    QTest::newRow("UTF-8 stays") << QByteArray("caf\xC3\xA9\n")
                                 << QString::fromUtf8("caf\xC3\xA9\r\n");
    // E9 followed by a space is not valid UTF-8, so the text is read as Windows-1252, where E9 is
    // é and 80 is the euro sign.
    QTest::newRow("Windows-1252 is decoded")
        << QByteArray("caf\xE9 \x80 5\r\n") << QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC 5\r\n");
    // The join happens before decoding; otherwise the EC would come out as a letter.
    QTest::newRow("joined line in Windows-1252")
        << QByteArray("a\xEC\nb\xE9") << QString::fromUtf8("ab\xC3\xA9");
    // The E9 after the NUL is cut off before decoding and cannot affect how the rest is read.
    QTest::newRow("text after NUL is not decoded") << QByteArray("ok\0\xE9", 4) << QString("ok");
}

void MemoFileTest::loads_converted_and_decoded() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    // The case on disk differs from the name asked below, so the lookup takes part in each row.
    QVERIFY(writeFile("contact.TXT", bytes));
    const vcl::MemoFileResult page = vcl::LoadMemoFile("Contact.Txt");
    QCOMPARE(int(page.status), int(vcl::MemoFileResult::Loaded));
    QCOMPARE(QString::fromStdString(page.text), expected);
}

void MemoFileTest::line_ends_give_the_same_text() {
    QVERIFY(writeFile("crlf.txt", "first\r\nsecond\r\n\r\nfourth"));
    QVERIFY(writeFile("lf.txt", "first\nsecond\n\nfourth"));
    QVERIFY(writeFile("cr.txt", "first\rsecond\r\rfourth"));
    // CR LF is the form the conversion produces, so this text serves as the reference for the
    // other two. The blank line checks that two breaks in a row stay two.
    const std::string crlf = vcl::LoadMemoFile("crlf.txt").text;
    QCOMPARE(vcl::LoadMemoFile("lf.txt").text, crlf);
    QCOMPARE(vcl::LoadMemoFile("cr.txt").text, crlf);
}

QTEST_GUILESS_MAIN(MemoFileTest)
#include "MemoFileTest.moc"
