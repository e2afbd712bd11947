#pragma once
// The "intl" time keys derived from a locale, for the keys that the user's
// profile does not give.
//
//   iTime    0 when the locale's time format uses a 12-hour conversion
//            (%I, %l, or %r), 1 for a 24-hour one (%H, %k, %T, %R); also 1
//            for a 12-hour locale whose AM and PM texts are both empty,
//            which could not tell morning from evening
//   iTLZero  1 when the hour is padded with a zero (%H, %I, or %k/%l with
//            the 0 flag), 0 when it is not (%k, %l, or the - and _ flags)
//   sTime    the character between the hours and the minutes (and the
//            minutes and the seconds), when the format is one the keys can
//            write; ":" when it is not: different texts between the
//            numbers, a separator of several characters or a letter (the
//            hour and minute words of Korean, Japanese and Chinese), or the
//            marker before the time. The nearest form the keys can write
//            keeps the locale's 12 or 24 hours, leading zero and markers.
//   s1159    the locale's AM text (AM_STR); empty in many 24-hour locales
//   s2359    the locale's PM text (PM_STR)
//   sNativeDigits
//            the ten digits, 0 to 9, the locale writes its clock's numbers
//            in, when its hour is written with the O modifier (%OH, %OI:
//            Persian, Burmese) and those numbers are written digit by digit;
//            absent otherwise, so the numbers are written with 0 to 9
//
// %r stands for the locale's 12-hour format (T_FMT_AMPM, or the POSIX one
// when that is empty), %T for %H:%M:%S and %R for %H:%M. Text before the
// hour (a time zone, a word) is left out, as the keys write none. A key
// that the format does not settle (no hour conversion at all, nothing
// after the hour) is left out, so the caller's default applies. Texts are
// made UTF-8 with decode_system_text.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sys {

using intl_keys = std::vector<std::pair<std::string, std::string>>;

// The keys for the given langinfo texts; pure, for any input. native_digits
// is what native_digits_of gives for the locale.
intl_keys intl_keys_from_langinfo(std::string_view time_format, std::string_view time_format_ampm,
                                  std::string_view am_text, std::string_view pm_text,
                                  std::string_view native_digits = {});

// The ten digits of the numbers 0 to 59 as the locale's O modifier writes
// them (%OM of each minute, numbers[n] for n): the ten texts of 0 to 9 when
// every number is written digit by digit, each one character, with or
// without a zero below ten (Persian "۰۹" for 9 and "۵۹" for 59, Odia "୯");
// "" when they are not (the number words of lzh_TW, or no alternative
// digits at all: "09"). Pure, for any input.
std::string native_digits_of(const std::vector<std::string>& numbers);

// The keys of the named locale's LC_TIME category; "" means the user's own
// (LC_ALL, then LC_TIME, then LANG). The process's global locale is left
// alone (newlocale, not setlocale). A name the system does not know, or an
// unset environment, falls back to the C locale, as every other program
// on the desktop does; it never throws.
intl_keys intl_keys_from_locale(const char* locale_name = "");

} // namespace sys
