#include "platform/system/LocaleIntl.h"

#include "platform/system/SystemText.h"

#include <clocale>
#include <cstdint>
#include <ctime>
#include <langinfo.h>
#include <locale.h>
#include <optional>
#include <vector>
#include <wctype.h>

namespace sys {
namespace {

// The POSIX locale's 12-hour format, for a locale whose T_FMT_AMPM is empty.
constexpr std::string_view kDefaultAmPmFormat = "%I:%M:%S %p";

bool is_flag(char c) {
    return c == '-' || c == '_' || c == '0' || c == '^' || c == '#';
}

// Replaces the composite conversions by what they stand for, so that the
// hour conversion and the character after it can be seen. One level is
// enough for %T and %R; %r may hold them in turn, hence the depth.
std::string expand(std::string_view format, std::string_view ampm_format, int depth) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        const char conv = format[i + 1];
        if (conv == 'T') {
            out += "%H:%M:%S";
        } else if (conv == 'R') {
            out += "%H:%M";
        } else if (conv == 'r' && depth > 0) {
            out += expand(ampm_format.empty() ? kDefaultAmPmFormat : ampm_format, ampm_format,
                          depth - 1);
        } else {
            out += format.substr(i, 2);
        }
        ++i;
    }
    return out;
}

// One piece of a time format: a conversion (with its flag) or the literal
// text up to the next one.
struct piece {
    char conv = 0; // 0 for literal text
    char flag = 0;
    std::string text;
    bool alternative = false; // the O modifier: the locale's own digits
};

std::vector<piece> split(std::string_view format) {
    std::vector<piece> pieces;
    auto literal = [&pieces](std::string_view text) {
        if (pieces.empty() || pieces.back().conv != 0)
            pieces.push_back(piece{});
        pieces.back().text += text;
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            literal(format.substr(i, 1));
            continue;
        }
        std::size_t j = i + 1;
        char flag = 0;
        while (j < format.size() && is_flag(format[j]))
            flag = format[j++];
        while (j < format.size() && format[j] >= '0' && format[j] <= '9')
            ++j; // a field width
        bool alternative = false;
        if (j < format.size() && (format[j] == 'E' || format[j] == 'O'))
            alternative = format[j++] == 'O'; // the alternative-era or -digit modifier
        if (j >= format.size()) {
            literal(format.substr(i)); // a lone per cent sign at the end
            break;
        }
        if (format[j] == '%')
            literal("%");
        else
            pieces.push_back(piece{format[j], flag, {}, alternative});
        i = j;
    }
    return pieces;
}

std::optional<std::size_t> find_conv(const std::vector<piece>& pieces, std::size_t from,
                                     std::string_view convs) {
    for (std::size_t i = from; i < pieces.size(); ++i)
        if (pieces[i].conv != 0 && convs.find(pieces[i].conv) != std::string_view::npos)
            return i;
    return std::nullopt;
}

// The text between two conversions that follow each other; nullopt when
// another conversion stands between them.
std::optional<std::string> between(const std::vector<piece>& pieces, std::size_t a, std::size_t b) {
    if (b == a + 1)
        return std::string();
    if (b == a + 2 && pieces[a + 1].conv == 0)
        return pieces[a + 1].text;
    return std::nullopt;
}

// The first Unicode character of UTF-8 text.
char32_t first_code_point(std::string_view text) {
    const auto c = static_cast<unsigned char>(text[0]);
    const std::size_t n = utf8_char_length(text, 0);
    if (n == 1)
        return c;
    char32_t cp = c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(text[k]) & 0x3F);
    return cp;
}

// True when text is one character the keys can write between the numbers:
// not a letter and not a digit (a separator such as ":" or "." rather than
// an hour or minute word).
bool is_separator(std::string_view text) {
    if (text.empty() || utf8_char_length(text, 0) != text.size())
        return false;
    const char32_t cp = first_code_point(text);
    static const locale_t unicode = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (cp < 0x80 || unicode == nullptr) {
        const auto c = static_cast<unsigned char>(cp);
        return cp < 0x80 && !(c >= '0' && c <= '9') && !((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
    }
    const auto wc = static_cast<wint_t>(cp);
    return ::iswalnum_l(wc, unicode) == 0;
}

std::string lang_info(nl_item item, locale_t loc) {
    const char* text = ::nl_langinfo_l(item, loc);
    return text != nullptr ? std::string(text) : std::string();
}

// The locale's own digits, as its %OM writes the minutes 0 to 59.
std::string minute_digits(locale_t loc) {
    std::vector<std::string> numbers;
    for (int n = 0; n < 60; ++n) {
        std::tm t{};
        t.tm_min = n;
        char text[64];
        const std::size_t length = ::strftime_l(text, sizeof text, "%OM", &t, loc);
        numbers.emplace_back(text, length);
    }
    return native_digits_of(numbers);
}

} // namespace

intl_keys intl_keys_from_langinfo(std::string_view time_format, std::string_view time_format_ampm,
                                  std::string_view am_text, std::string_view pm_text,
                                  std::string_view native_digits) {
    intl_keys keys;
    const std::string am = decode_system_text(am_text);
    const std::string pm = decode_system_text(pm_text);
    const std::vector<piece> pieces =
        split(decode_system_text(expand(time_format, time_format_ampm, 2)));

    if (const auto hour = find_conv(pieces, 0, "HIkl")) {
        const piece& h = pieces[*hour];
        // A 12-hour clock whose markers are both empty could not tell
        // morning from evening; it is shown in 24 hours.
        const bool twelve_hour = (h.conv == 'I' || h.conv == 'l') && !(am.empty() && pm.empty());
        bool zero = h.conv == 'H' || h.conv == 'I';
        if (h.flag == '-' || h.flag == '_')
            zero = false;
        else if (h.flag == '0')
            zero = true;
        keys.emplace_back("iTime", twelve_hour ? "0" : "1");
        keys.emplace_back("iTLZero", zero ? "1" : "0");

        // The separator, when the format is one the keys can write: one
        // character, the same between hours, minutes and seconds, and no
        // marker before the time. Otherwise the nearest form they can
        // write, with ":" between the numbers.
        const auto minute = find_conv(pieces, *hour + 1, "M");
        const auto marker = find_conv(pieces, 0, "pP");
        std::optional<std::string> separator;
        if (minute) {
            separator = between(pieces, *hour, *minute);
            const auto second = find_conv(pieces, *minute + 1, "S");
            if (separator && second && between(pieces, *minute, *second) != separator)
                separator.reset();
            if (separator && (!is_separator(*separator) || (marker && *marker < *hour)))
                separator.reset();
            keys.emplace_back("sTime", separator.value_or(":"));
        } else if (*hour + 1 < pieces.size()) {
            // An hour with no minutes after it is no time the keys can write.
            keys.emplace_back("sTime", ":");
        }
    }
    keys.emplace_back("s1159", am);
    keys.emplace_back("s2359", pm);
    if (const auto hour = find_conv(pieces, 0, "HIkl");
        hour && pieces[*hour].alternative && !native_digits.empty())
        keys.emplace_back("sNativeDigits", decode_system_text(native_digits));
    return keys;
}

std::string native_digits_of(const std::vector<std::string>& numbers) {
    if (numbers.size() < 60)
        return {};
    // Each number's characters: one or two below ten (Odia writes 5 as
    // "୫", Persian as "۰۵"), two from ten on.
    std::vector<std::vector<std::string>> characters;
    for (std::size_t n = 0; n < 60; ++n) {
        const std::string text = decode_system_text(numbers[n]);
        std::vector<std::string> chars;
        for (std::size_t pos = 0; pos < text.size(); pos += utf8_char_length(text, pos))
            chars.push_back(text.substr(pos, utf8_char_length(text, pos)));
        if (chars.empty() || chars.size() > 2 || (n >= 10 && chars.size() != 2))
            return {};
        characters.push_back(std::move(chars));
    }
    std::vector<std::string> digit;
    for (std::size_t d = 0; d < 10; ++d)
        digit.push_back(characters[d].back());
    // Written place by place: a zero before a units digit is the digit 0,
    // the tens of n are the digit n / 10 and its units n % 10.
    for (std::size_t n = 0; n < 60; ++n) {
        const auto& chars = characters[n];
        if (chars.back() != digit[n % 10])
            return {};
        if (chars.size() == 2 && chars.front() != digit[n / 10])
            return {};
    }
    std::string digits;
    for (std::size_t a = 0; a < 10; ++a) {
        for (std::size_t b = a + 1; b < 10; ++b)
            if (digit[a] == digit[b])
                return {};
        digits += digit[a];
    }
    // Plain 0 to 9 are no digits of the locale's own.
    if (digits == "0123456789")
        return {};
    return digits;
}

intl_keys intl_keys_from_locale(const char* locale_name) {
    locale_t loc = ::newlocale(LC_TIME_MASK, locale_name != nullptr ? locale_name : "", nullptr);
    if (loc == nullptr)
        loc = ::newlocale(LC_TIME_MASK, "C", nullptr);
    if (loc == nullptr) {
        // Out of memory at start-up; the caller's defaults will do.
        return {};
    }
    intl_keys keys =
        intl_keys_from_langinfo(lang_info(T_FMT, loc), lang_info(T_FMT_AMPM, loc),
                                lang_info(AM_STR, loc), lang_info(PM_STR, loc), minute_digits(loc));
    ::freelocale(loc);
    return keys;
}

} // namespace sys
