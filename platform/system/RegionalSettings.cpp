#include "platform/system/RegionalSettings.h"

#include "platform/system/Profile.h"
#include "platform/system/SystemText.h"

#include <utility>

namespace sys {
namespace {

constexpr std::string_view kIntl = "intl";

} // namespace

RegionalSettings::RegionalSettings(Origin origin, IntlKeys keys)
    : origin_(origin), keys_(std::move(keys)) {
    for (auto& entry : keys_) {
        entry.second = DecodeSystemText(entry.second);
    }
}

RegionalSettings RegionalSettings::ForUser() {
    if (ProfileFileExists()) {
        // Read afresh rather than through the cached UserProfile(): this runs once
        // at start-up, and a test that points XDG_CONFIG_HOME elsewhere sees its own file.
        return FromProfile(Profile::FromFile(ProfilePath()));
    }
    return FromLocale("");
}

RegionalSettings RegionalSettings::FromProfile(const Profile& profile) {
    return RegionalSettings(Origin::Profile, profile.keys(kIntl));
}

RegionalSettings RegionalSettings::FromLocale(const char* localeName) {
    return RegionalSettings(Origin::Locale, IntlKeysFromLocale(localeName));
}

RegionalSettings RegionalSettings::FromKeys(IntlKeys keys) {
    return RegionalSettings(Origin::Given, std::move(keys));
}

std::optional<std::string> RegionalSettings::find(std::string_view key) const {
    // The first of equal keys counts, as in the profile.
    for (const auto& entry : keys_) {
        if (EqualsIgnoringAsciiCase(entry.first, key)) {
            return entry.second;
        }
    }
    return std::nullopt;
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
