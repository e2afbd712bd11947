#include "platform/mci/DeviceTable.h"

#include <algorithm>

namespace mci {

namespace {

struct Entry {
    const char* extension;
    DeviceType type;
};

// libsndfile 1.2 reads these; MIDI files go to the sequencer.
const Entry table[] = {
    {"wav", DeviceType::WaveAudio},  {"wave", DeviceType::WaveAudio},
    {"flac", DeviceType::WaveAudio}, {"ogg", DeviceType::WaveAudio},
    {"oga", DeviceType::WaveAudio},  {"opus", DeviceType::WaveAudio},
    {"mp3", DeviceType::WaveAudio},  {"aiff", DeviceType::WaveAudio},
    {"aif", DeviceType::WaveAudio},  {"aifc", DeviceType::WaveAudio},
    {"au", DeviceType::WaveAudio},   {"caf", DeviceType::WaveAudio},
    {"w64", DeviceType::WaveAudio},  {"mid", DeviceType::Sequencer},
    {"midi", DeviceType::Sequencer}, {"rmi", DeviceType::Sequencer},
    {"kar", DeviceType::Sequencer},
};

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::optional<DeviceType> DeviceTable::lookup(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return std::nullopt;
    }
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(), lower);
    for (const Entry& e : table) {
        if (extension == e.extension) {
            return e.type;
        }
    }
    return std::nullopt;
}

std::string DeviceTable::supportedExtensions() {
    std::string list;
    for (const Entry& e : table) {
        if (!list.empty()) {
            list += ", ";
        }
        list += '.';
        list += e.extension;
    }
    return list;
}

std::vector<std::string> DeviceTable::extensions() {
    std::vector<std::string> list;
    for (const Entry& e : table) {
        list.emplace_back(e.extension);
    }
    return list;
}

} // namespace mci
