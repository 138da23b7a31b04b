#pragma once

#include <cstddef>
#include <cstdint>

// Random-access destination of an encoded file. The encoder writes the frames first and the
// header last, and may move the frames once when the frame count was not known in advance.
class ApeSink {
public:
    virtual ~ApeSink() = default;
    virtual bool writeAt(uint64_t offset, const uint8_t* data, size_t size) = 0;
    virtual bool readAt(uint64_t offset, uint8_t* data, size_t size) = 0;
    // Sets the final length (drops anything beyond it).
    virtual bool truncate(uint64_t size) = 0;
};
