#pragma once

#include <cstdint>

class QIODevice;

// Length of a chained Ogg file (logical streams one after the other, as players and stream
// recorders write them): the sum of its streams, read from the page headers. Demuxers give the
// last stream's length only. False when the file is not chained or a stream's codec is unknown.
// The file is one already open (left at some other position).
bool measureChainedOgg(QIODevice& file, int64_t& lengthMs);
