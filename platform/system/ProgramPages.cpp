#include "platform/system/ProgramPages.h"

#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace sys {
namespace {

struct range {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
};

// Whether the loader writes into read-only segments of the object (text
// relocations), which a dropped page would lose.
bool writes_read_only_segments(const dl_phdr_info& info) {
    for (int i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info.dlpi_phdr[i];
        if (header.p_type != PT_DYNAMIC)
            continue;
        const auto* entry = reinterpret_cast<const ElfW(Dyn)*>(info.dlpi_addr + header.p_vaddr);
        for (; entry->d_tag != DT_NULL; ++entry) {
            if (entry->d_tag == DT_TEXTREL)
                return true;
            if (entry->d_tag == DT_FLAGS && (entry->d_un.d_val & DF_TEXTREL) != 0)
                return true;
        }
    }
    return false;
}

// Drops the whole pages of `pages` that lie outside `kept`; returns the bytes dropped.
std::size_t drop(range pages, range kept, std::uintptr_t page) {
    pages.begin = (pages.begin + page - 1) / page * page;
    pages.end = pages.end / page * page;
    kept.begin = kept.begin / page * page;
    kept.end = (kept.end + page - 1) / page * page;
    std::size_t dropped = 0;
    const range pieces[] = {{pages.begin, std::min(pages.end, kept.begin)},
                            {std::max(pages.begin, kept.end), pages.end}};
    for (const range& piece : pieces) {
        if (piece.end <= piece.begin)
            continue;
        const std::size_t bytes = piece.end - piece.begin;
        if (madvise(reinterpret_cast<void*>(piece.begin), bytes, MADV_DONTNEED) == 0)
            dropped += bytes;
    }
    return dropped;
}

int let_go(dl_phdr_info* info, std::size_t, void* data) {
    // The first object is the program itself.
    auto& dropped = *static_cast<std::size_t*>(data);
    if (writes_read_only_segments(*info))
        return 1;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    range relocated;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type == PT_GNU_RELRO)
            relocated = {info->dlpi_addr + header.p_vaddr,
                         info->dlpi_addr + header.p_vaddr + header.p_memsz};
    }
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD || (header.p_flags & (PF_W | PF_X)) != 0)
            continue;
        // Only what the file holds: past its size a segment would be zeroed memory.
        const std::uintptr_t begin = info->dlpi_addr + header.p_vaddr;
        dropped += drop({begin, begin + header.p_filesz}, relocated, page);
    }
    return 1;
}

} // namespace

std::size_t let_go_of_read_only_program_pages() {
    std::size_t dropped = 0;
    dl_iterate_phdr(let_go, &dropped);
    return dropped;
}

} // namespace sys
