#pragma once
// How a memo loads a text file (TMemo::LoadFromFile): the rules as pure
// functions and one loader over them.
//
// A file is named without a folder and looked up in the current
// directory without regard to letter case. It holds at most 32,758 bytes of
// 8-bit text; its lines end in CR LF, a lone CR or a lone LF in any mix, a
// NUL byte ends the text and a byte 0xEC right before an LF joins two lines.
// A page holds the converted text with CR LF line breaks, as UTF-8.
//
// Every function here accepts any input and never throws for bad bytes.

#include "platform/system/SystemText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vcl {

// The largest file that loads; one byte more is "Text greater than 32K".
inline constexpr std::uint64_t kMaxMemoFileBytes = 32758;

struct MemoFileResult {
    enum Status { Loaded, CannotOpen, TooLarge };
    Status status = CannotOpen;
    std::string text;
};

// The entry of the current directory whose name equals `name` without regard
// to ASCII letter case. An exact match wins; among several entries that differ
// only in case (and none exactly), the first in byte order, so the choice does
// not depend on the order the directory lists them. nullopt when there is none,
// or when name is empty or holds a '/' (it must not leave the directory).
std::optional<std::string> FindInCurrentDirectory(std::string_view name);

// The bytes of the file at path, opened read-only without waiting (a FIFO, a
// device or a folder is CannotOpen). Longer than kMaxMemoFileBytes is TooLarge,
// with no text. Never more than the length found at the open is read; reading
// stops early at the end of the file or at a read that fails, and what came
// before is the text, so a file whose first read fails loads empty (Loaded).
// The file is closed on every path.
MemoFileResult LoadTextFile(const std::string& path);

// The bytes converted to page text: a NUL ends the text; CR LF, a lone CR and a
// lone LF each give one "\r\n"; 0xEC followed by LF is dropped with the LF;
// 0xEC followed by anything else stays and the next byte is read by these same
// rules; every other byte passes unchanged. The result is at most twice as long.
std::string ConvertMemoBytes(std::string_view bytes);

// The whole rule for one page: look name up in the current directory, load it,
// convert the bytes and make them UTF-8 (sys::decode_system_text). Not found or not
// openable gives CannotOpen; the caller reports "Cannot open file <name>" or
// "Text greater than 32K" from the status.
MemoFileResult LoadMemoFile(std::string_view name);

} // namespace vcl
