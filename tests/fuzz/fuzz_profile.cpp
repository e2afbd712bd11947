// The profile reader over arbitrary text, and what the clock makes of it: the
// regional settings of its [intl] section, the time settings read from them
// and the time text they give. The same bytes also go, cut in four, through
// the reader of the locale's time formats.

#include "clock/TimeSettings.h"
#include "platform/system/LocaleIntl.h"
#include "platform/system/Profile.h"
#include "platform/system/RegionalSettings.h"
#include "platform/system/SystemText.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Require(bool ok) {
    if (!ok) {
        std::abort();
    }
}

void CheckTimeText(const sys::regional_settings& settings) {
    const clk::TimeSettings time = clk::LoadTimeSettings(settings);
    Require(time.Pattern.size() <= clk::kMaxPatternLength);
    // Values out of range included: the formatter clamps them.
    for (const auto& [h, m, s] : {std::array{0, 0, 0}, std::array{12, 30, 59},
                                  std::array{23, 59, 59}, std::array{-1, 99, -7}}) {
        const std::string text = clk::FormatTimeText(h, m, s, time);
        Require(sys::is_valid_utf8(text));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const sys::profile profile = sys::profile::from_text(text);
    for (const auto& [key, value] : profile.keys("intl")) {
        Require(profile.find("INTL", key) != nullptr);
        const int n = sys::parse_profile_int(value);
        Require(n >= 0 && n <= 65535);
        Require(profile.get_int("intl", key, -1) == n);
        Require(value.find('\0') == std::string::npos);
    }
    (void)profile.get_string("intl", "sTime", ":");
    CheckTimeText(sys::regional_settings::from_profile(profile));

    // The same bytes as four langinfo texts, split at the first three NULs or
    // tabs; an absent piece is empty.
    std::array<std::string_view, 4> parts{};
    std::string_view rest = text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::size_t cut = i + 1 < parts.size()
                                    ? rest.find_first_of(std::string_view("\0\t", 2))
                                    : std::string_view::npos;
        parts[i] = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }
    const sys::intl_keys keys =
        sys::intl_keys_from_langinfo(parts[0], parts[1], parts[2], parts[3]);
    for (const auto& [key, value] : keys) {
        Require(sys::is_valid_utf8(value));
    }
    CheckTimeText(sys::regional_settings::from_keys(keys));
    return 0;
}
