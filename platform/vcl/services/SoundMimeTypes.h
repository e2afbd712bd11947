#pragma once
// What the desktop calls the files the players play: the MIME types of the
// multimedia layer's extensions in the desktop's shared MIME database, with
// the other names under which programs still hand those files over
// (audio/x-midi for audio/midi). The desktop entry and the AppStream
// metainfo list the same types, and the players' MPRIS interface names them.
//
// Types that share an extension with these but whose contents the layer does
// not read (Ogg video, FLAC or Speex in Ogg) are not among them.

#include <string>
#include <vector>

namespace vcl {

const std::vector<std::string>& SoundMimeTypes();

} // namespace vcl
