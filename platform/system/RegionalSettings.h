#pragma once
// The regional settings of section "intl", read once for the run.
//
// Each key comes from the user profile's [intl] section when the profile
// has it, else from the user's LC_TIME (see LocaleIntl.h), else it is
// absent and the caller's default applies. So a profile that writes only
// sTime=. keeps the locale's 12 or 24 hours, leading zero and markers. Values are UTF-8: text that
// is not valid UTF-8 is read as Windows-1252 (decode_system_text).
//
// Lookups use the original platform's rules: key names without regard to
// ASCII letter case, integers as GetProfileInt reads them (parse_profile_int).

#include "platform/system/LocaleIntl.h"

#include <optional>
#include <string>
#include <string_view>

namespace sys {

class profile;

class regional_settings {
public:
    enum class key_origin { profile, locale, given };

    // The user's settings: the profile file's keys, then the locale's.
    static regional_settings for_user();
    // The [intl] section of source, over the keys of the named locale ("" for
    // the user's own).
    static regional_settings from_profile(const profile& source, const char* locale_name = "");
    // The keys derived from the named locale ("" for the user's own).
    static regional_settings from_locale(const char* locale_name = "");
    // Exactly the given keys, for tests and for callers with their own source.
    static regional_settings from_keys(intl_keys keys);

    // key_origin::profile when a profile file was read (some keys may still
    // come from the locale), locale when there was none, given for from_keys.
    key_origin origin() const { return origin_; }
    // Where the value of key comes from; nullopt when no source has it.
    std::optional<key_origin> origin_of(std::string_view key) const;
    std::optional<std::string> find(std::string_view key) const;
    std::string get_string(std::string_view key, std::string_view fallback) const;
    int get_int(std::string_view key, int fallback) const;

private:
    regional_settings(key_origin origin, intl_keys keys, intl_keys below, key_origin below_origin);
    std::optional<std::size_t> index_of(std::string_view key) const;

    key_origin origin_;
    key_origin below_origin_;
    std::size_t own_keys_;
    intl_keys keys_; // the source's own keys, then those of the one below it
};

} // namespace sys
