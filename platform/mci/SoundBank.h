#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mci {

// Where the sequencer looks for its General MIDI sound bank, in order: the user's
// preference, $DALVO_CLOCK_SOUND_BANK, then the known files (Debian's default-GM.sf2
// alternative first, then the files of the packages that provide one).
class SoundBank {
public:
    static void setPreference(std::string path);
    static void setDefaults(std::optional<std::vector<std::string>> paths);
    // The candidates in order; only names of existing regular files are listed.
    static std::vector<std::string> candidates();
};

} // namespace mci
