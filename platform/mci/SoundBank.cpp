#include "platform/mci/SoundBank.h"

#include "platform/system/Profile.h"

#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

namespace mci {

namespace {

const char* const builtInDefaults[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",        "/usr/share/sounds/sf3/default-GM.sf3",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",          "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf3/FluidR3Mono_GM.sf3",    "/usr/share/sounds/sf3/MuseScore_General.sf3",
    "/usr/share/sounds/sf2/MuseScore_General.sf2",
};

std::mutex mutex;
std::string preference;
std::optional<std::vector<std::string>> defaultsOverride;

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The banks the user names: the environment first, then the profile.
std::vector<std::string> named() {
    std::vector<std::string> out;
    if (const char* env = std::getenv("DALVO_CLOCK_SOUND_BANK"); env != nullptr && *env != 0) {
        out.emplace_back(env);
    }
    const std::string path = sys::profile_path();
    if (!path.empty()) {
        const sys::profile profile = sys::profile::from_file(path);
        if (const std::string* bank = profile.find("sound", "SoundBank");
            bank != nullptr && !bank->empty()) {
            out.push_back(*bank);
        }
    }
    return out;
}

} // namespace

void SoundBank::setPreference(std::string path) {
    std::lock_guard lock(mutex);
    preference = std::move(path);
}

void SoundBank::setDefaults(std::optional<std::vector<std::string>> paths) {
    std::lock_guard lock(mutex);
    defaultsOverride = std::move(paths);
}

std::vector<std::string> SoundBank::candidates() {
    std::vector<std::string> all;
    {
        std::lock_guard lock(mutex);
        all.push_back(preference);
    }
    for (std::string& bank : named()) {
        all.push_back(std::move(bank));
    }
    {
        std::lock_guard lock(mutex);
        if (defaultsOverride) {
            all.insert(all.end(), defaultsOverride->begin(), defaultsOverride->end());
        } else {
            all.insert(all.end(), std::begin(builtInDefaults), std::end(builtInDefaults));
        }
    }
    std::vector<std::string> existing;
    for (std::string& path : all) {
        if (isRegularFile(path)) {
            existing.push_back(std::move(path));
        }
    }
    return existing;
}

std::vector<std::string> SoundBank::missingNamed() {
    std::vector<std::string> missing;
    for (std::string& bank : named()) {
        if (!isRegularFile(bank)) {
            missing.push_back(std::move(bank));
        }
    }
    return missing;
}

std::string SoundBank::howToGetOne() {
    std::string where = sys::profile_path();
    if (where.empty()) {
        where = "~/.config/dalvo-clock/profile.ini";
    }
    return "install the Debian package timgm6mb-soundfont or fluid-soundfont-gm, or name a "
           "sound bank file (.sf2 or .sf3) as SoundBank= in the [sound] section of " +
           where;
}

} // namespace mci
