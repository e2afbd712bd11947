#pragma once
// The regional settings of section "intl", read once for the run.
//
// Each key comes from the user profile's [intl] section when the profile
// has it, else from the user's LC_TIME (see LocaleIntl.h), else it is
// absent and the caller's default applies. So a profile that writes only
// sTime=. keeps the locale's 12 or 24 hours, leading zero and markers. Values are UTF-8: text that
// is not valid UTF-8 is read as Windows-1252 (DecodeSystemText).
//
// Lookups use the original platform's rules: key names without regard to
// ASCII letter case, integers as GetProfileInt reads them (ParseProfileInt).

#include "platform/system/LocaleIntl.h"

#include <optional>
#include <string>
#include <string_view>

namespace sys {

class Profile;

class RegionalSettings {
public:
    enum class Origin { Profile, Locale, Given };

    // The user's settings: the profile file's keys, then the locale's.
    static RegionalSettings ForUser();
    // The [intl] section of profile, over the keys of the named locale ("" for
    // the user's own).
    static RegionalSettings FromProfile(const Profile& profile, const char* localeName = "");
    // The keys derived from the named locale ("" for the user's own).
    static RegionalSettings FromLocale(const char* localeName = "");
    // Exactly the given keys, for tests and for callers with their own source.
    static RegionalSettings FromKeys(IntlKeys keys);

    // Profile when a profile file was read (some keys may still come from
    // the locale), Locale when there was none, Given for FromKeys.
    Origin origin() const { return origin_; }
    // Where the value of key comes from; nullopt when no source has it.
    std::optional<Origin> originOf(std::string_view key) const;
    std::optional<std::string> find(std::string_view key) const;
    std::string getString(std::string_view key, std::string_view fallback) const;
    int getInt(std::string_view key, int fallback) const;

private:
    RegionalSettings(Origin origin, IntlKeys keys, IntlKeys below, Origin belowOrigin);
    std::optional<std::size_t> indexOf(std::string_view key) const;

    Origin origin_;
    Origin belowOrigin_;
    std::size_t ownKeys_;
    IntlKeys keys_; // the source's own keys, then those of the one below it
};

} // namespace sys
