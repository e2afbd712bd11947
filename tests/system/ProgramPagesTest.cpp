// The program's own read-only pages let go: what they held reads the same
// afterwards, the written data and the code are untouched, and the pages are
// no longer counted as the process's resident memory.

#include "platform/system/ProgramPages.h"

#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

// Constant data of this binary, a mebibyte on pages of its own, as the
// built-in pictures are the program's: a repeated four-byte pattern, so that
// a page read as zeros or as anything else shows.
constexpr std::size_t kBlobSize = 1024 * 1024;
constexpr std::uint32_t kBlobWord = 0x5a3c9612u;
extern "C" const std::uint32_t dc_program_pages_blob[kBlobSize / 4];
asm(R"(
    .section .rodata.dc_program_pages_blob, "a", @progbits
    .balign 4096
    .globl dc_program_pages_blob
    .hidden dc_program_pages_blob
    .type dc_program_pages_blob, @object
    .size dc_program_pages_blob, 1048576
dc_program_pages_blob:
    .fill 262144, 4, 0x5a3c9612
    .previous
)");

// Whether every word of the blob is the pattern; reads each page.
bool BlobIsWhole() {
    for (std::size_t i = 0; i < kBlobSize / 4; ++i)
        if (dc_program_pages_blob[i] != kBlobWord)
            return false;
    return true;
}

// How many of the pages under `size` bytes from `begin` this process has
// mapped, read from `pagemap` (/proc/self/pagemap, its present bits). It
// reads no constant data itself.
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
        QVERIFY(BlobIsWhole());
        const int pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
        QVERIFY(pagemap >= 0);
        const long before = MappedPages(pagemap, dc_program_pages_blob, kBlobSize);
        QCOMPARE(before, long(kBlobSize / 4096));
        written = "written before";
        const std::unique_ptr<Shape> shape = std::make_unique<Square>();

        const std::size_t dropped = sys::let_go_of_read_only_program_pages();
        QVERIFY(dropped >= kBlobSize);
        const long after = MappedPages(pagemap, dc_program_pages_blob, kBlobSize);
        close(pagemap);
        // Any read of the program's file since (a string's text, a sanitizer's
        // own tables) maps a run of pages around it again, up to a few dozen:
        // those near the blob's ends may be among them, never most of it.
        QVERIFY2(after <= before / 2,
                 qPrintable(QString("%1 pages mapped, before %2").arg(after).arg(before)));

        // Read again, the constant data are what they were; the data written
        // and the relocated tables (a virtual call) are untouched.
        QVERIFY(BlobIsWhole());
        QCOMPARE(written, std::string("written before"));
        QCOMPARE(shape->Sides(), 4);
        // Let go a second time, nothing breaks either.
        QVERIFY(sys::let_go_of_read_only_program_pages() > 0);
        QVERIFY(BlobIsWhole());
    }
};

QTEST_GUILESS_MAIN(ProgramPagesTest)
#include "ProgramPagesTest.moc"
