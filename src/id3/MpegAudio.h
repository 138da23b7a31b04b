#pragma once
// Whether a file holds MPEG audio: the tag writers refuse anything else, so that a WAV or a text
// file named .mp3 never gets a tag written into it.

#include "id3/TagFile.h"

namespace id3 {

// True when an MPEG audio frame header starts right after the ID3v2 tags at the front (and any
// zero bytes after them), or, past junk, when several frames in a row start within the first
// 64 KB after the tags, as a decoder finds them.
bool isMpegAudio(const ByteSource& src);

} // namespace id3
