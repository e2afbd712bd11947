#include "platform/system/RegionalSettings.h"

#include "platform/system/Profile.h"
#include "platform/system/SystemText.h"

#include <utility>

namespace sys {
namespace {

constexpr std::string_view kIntl = "intl";

} // namespace

RegionalSettings::RegionalSettings(Origin origin, IntlKeys keys, IntlKeys below, Origin belowOrigin)
    : origin_(origin), belowOrigin_(belowOrigin), ownKeys_(keys.size()), keys_(std::move(keys)) {
    keys_.insert(keys_.end(), below.begin(), below.end());
    for (auto& entry : keys_) {
        entry.second = DecodeSystemText(entry.second);
    }
}

RegionalSettings RegionalSettings::ForUser() {
    if (ProfileFileExists()) {
        // Read afresh rather than through the cached UserProfile(): this runs once
        // at start-up, and a test that points XDG_CONFIG_HOME elsewhere sees its own file.
        return FromProfile(Profile::FromFile(ProfilePath()), "");
    }
    return FromLocale("");
}

RegionalSettings RegionalSettings::FromProfile(const Profile& profile, const char* localeName) {
    return RegionalSettings(Origin::Profile, profile.keys(kIntl), IntlKeysFromLocale(localeName),
                            Origin::Locale);
}

RegionalSettings RegionalSettings::FromLocale(const char* localeName) {
    return RegionalSettings(Origin::Locale, IntlKeysFromLocale(localeName), {}, Origin::Locale);
}

RegionalSettings RegionalSettings::FromKeys(IntlKeys keys) {
    return RegionalSettings(Origin::Given, std::move(keys), {}, Origin::Given);
}

std::optional<std::size_t> RegionalSettings::indexOf(std::string_view key) const {
    // The first of equal keys counts, as in the profile; the source's own
    // keys come before those of the one below it.
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (EqualsIgnoringAsciiCase(keys_[i].first, key)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::string> RegionalSettings::find(std::string_view key) const {
    const auto i = indexOf(key);
    return i ? std::optional<std::string>(keys_[*i].second) : std::nullopt;
}

std::optional<RegionalSettings::Origin> RegionalSettings::originOf(std::string_view key) const {
    const auto i = indexOf(key);
    if (!i) {
        return std::nullopt;
    }
    return *i < ownKeys_ ? origin_ : belowOrigin_;
}

std::string RegionalSettings::getString(std::string_view key, std::string_view fallback) const {
    auto value = find(key);
    return value ? std::move(*value) : std::string(fallback);
}

int RegionalSettings::getInt(std::string_view key, int fallback) const {
    const auto value = find(key);
    return value ? ParseProfileInt(*value) : fallback;
}

} // namespace sys
