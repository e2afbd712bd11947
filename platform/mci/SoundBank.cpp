/*
 * Builds the ordered list of sound bank files a synthesizer may load, and the wording for the user
 * when there is none. The preference comes first, then the banks named by environment and profile,
 * then the defaults; whatever is not an existing regular file drops out. Preference and
 * replacement defaults are shared under one mutex, while environment and profile are read afresh
 * on each call.
 */
#include "platform/mci/SoundBank.h"

#include "platform/system/Profile.h"

#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

namespace mci {

namespace {

const char* const built_in_defaults[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",        "/usr/share/sounds/sf3/default-GM.sf3",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",          "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf3/FluidR3Mono_GM.sf3",    "/usr/share/sounds/sf3/MuseScore_General.sf3",
    "/usr/share/sounds/sf2/MuseScore_General.sf2",
};

std::mutex mutex;
std::string preference;
// Without a value the built-in list applies; an empty vector counts as a value and leaves no
// defaults at all.
std::optional<std::vector<std::string>> defaults_override;

// stat follows symbolic links, so a link to a bank passes, while a directory or a dangling link
// does not.
bool is_regular_file(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The banks the user names: the environment first, then the profile.
std::vector<std::string> named() {
    std::vector<std::string> out;
    if (const char* env = std::getenv("DALVO_CLOCK_SOUND_BANK"); env != nullptr && *env != 0)
        out.emplace_back(env);
    const std::string path = sys::profile_path();
    if (!path.empty()) {
        const sys::profile profile = sys::profile::from_file(path);
        if (const std::string* bank = profile.find("sound", "SoundBank");
            bank != nullptr && !bank->empty())
            out.push_back(*bank);
    }
    return out;
}

} // namespace

void sound_bank::set_preference(std::string path) {
    std::lock_guard lock(mutex);
    preference = std::move(path);
}

void sound_bank::set_defaults(std::optional<std::vector<std::string>> paths) {
    std::lock_guard lock(mutex);
    defaults_override = std::move(paths);
}

std::vector<std::string> sound_bank::candidates() {
    std::vector<std::string> all;
    {
        std::lock_guard lock(mutex);
        all.push_back(preference);
    }
    // Runs between the two locked blocks because named() reads the profile from disk, which would
    // otherwise hold up the setters.
    for (std::string& bank : named())
        all.push_back(std::move(bank));
    {
        std::lock_guard lock(mutex);
        if (defaults_override)
            all.insert(all.end(), defaults_override->begin(), defaults_override->end());
        else
            all.insert(all.end(), std::begin(built_in_defaults), std::end(built_in_defaults));
    }
    std::vector<std::string> existing;
    // Order matters to the caller: a kept synthesizer is matched against the first entry only, and
    // later entries are tried when earlier ones fail to load.
    for (std::string& path : all)
        if (is_regular_file(path))
            existing.push_back(std::move(path));
    return existing;
}

// Covers environment and profile only; a preference that does not exist is not reported here.
std::vector<std::string> sound_bank::missing_named() {
    std::vector<std::string> missing;
    for (std::string& bank : named())
        if (!is_regular_file(bank))
            missing.push_back(std::move(bank));
    return missing;
}

std::string sound_bank::how_to_get_one() {
    std::string where = sys::profile_path();
    if (where.empty())
        where = "~/.config/dalvo-clock/profile.ini";
    return "install the Debian package timgm6mb-soundfont or fluid-soundfont-gm, or name a "
           "sound bank file (.sf2 or .sf3) as SoundBank= in the [sound] section of " +
           where;
}

} // namespace mci
