#pragma once

#include <cstddef>

namespace sys {

// Lets go of this process's mapping of the read-only pages of its own
// executable: its constant data (the built-in pictures, layouts and read-me
// texts among them), its symbol and relocation tables and its unwind tables.
// Once the windows have read what they show, these pages go unread, yet they
// stay counted in the process's resident memory for as long as it runs. Let
// go, a later read maps a page again from the file, which the kernel keeps
// in its cache; nothing is lost, since these pages are never written. The
// code and the relocated data (written once when the program is loaded) are
// left as they are. Returns the bytes of the pages let go, 0 when there are
// none or the program's file has relocations in its read-only part.
std::size_t let_go_of_read_only_program_pages();

} // namespace sys
