#include "platform/vcl/services/SoundMimeTypes.h"

namespace vcl {

const std::vector<std::string>& SoundMimeTypes() {
    static const std::vector<std::string> types = {
        "audio/x-wav",        // .wav
        "audio/wav",          // its other names
        "audio/vnd.wave",     //
        "audio/flac",         // .flac
        "audio/x-flac",       //
        "audio/ogg",          // .ogg, .oga, .opus: Ogg holding Vorbis or Opus
        "audio/x-vorbis+ogg", // .ogg, .oga
        "audio/x-opus+ogg",   // .opus
        "audio/mpeg",         // .mp3
        "audio/mp3",          //
        "audio/x-aiff",       // .aiff, .aif
        "audio/x-aifc",       // .aifc
        "audio/basic",        // .au
        "audio/midi",         // .mid, .midi, .kar
        "audio/x-midi",       //
    };
    return types;
}

} // namespace vcl
