#pragma once
// What the lists read an MP3 file's tags with: our own ID3 classes, giving the values the tag
// editor shows in its first view ("ID3 v1+v2"). Installed into the audio engine at start-up.

#include "components/audio/AudioTags.h"

#include <QString>

class cMP3ID3v2;

// The shape of the audio engine's tag reader hook (Mp3TagReader): the ID3v1 values, each replaced
// by the ID3v2 value where that tag has one; false when the file cannot be read.
bool ReadId3Tags(const QString& path, AudioTags& tags);

// An ID3v2 tag's genre as the editor shows it: its own words where it has them (a name of its
// own, or a refinement of a number), else the table's name of its number.
QString Id3v2GenreText(const cMP3ID3v2& tag);
