#include "id3/MpegAudio.h"

#include "id3/Id3v2Parser.h"

namespace id3 {
namespace {
constexpr int64_t kMaxZeros = 64 * 1024;

// Frame sync, then no reserved version, layer, bit rate or sample rate.
bool isFrameHeader(const uint8_t* h)
{
    return h[0] == 0xFF && (h[1] & 0xE0) == 0xE0 && ((h[1] >> 3) & 3) != 1 &&
           ((h[1] >> 1) & 3) != 0 && (h[2] >> 4) != 15 && ((h[2] >> 2) & 3) != 3;
}
} // namespace

bool isMpegAudio(const ByteSource& src)
{
    const int64_t len = src.size();
    int64_t pos = 0;
    Id3v2Header tag;
    while (readId3v2Header(src, pos, tag) && pos + tag.totalSize() <= len)
        pos += tag.totalSize();
    // Some writers leave zero bytes between the tag and the audio.
    const int64_t limit = std::min(len, pos + kMaxZeros);
    char block[4096];
    while (pos < limit) {
        const int64_t n = src.readAt(pos, block, std::min<int64_t>(sizeof block, limit - pos));
        if (n <= 0)
            return false;
        int64_t z = 0;
        while (z < n && block[z] == '\0')
            ++z;
        pos += z;
        if (z < n)
            break;
    }
    uint8_t h[4];
    return src.readAt(pos, reinterpret_cast<char*>(h), 4) == 4 && isFrameHeader(h);
}

} // namespace id3
