#pragma once
// Text from the outside world (read-me files, the profile, the locale) made
// into UTF-8, and counting in characters rather than bytes.
//
// All functions are pure and total: any byte string is accepted.

#include <cstddef>
#include <string>
#include <string_view>

namespace sys {

// True when bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// The bytes unchanged when they are valid UTF-8; otherwise every byte is
// read as Windows-1252, the character set the read-me files were written in.
// The five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) become the C1 control characters of the same value (U+0081 ...),
// as Windows' own conversion does: nothing is lost and the text can be
// turned back into the original bytes.
std::string decode_system_text(std::string_view bytes);

// The length in bytes of the character that starts at bytes[pos]: the whole
// sequence when it is well-formed UTF-8, else 1 (a stray byte counts as one
// character). 0 when pos is at or past the end.
std::size_t utf8_char_length(std::string_view bytes, std::size_t pos);

// True when a and b are the same but for the letter case of ASCII letters:
// the rule for section and key names and for file names in a folder.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

// The first `count` characters of text (fewer when it is shorter).
std::string utf8_prefix(std::string_view text, std::size_t count);

} // namespace sys
