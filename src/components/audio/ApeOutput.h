#pragma once

#include "components/audio/AudioEncoder.h"

#include <memory>

// APE output through the project's own encoder, for a level of ApeCompressionLevel (the list
// position 0..4); null with the reason in `error` when it cannot be made.
std::unique_ptr<AudioEncoder> createApeEncoder(int32_t compressionLevel, QString& error);
