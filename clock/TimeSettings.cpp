/*
 * Builds a TimeSettings value from the regional settings and turns a time of day into text with
 * it. Loading assembles the pattern from pieces, so the result is one of four strings;
 * FormatTimeText then walks that pattern from left to right and writes numbers through
 * AppendNumber and AppendDigit. Nothing is kept between calls: the caller holds the settings and
 * passes them in.
 */
#include "clock/TimeSettings.h"

#include "platform/system/LocalClock.h"
#include "platform/system/RegionalSettings.h"
#include "platform/system/SystemText.h"

#include <algorithm>
#include <string_view>

namespace clk {
namespace {

// Needs digit from 0 to 9. Native digits may take several bytes, so the position is found by
// stepping over whole characters: with two-byte Persian digits, digit 3 starts at byte 6.
void AppendDigit(std::string& out, int digit, const std::string& digits) {
    if (digits.empty()) {
        out += static_cast<char>('0' + digit);
        return;
    }
    std::size_t pos = 0;
    for (int d = 0; d < digit; ++d) {
        pos += sys::utf8_char_length(digits, pos);
    }
    out.append(digits, pos, sys::utf8_char_length(digits, pos));
}

// Needs value from 0 to 99, as value / 10 must itself be a single digit. 7 gives "07" with
// twoDigits and "7" without; 12 gives "12" either way.
void AppendNumber(std::string& out, int value, bool twoDigits, const std::string& digits) {
    if (twoDigits || value >= 10) {
        AppendDigit(out, value / 10, digits);
    }
    AppendDigit(out, value % 10, digits);
}

// Counts characters, not bytes: ten Persian digits fill 20 bytes but count as 10.
std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += sys::utf8_char_length(text, pos)) {
        ++count;
    }
    return count;
}

// pos must not lie past the end of text, or substr throws. Near the end substr returns a shorter
// piece, which simply compares unequal.
bool StartsWith(std::string_view text, std::size_t pos, std::string_view prefix) {
    return text.substr(pos, prefix.size()) == prefix;
}

} // namespace

TimeSettings LoadTimeSettings() {
    return LoadTimeSettings(sys::regional_settings::for_user());
}

TimeSettings LoadTimeSettings(const sys::regional_settings& source) {
    TimeSettings settings;

    // A missing integer key counts as 0; only whether each is 0 matters.
    settings.Pattern = source.get_int("iTLZero", 0) != 0 ? "hh" : "h";
    settings.Pattern += ":mm:ss";
    // With both integer keys missing the pattern is "h:mm:ss AMPM", the same as the default in
    // TimeSettings.
    if (source.get_int("iTime", 0) == 0) {
        settings.Pattern += " AMPM";
    }

    // An empty sTime gives the default separator, as an absent one does.
    const std::string time = source.get_string("sTime", ":");
    settings.Separator = time.empty() ? std::string(":") : sys::utf8_prefix(time, 1);

    // An empty marker stays empty: the morning text then ends in the space.
    settings.AmText = sys::utf8_prefix(source.get_string("s1159", "am"), kMaxMarkerLength);
    settings.PmText = sys::utf8_prefix(source.get_string("s2359", "pm"), kMaxMarkerLength);

    // Ten characters or none: the digits 0 to 9 stand for a value that
    // could not write every number.
    std::string digits = source.get_string("sNativeDigits", "");
    if (CharacterCount(digits) == 10) {
        settings.Digits = std::move(digits);
    }
    return settings;
}

std::string FormatTimeText(int hour, int minute, int second, const TimeSettings& settings) {
    hour = std::clamp(hour, 0, 23);
    minute = std::clamp(minute, 0, 59);
    second = std::clamp(second, 0, 59);

    // The longest pattern the loader builds, "hh:mm:ss AMPM", has 13 bytes, so the cut affects
    // only patterns set elsewhere.
    const std::string_view pattern =
        std::string_view(settings.Pattern).substr(0, kMaxPatternLength);
    const bool twelveHour = pattern.find("AMPM") != std::string_view::npos;
    int shownHour = hour;
    if (twelveHour) {
        // 0 and 12 both show as 12, and 13 shows as 1.
        shownHour = hour % 12 == 0 ? 12 : hour % 12;
    }

    std::string text;
    std::size_t pos = 0;
    while (pos < pattern.size()) {
        // The longer "hh" must be tested before "h"; otherwise hour 9 would come out as "99"
        // instead of "09".
        if (StartsWith(pattern, pos, "hh")) {
            AppendNumber(text, shownHour, true, settings.Digits);
            pos += 2;
        } else if (StartsWith(pattern, pos, "h")) {
            AppendNumber(text, shownHour, false, settings.Digits);
            pos += 1;
        } else if (StartsWith(pattern, pos, "mm")) {
            AppendNumber(text, minute, true, settings.Digits);
            pos += 2;
        } else if (StartsWith(pattern, pos, "ss")) {
            AppendNumber(text, second, true, settings.Digits);
            pos += 2;
        } else if (StartsWith(pattern, pos, "AMPM")) {
            // Tests hour, not shownHour: midnight and noon are both shown as 12 and could not be
            // told apart.
            text += hour < 12 ? settings.AmText : settings.PmText;
            pos += 4;
        } else if (pattern[pos] == ':') {
            text += settings.Separator;
            pos += 1;
        } else {
            // The space before the marker is copied here, and so is a lone "m" or "s", which
            // matches no token.
            text += pattern[pos];
            pos += 1;
        }
    }
    return text;
}

std::string CurrentTimeText(const TimeSettings& settings) {
    // The clock is read once, so hour, minute and second belong to the same moment.
    const sys::local_time now = sys::current_local_clock().now();
    return FormatTimeText(now.hour, now.minute, now.second, settings);
}

} // namespace clk
