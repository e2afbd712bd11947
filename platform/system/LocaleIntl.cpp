#include "platform/system/LocaleIntl.h"

#include "platform/system/SystemText.h"

#include <clocale>
#include <langinfo.h>
#include <locale.h>

namespace sys {
namespace {

// The POSIX locale's 12-hour format, for a locale whose T_FMT_AMPM is empty.
constexpr std::string_view kDefaultAmPmFormat = "%I:%M:%S %p";

bool IsFlag(char c) {
    return c == '-' || c == '_' || c == '0' || c == '^' || c == '#';
}

// Replaces the composite conversions by what they stand for, so that the
// hour conversion and the character after it can be seen. One level is
// enough for %T and %R; %r may hold them in turn, hence the depth.
std::string Expand(std::string_view format, std::string_view ampmFormat, int depth) {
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
            out +=
                Expand(ampmFormat.empty() ? kDefaultAmPmFormat : ampmFormat, ampmFormat, depth - 1);
        } else {
            out += format.substr(i, 2);
        }
        ++i;
    }
    return out;
}

std::string Info(nl_item item, locale_t loc) {
    const char* text = ::nl_langinfo_l(item, loc);
    return text != nullptr ? std::string(text) : std::string();
}

} // namespace

IntlKeys IntlKeysFromLangInfo(std::string_view timeFormat, std::string_view timeFormatAmPm,
                              std::string_view amText, std::string_view pmText) {
    IntlKeys keys;
    const std::string format = DecodeSystemText(Expand(timeFormat, timeFormatAmPm, 2));
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            continue;
        }
        std::size_t j = i + 1;
        char flag = 0;
        while (j < format.size() && IsFlag(format[j])) {
            flag = format[j++];
        }
        while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
            ++j; // a field width
        }
        if (j < format.size() && (format[j] == 'E' || format[j] == 'O')) {
            ++j; // the alternative-era or alternative-digit modifier
        }
        if (j >= format.size()) {
            break;
        }
        const char conv = format[j];
        if (conv == '%') {
            i = j; // a literal per cent sign
            continue;
        }
        if (conv != 'H' && conv != 'I' && conv != 'k' && conv != 'l') {
            i = j;
            continue;
        }
        const bool twelveHour = conv == 'I' || conv == 'l';
        bool zero = conv == 'H' || conv == 'I';
        if (flag == '-' || flag == '_') {
            zero = false;
        } else if (flag == '0') {
            zero = true;
        }
        keys.emplace_back("iTime", twelveHour ? "0" : "1");
        keys.emplace_back("iTLZero", zero ? "1" : "0");
        const std::size_t after = j + 1;
        if (after < format.size() && format[after] != '%') {
            keys.emplace_back("sTime", format.substr(after, Utf8CharLength(format, after)));
        }
        break;
    }
    keys.emplace_back("s1159", DecodeSystemText(amText));
    keys.emplace_back("s2359", DecodeSystemText(pmText));
    return keys;
}

IntlKeys IntlKeysFromLocale(const char* localeName) {
    locale_t loc = ::newlocale(LC_TIME_MASK, localeName != nullptr ? localeName : "", nullptr);
    if (loc == nullptr) {
        loc = ::newlocale(LC_TIME_MASK, "C", nullptr);
    }
    if (loc == nullptr) {
        // Out of memory at start-up; the caller's defaults will do.
        return {};
    }
    IntlKeys keys = IntlKeysFromLangInfo(Info(T_FMT, loc), Info(T_FMT_AMPM, loc), Info(AM_STR, loc),
                                         Info(PM_STR, loc));
    ::freelocale(loc);
    return keys;
}

} // namespace sys
