// A file opened for reading only when it is a regular file: what each other
// kind of name gives, and how its bytes are read.

#include "platform/system/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using failure = sys::regular_file::failure;
// Columns of a test table travel through Qt's metatype system, so the enum is declared to it
// before addColumn and QFETCH use it. The macro specialises a Qt template and so has to stay
// outside the unnamed namespace below.
Q_DECLARE_METATYPE(failure)

namespace {

// True only when the open succeeds and the whole of bytes is accepted; a failed open
// short-circuits before the write. The QFile closes on return, which flushes its buffer, so
// callers can open, chmod or truncate the path straight away.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace

// Each test makes its own QTemporaryDir, so no names are shared between tests or rows and they can
// run in any order.
class RegularFileTest : public QObject {
    Q_OBJECT

private slots:
    void a_name_that_is_no_regular_file_is_refused_data();
    void a_name_that_is_no_regular_file_is_refused();
    void an_unreadable_file_cannot_be_read();
    void a_regular_file_is_read_whole_or_up_to_a_limit();
    void a_moved_file_keeps_its_descriptor();
};

// The "make" column is a recipe that the test below turns into a real path. A row expects either
// an errno with an empty kind, when the name leads nowhere, or a kind with error 0, when something
// exists there but is no regular file.
void RegularFileTest::a_name_that_is_no_regular_file_is_refused_data() {
    QTest::addColumn<QString>("make");
    QTest::addColumn<failure>("expected");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");

    QTest::newRow("missing file") << "missing" << failure::not_found << "" << ENOENT;
    QTest::newRow("missing folder on the way")
        << "missing folder" << failure::not_found << "" << ENOENT;
    // The system reports ENOTDIR here rather than ENOENT, and both have to come out as not_found,
    // with error() keeping them apart.
    QTest::newRow("a file used as a folder")
        << "under a file" << failure::not_found << "" << ENOTDIR;
    QTest::newRow("empty name") << "empty" << failure::not_found << "" << ENOENT;
    QTest::newRow("folder") << "folder" << failure::not_a_file << "a folder" << 0;
    QTest::newRow("FIFO without a writer") << "fifo" << failure::not_a_file << "a pipe" << 0;
    // On Linux a plain open() of a socket's name fails by itself with ENXIO. The row still expects
    // not_a_file and error 0, so that errno must not show through.
    QTest::newRow("socket") << "socket" << failure::not_a_file << "a socket" << 0;
    QTest::newRow("device") << "device" << failure::not_a_file << "a device" << 0;
}

void RegularFileTest::a_name_that_is_no_regular_file_is_refused() {
    QFETCH(QString, make);
    QFETCH(failure, expected);
    QFETCH(QString, kind);
    QFETCH(int, error);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The "missing" row has no branch below: this name in a fresh folder is left uncreated. The
    // folder, FIFO and socket rows make their object at this same path.
    QString path = dir.filePath("name");
    int socketFd = -1;
    if (make == "missing folder") {
        path = dir.filePath("nowhere/name");
    } else if (make == "under a file") {
        QVERIFY(writeFile(dir.filePath("file"), "x"));
        path = dir.filePath("file/name");
    } else if (make == "empty") {
        path.clear();
    } else if (make == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (make == "fifo") {
        QCOMPARE(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
    } else if (make == "socket") {
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(socketFd >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = path.toLocal8Bit();
        // sun_path is a short fixed array, and a long temporary folder could overflow it. The
        // strict comparison leaves room for a closing zero, which the {} initialiser has already
        // put there.
        QVERIFY(std::size_t(name.size()) < sizeof address.sun_path);
        std::copy(name.begin(), name.end(), address.sun_path);
        // Binding is what creates the socket's name in the file system; nothing needs to listen on
        // it.
        QCOMPARE(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    } else if (make == "device") {
        path = "/dev/null";
    }

    sys::regular_file file;
    // A FIFO with no writer would hold a plain open for ever; this returns.
    QCOMPARE(file.open(path.toStdString()), expected);
    QVERIFY(!file.is_open());
    QCOMPARE(file.fd(), -1);
    QCOMPARE(QString::fromUtf8(file.kind()), kind);
    QCOMPARE(file.error(), error);
    // The path is kept after a refusal although no descriptor is, and a read on the closed object
    // yields an empty string.
    QCOMPARE(QString::fromStdString(file.path()), path);
    QVERIFY(file.read(100).empty());
    if (socketFd >= 0)
        ::close(socketFd);
}

void RegularFileTest::an_unreadable_file_cannot_be_read() {
    if (::geteuid() == 0)
        QSKIP("running as root: file permissions do not stop reading");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("locked");
    QVERIFY(writeFile(path, "secret"));
    // The mode is cleared only after writing, since writeFile needs access itself. The folder can
    // still be removed afterwards, as deleting a name depends on the folder's permissions and not
    // the file's.
    QCOMPARE(::chmod(path.toLocal8Bit().constData(), 0), 0);
    sys::regular_file file;
    QCOMPARE(file.open(path.toStdString()), failure::cannot_read);
    QCOMPARE(file.error(), EACCES);
    QVERIFY(!file.is_open());
}

// Letters repeat every 26 bytes, which does not divide a power-of-two block: a lost 4096-byte
// block would shift the letters by 4096 % 26 = 14 and fail the comparison.
void RegularFileTest::a_regular_file_is_read_whole_or_up_to_a_limit() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("text");
    QByteArray bytes;
    for (int i = 0; i < 40000; ++i)
        bytes += char('a' + i % 26);
    QVERIFY(writeFile(path, bytes));

    sys::regular_file file;
    QCOMPARE(file.open(path.toStdString()), failure::none);
    QVERIFY(file.is_open());
    QCOMPARE(file.size(), std::uint64_t(bytes.size()));
    QCOMPARE(QByteArray::fromStdString(file.read(10)), bytes.left(10));
    // The ten bytes read before are expected again here, so each read starts at the beginning of
    // the file. The count is only an upper limit, and going past the end is no error.
    QCOMPARE(QByteArray::fromStdString(file.read(1'000'000)), bytes);
    std::vector<std::uint8_t> all;
    QVERIFY(file.read_all(all));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(all.data()), qsizetype(all.size())), bytes);

    // A file cut short after the open: what is still there is the file.
    QCOMPARE(::truncate(path.toLocal8Bit().constData(), 100), 0);
    // The vector still holds 40000 bytes from the last call; its size of 100 afterwards shows that
    // the contents are replaced, not appended to.
    QVERIFY(file.read_all(all));
    QCOMPARE(all.size(), std::size_t(100));
    QCOMPARE(QByteArray::fromStdString(file.read(1'000'000)), bytes.left(100));

    // Opening another name closes the first.
    const int first = file.fd();
    QCOMPARE(file.open(dir.filePath("missing").toStdString()), failure::not_found);
    // F_GETFD fails on a closed number. The open just before found no file, so no new descriptor
    // is held that could have taken the old number.
    QCOMPARE(::fcntl(first, F_GETFD), -1);
}

void RegularFileTest::a_moved_file_keeps_its_descriptor() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("text");
    QVERIFY(writeFile(path, "moved"));
    sys::regular_file first;
    QCOMPARE(first.open(path.toStdString()), failure::none);
    const int fd = first.fd();
    sys::regular_file second(std::move(first));
    QCOMPARE(second.fd(), fd);
    // The moved-from object must give up its number, or two objects would own one descriptor and
    // the first to go would close it under the other.
    QCOMPARE(first.fd(), -1);
    sys::regular_file third;
    third = std::move(second);
    QCOMPARE(third.fd(), fd);
    QCOMPARE(QString::fromStdString(third.path()), path);
    QCOMPARE(third.read(100), std::string("moved"));
}

QTEST_GUILESS_MAIN(RegularFileTest)
#include "RegularFileTest.moc"
