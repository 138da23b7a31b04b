#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Random-access destination of an encoded file. The encoder writes the frames first and the
// header last, and may move the frames once when the frame count was not known in advance.
class ApeSink {
public:
    virtual ~ApeSink() = default;
    [[nodiscard]] virtual bool writeAt(uint64_t offset, const uint8_t* data, size_t size) = 0;
    virtual bool readAt(uint64_t offset, uint8_t* data, size_t size) = 0;
    // Sets the final length (drops anything beyond it).
    [[nodiscard]] virtual bool truncate(uint64_t size) = 0;
    // A read/write scratch file for the encoder, already without a name so that nothing is left
    // behind whatever happens; null with the reason in `error`. This one is in $TMPDIR (else
    // /tmp), which may be held in memory: a sink that knows a disk folder should prefer it.
    virtual std::FILE* openScratch(std::string& error);
};

// An unnamed scratch file in `folder` (empty: the current folder); null with the reason in
// `error`.
std::FILE* openScratchFile(const std::string& folder, std::string& error);
