#pragma once
// What converted MP3 files get their tags from: our own ID3 classes, an ID3v2.3 tag in front (with
// the source's pictures) and an ID3v1 tag at the end. Installed into the audio engine at start-up.

#include "components/audio/AudioTags.h"

#include <QString>

// The shape of the audio engine's tag writer hook (Mp3TagWriter), a step inside a conversion's
// work like the encoders: false with the failure's text in `error`.
bool WriteId3Tags(const QString& path, const AudioTags& tags, const QList<AudioPicture>& pictures,
                  QString& error);
