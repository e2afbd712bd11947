/*
 * Decides from a file's extension which kind of device plays it, and lists the known extensions
 * for display or for filters. The functions all read the one table, so a new format needs only a
 * new row.
 */
#include "platform/mci/DeviceTable.h"

#include <algorithm>

namespace mci {

namespace {

struct entry {
    // Lower case and without the dot, because lookup lowers the path's extension before comparing.
    const char* extension;
    device_type type;
};

// libsndfile 1.2 reads these; MIDI files go to the sequencer.
const entry table[] = {
    {"wav", device_type::wave_audio},  {"wave", device_type::wave_audio},
    {"flac", device_type::wave_audio}, {"ogg", device_type::wave_audio},
    {"oga", device_type::wave_audio},  {"opus", device_type::wave_audio},
    {"mp3", device_type::wave_audio},  {"aiff", device_type::wave_audio},
    {"aif", device_type::wave_audio},  {"aifc", device_type::wave_audio},
    {"au", device_type::wave_audio},   {"caf", device_type::wave_audio},
    {"w64", device_type::wave_audio},  {"mid", device_type::sequencer},
    {"midi", device_type::sequencer},  {"rmi", device_type::sequencer},
    {"kar", device_type::sequencer},
};

// Changes ASCII letters only, whatever the locale.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

// "Song.MID" yields "mid" and so the sequencer. In "/a.b/song" the last dot comes before the last
// slash and belongs to a folder, so there is no result; a name ending in a dot matches no row.
std::optional<device_type> device_table::lookup(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::nullopt;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(), lower);
    for (const entry& e : table)
        if (extension == e.extension)
            return e.type;
    return std::nullopt;
}

// Puts the dots back and keeps the table's order: ".wav, .wave, .flac" and so on.
std::string device_table::supported_extensions() {
    std::string list;
    for (const entry& e : table) {
        if (!list.empty())
            list += ", ";
        list += '.';
        list += e.extension;
    }
    return list;
}

std::vector<std::string> device_table::extensions() {
    std::vector<std::string> list;
    for (const entry& e : table)
        list.emplace_back(e.extension);
    return list;
}

} // namespace mci
