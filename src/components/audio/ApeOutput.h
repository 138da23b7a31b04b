#pragma once

#include "components/audio/AudioEncoder.h"

#include <memory>

// The seam for APE output. The project's own APE encoder plugs in here: this factory returns an
// encoder for the level (ApeCompressionLevel), or null with the reason in `error` while none is
// built in.
std::unique_ptr<AudioEncoder> createApeEncoder(int32_t compressionLevel, QString& error);
