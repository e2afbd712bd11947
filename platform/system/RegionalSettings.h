#pragma once
// The regional settings of section "intl", from one source for the run.
//
// The user profile's [intl] section is the source when the profile file
// exists (even when it cannot be read: the user chose to have one, so its
// absent keys take the program's defaults rather than the locale's). Without
// a profile file the keys are derived from the user's LC_TIME (see
// LocaleIntl.h). A key that the chosen source does not give is absent, and
// the caller's default applies. Values are UTF-8: text that is not valid
// UTF-8 is read as Windows-1252 (DecodeSystemText).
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

    // The user's settings: the profile file when it exists, else the locale.
    static RegionalSettings ForUser();
    // The [intl] section of profile.
    static RegionalSettings FromProfile(const Profile& profile);
    // The keys derived from the named locale ("" for the user's own).
    static RegionalSettings FromLocale(const char* localeName = "");
    // Exactly the given keys, for tests and for callers with their own source.
    static RegionalSettings FromKeys(IntlKeys keys);

    Origin origin() const { return origin_; }
    std::optional<std::string> find(std::string_view key) const;
    std::string getString(std::string_view key, std::string_view fallback) const;
    int getInt(std::string_view key, int fallback) const;

private:
    RegionalSettings(Origin origin, IntlKeys keys);

    Origin origin_;
    IntlKeys keys_;
};

} // namespace sys
