/*
 * Joins the keys of a main source and of an optional one below it into a single list, and answers
 * look-ups by scanning it from the front. The public factories differ in what they hand to the
 * private constructor, which appends the second list and decodes the values. The other look-ups
 * rest on index_of, so they agree on which entry wins.
 */
#include "platform/system/RegionalSettings.h"

#include "platform/system/Profile.h"
#include "platform/system/SystemText.h"

#include <utility>

namespace sys {
namespace {

constexpr std::string_view kIntl = "intl";

} // namespace

// own_keys_ must take keys.size() before keys is moved from; this holds because the class declares
// own_keys_ ahead of keys_.
regional_settings::regional_settings(key_origin origin, intl_keys keys, intl_keys below,
                                     key_origin below_origin)
    : origin_(origin), below_origin_(below_origin), own_keys_(keys.size()), keys_(std::move(keys)) {
    keys_.insert(keys_.end(), below.begin(), below.end());
    // Only the values are decoded; key names keep their bytes and are compared as they are.
    for (auto& entry : keys_)
        entry.second = decode_system_text(entry.second);
}

regional_settings regional_settings::for_user() {
    if (profile_file_exists())
        return from_profile(profile::from_file(profile_path()), "");
    return from_locale("");
}

regional_settings regional_settings::from_profile(const profile& source, const char* locale_name) {
    return regional_settings(key_origin::profile, source.keys(kIntl),
                             intl_keys_from_locale(locale_name), key_origin::locale);
}

regional_settings regional_settings::from_locale(const char* locale_name) {
    return regional_settings(key_origin::locale, intl_keys_from_locale(locale_name), {},
                             key_origin::locale);
}

regional_settings regional_settings::from_keys(intl_keys keys) {
    return regional_settings(key_origin::given, std::move(keys), {}, key_origin::given);
}

std::optional<std::size_t> regional_settings::index_of(std::string_view key) const {
    // The first of equal keys counts, as in the profile; the source's own
    // keys come before those of the one below it.
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (equals_ignoring_ascii_case(keys_[i].first, key))
            return i;
    return std::nullopt;
}

std::optional<std::string> regional_settings::find(std::string_view key) const {
    const auto i = index_of(key);
    return i ? std::optional<std::string>(keys_[*i].second) : std::nullopt;
}

std::optional<regional_settings::key_origin>
regional_settings::origin_of(std::string_view key) const {
    const auto i = index_of(key);
    if (!i)
        return std::nullopt;
    // With two keys of its own and three below, index 1 gives origin_ and index 2 gives
    // below_origin_.
    return *i < own_keys_ ? origin_ : below_origin_;
}

std::string regional_settings::get_string(std::string_view key, std::string_view fallback) const {
    auto value = find(key);
    return value ? std::move(*value) : std::string(fallback);
}

int regional_settings::get_int(std::string_view key, int fallback) const {
    const auto value = find(key);
    // The fallback stands in for an absent key only; a value that is present but empty still goes
    // to parse_profile_int.
    return value ? parse_profile_int(*value) : fallback;
}

} // namespace sys
