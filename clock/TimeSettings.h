#pragma once
// The regional time settings and the time text of the clock windows.
//
// LoadTimeSettings() runs once at start-up, before the first window is
// created; the settings are never read again, so a change of the regional
// settings shows only after a restart. FormatTimeText is a pure function of
// the time and the settings; CurrentTimeText reads the local clock for the
// tick handlers.
//
// Texts are UTF-8 and "characters" are UTF-8 characters, so a marker such
// as "nachm." or a non-Latin one is cut at a character, never inside one.

#include <cstddef>
#include <string>

namespace sys {
class regional_settings;
}

namespace clk {

struct TimeSettings {
    // One of "h:mm:ss AMPM", "hh:mm:ss AMPM", "h:mm:ss", "hh:mm:ss".
    std::string Pattern = "h:mm:ss AMPM";
    // The one character written for each ":" of the pattern.
    std::string Separator = ":";
    // Written after the time from midnight to 11:59:59; at most 7 characters.
    std::string AmText = "am";
    // Written after the time from noon to 23:59:59; at most 7 characters.
    std::string PmText = "pm";
    // The ten characters written for the digits 0 to 9 ("sNativeDigits",
    // the Persian or Burmese digits of the locale's clock); empty for 0 to 9.
    std::string Digits;
};

inline constexpr std::size_t kMaxPatternLength = 31;
inline constexpr std::size_t kMaxMarkerLength = 7;

// Reads "sTime", "s1159", "s2359", "iTLZero" and "iTime" of section "intl"
// from the user's regional settings (sys::regional_settings::for_user()),
// and "sNativeDigits", the digits of the locale's clock: a value of other
// than ten characters leaves the digits 0 to 9.
TimeSettings LoadTimeSettings();
// The same from the given source.
TimeSettings LoadTimeSettings(const sys::regional_settings& source);

// The time text of hour (0 to 23), minute and second (0 to 59 each), read
// from the pattern left to right: "hh"/"h" the hour (12-hour form when the
// pattern has "AMPM": 0 is 12, 13 to 23 are 1 to 11), ":" the separator,
// "mm" and "ss" two digits each, "AMPM" the morning or afternoon marker as
// stored, anything else as it stands; digits are written with Digits.
// Values outside those ranges are brought to the nearest end of the range,
// so the text stays well-formed.
std::string FormatTimeText(int hour, int minute, int second, const TimeSettings& settings);

// The time text of the local clock's current time of day (sys::current_local_clock()).
// The hundredths are dropped and never carry into the second.
std::string CurrentTimeText(const TimeSettings& settings);

} // namespace clk
