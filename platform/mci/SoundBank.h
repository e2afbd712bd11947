#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mci {

// Where the sequencer looks for its General MIDI sound bank, in order: the program's own
// preference (set_preference()), $DALVO_CLOCK_SOUND_BANK, the profile's [sound] SoundBank=
// key, then the known files (Debian's default-GM.sf2 alternative first, then the files of
// the packages that provide one). The profile is read again at each call, so a bank named
// there is taken at the next MIDI open.
class sound_bank {
public:
    static void set_preference(std::string path);
    static void set_defaults(std::optional<std::vector<std::string>> paths);
    // The candidates in order; only names of existing regular files are listed.
    static std::vector<std::string> candidates();
    // The banks the user named (the environment, then the profile) that are not existing
    // regular files, for the message when no bank is found.
    static std::vector<std::string> missing_named();
    // What to tell a user who has no sound bank, or whose banks do not load: the packages
    // that provide one and the profile key that names one.
    static std::string how_to_get_one();
};

} // namespace mci
