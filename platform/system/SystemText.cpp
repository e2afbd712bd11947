/*
 * Checks UTF-8, converts text that fails the check, and measures and compares text by character or
 * letter. sequence_length holds the rules of well-formed UTF-8, and both the check and the
 * character count rest on it, so they agree on what a character is. Nothing here keeps state or
 * consults the C locale.
 */
#include "platform/system/SystemText.h"

#include <cstdint>

namespace sys {
namespace {

// Windows-1252 for 0x80..0x9F; the rest of the upper half is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes one to three bytes, enough up to U+FFFF; the callers pass nothing above U+2122. Byte 0x80
// maps to U+20AC and comes out as E2 82 AC.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Length of the well-formed sequence at pos, 0 when there is none.
std::size_t sequence_length(std::string_view s, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    const std::size_t left = s.size() - pos;
    const std::uint8_t b0 = byte(pos);
    if (b0 < 0x80)
        return 1;
    std::size_t len = 0;
    // lo and hi bound the second byte alone, where overlong forms, surrogates and too large values
    // show; later bytes need only be 80..BF.
    std::uint8_t lo = 0x80;
    std::uint8_t hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        if (b0 == 0xE0)
            lo = 0xA0; // overlong below U+0800
        else if (b0 == 0xED)
            hi = 0x9F; // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        if (b0 == 0xF0)
            lo = 0x90; // overlong below U+10000
        else if (b0 == 0xF4)
            hi = 0x8F; // above U+10FFFF
    } else {
        // Reached by a stray continuation byte (80..BF), by C0 and C1, which could only begin
        // overlong forms, and by F5..FF.
        return 0;
    }
    // Must come before the second byte is read, as the text may end inside a sequence.
    if (left < len)
        return 0;
    const std::uint8_t b1 = byte(pos + 1);
    if (b1 < lo || b1 > hi)
        return 0;
    for (std::size_t i = 2; i < len; ++i)
        if ((byte(pos + i) & 0xC0) != 0x80)
            return 0;
    return len;
}

} // namespace

bool is_valid_utf8(std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t len = sequence_length(bytes, pos);
        if (len == 0)
            return false;
        pos += len;
    }
    return true;
}

std::string decode_system_text(std::string_view bytes) {
    // The choice is made for the whole text: one bad byte turns valid sequences into Windows-1252
    // as well, so C3 A9 FF becomes three characters, U+00C3, U+00A9 and U+00FF.
    if (is_valid_utf8(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b < 0x80)
            out += c;
        else if (b < 0xA0)
            append_utf8(out, kCp1252High[b - 0x80]);
        else
            append_utf8(out, b);
    }
    return out;
}

std::size_t utf8_char_length(std::string_view bytes, std::size_t pos) {
    if (pos >= bytes.size())
        return 0;
    const std::size_t len = sequence_length(bytes, pos);
    // Giving 1 for a malformed byte keeps utf8_prefix moving forward.
    return len == 0 ? 1 : len;
}

std::string utf8_prefix(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    // pos cannot pass the end, since a sequence is counted whole only when it fits. A combining
    // mark counts as a character of its own.
    for (std::size_t n = 0; n < count && pos < text.size(); ++n)
        pos += utf8_char_length(text, pos);
    return std::string(text.substr(0, pos));
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    const auto fold = [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i]))
            return false;
    return true;
}

} // namespace sys
