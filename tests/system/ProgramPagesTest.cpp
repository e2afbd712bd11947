// The program's own read-only pages let go: what they held reads the same
// afterwards, the written data and the code are untouched, and the pages are
// no longer counted as the process's resident memory.

#include "platform/system/ProgramPages.h"

#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// Constant data of this binary, a few hundred kilobytes, as the built-in
// pictures are the program's.
constexpr std::size_t kTableSize = 200 * 1024;
constexpr std::array<std::uint8_t, kTableSize> MakeTable() {
    std::array<std::uint8_t, kTableSize> table{};
    std::uint32_t x = 2463534242u;
    for (std::uint8_t& b : table) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<std::uint8_t>(x);
    }
    return table;
}
constexpr std::array<std::uint8_t, kTableSize> kTable = MakeTable();

std::uint64_t Sum(const std::array<std::uint8_t, kTableSize>& table) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < table.size(); ++i)
        sum += table[i] * (i % 251 + 1);
    return sum;
}

// How many of the pages under `size` bytes from `begin` this process has
// mapped, read from `pagemap` (/proc/self/pagemap, its present bits). It
// reads no constant data: any read of the program's file (a string's text)
// maps a run of pages around it, which may hold some of the table's.
long MappedPages(int pagemap, const void* begin, std::size_t size) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(begin) / page;
    const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(begin) + size - 1) / page;
    long mapped = 0;
    for (std::uintptr_t p = first; p <= last; ++p) {
        std::uint64_t entry = 0;
        if (pread(pagemap, &entry, sizeof entry, static_cast<off_t>(p * sizeof entry)) ==
                static_cast<ssize_t>(sizeof entry) &&
            (entry >> 63) != 0)
            ++mapped;
    }
    return mapped;
}

struct Shape {
    virtual ~Shape() = default;
    virtual int Sides() const = 0;
};
struct Square : Shape {
    int Sides() const override { return 4; }
};

std::string written = "before";

} // namespace

class ProgramPagesTest : public QObject {
    Q_OBJECT

private slots:
    void pages_let_go_read_the_same_and_are_no_longer_resident() {
        const std::uint64_t sum = Sum(kTable);
        const int pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
        QVERIFY(pagemap >= 0);
        const long before = MappedPages(pagemap, kTable.data(), kTable.size());
        QVERIFY2(before >= long(kTableSize / 4096), qPrintable(QString::number(before)));
        written = "written before";
        const std::unique_ptr<Shape> shape = std::make_unique<Square>();

        const std::size_t dropped = sys::let_go_of_read_only_program_pages();
        QVERIFY(dropped >= kTableSize);
        const long after = MappedPages(pagemap, kTable.data(), kTable.size());
        close(pagemap);
        // The two pages at its ends may hold other constants, read since.
        QVERIFY2(after <= 2,
                 qPrintable(QString("%1 pages mapped, before %2").arg(after).arg(before)));

        // Read again, the constant data are what they were; the data written
        // and the relocated tables (a virtual call) are untouched.
        QCOMPARE(Sum(kTable), sum);
        QCOMPARE(written, std::string("written before"));
        QCOMPARE(shape->Sides(), 4);
        // Let go a second time, nothing breaks either.
        QVERIFY(sys::let_go_of_read_only_program_pages() > 0);
        QCOMPARE(Sum(kTable), sum);
    }
};

QTEST_GUILESS_MAIN(ProgramPagesTest)
#include "ProgramPagesTest.moc"
