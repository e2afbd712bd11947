#include "platform/mci/SoundBank.h"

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
        if (const char* env = std::getenv("DALVO_CLOCK_SOUND_BANK")) {
            all.emplace_back(env);
        }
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

} // namespace mci
