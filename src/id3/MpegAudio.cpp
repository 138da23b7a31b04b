#include "id3/MpegAudio.h"

#include "components/audio/Id3v2Skip.h"
#include "components/audio/Mp3Length.h"

#include <QByteArray>

namespace id3 {
namespace {
// How far past the tags a decoder looks for the first frame.
constexpr int64_t kSearch = 64 * 1024;
// What is read first: enough for the frame that usually follows the tags at once.
constexpr int64_t kFirstRead = 4096;
// Frames in a row that make a frame sync found in junk believable.
constexpr int kFramesInARow = 3;

// Frame sync, then no reserved version, layer, bit rate or sample rate.
bool isFrameHeader(const uint8_t* h)
{
    return h[0] == 0xFF && (h[1] & 0xE0) == 0xE0 && ((h[1] >> 3) & 3) != 1 &&
           ((h[1] >> 1) & 3) != 0 && (h[2] >> 4) != 15 && ((h[2] >> 2) & 3) != 3;
}

// Whether frames of one stream follow each other from `pos` on: kFramesInARow of them, or two
// when the audio ends with them (the second may be cut by the end).
bool framesFollow(const ByteSource& src, int64_t pos, int64_t audioEnd)
{
    MpegFrameHeader first;
    for (int n = 0; n < kFramesInARow; ++n) {
        if (n > 1 && pos >= audioEnd)
            return true;
        uint8_t h[4];
        MpegFrameHeader frame;
        if (src.readAt(pos, reinterpret_cast<char*>(h), 4) != 4 || !parseMpegFrameHeader(h, frame))
            return false;
        if (n == 0)
            first = frame;
        else if (frame.version != first.version || frame.layer != first.layer ||
                 frame.sampleRate != first.sampleRate)
            return false;
        pos += frame.length;
    }
    return true;
}
} // namespace

bool isMpegAudio(const ByteSource& src)
{
    const int64_t len = src.size();
    const auto read = [&src](int64_t offset, char* data, int64_t n) {
        return src.readAt(offset, data, n);
    };
    const int64_t pos = skipId3v2Tags(read, len).audioStart;
    const int64_t limit = std::min(len, pos + kSearch);
    // Most files have their first frame right after the tags: a small read tells, and only the
    // others are searched further.
    QByteArray block(int(std::min<int64_t>(limit - pos, kFirstRead)), '\0');
    if (block.isEmpty() || src.readAt(pos, block.data(), block.size()) != block.size())
        return false;
    const auto* b = reinterpret_cast<const uint8_t*>(block.constData());
    // A frame right after the tags (and any zero bytes some writers leave there) is where a
    // decoder expects it.
    qsizetype z = 0;
    while (z < block.size() && b[z] == 0)
        ++z;
    if (z + 4 <= block.size() && isFrameHeader(b + z))
        return true;
    if (block.size() < limit - pos) {
        const qsizetype head = block.size();
        block.resize(int(limit - pos));
        const qsizetype rest = block.size() - head;
        if (src.readAt(pos + head, block.data() + head, rest) != rest)
            return false;
        b = reinterpret_cast<const uint8_t*>(block.constData());
        while (z < block.size() && b[z] == 0)
            ++z;
        if (z + 4 <= block.size() && isFrameHeader(b + z))
            return true;
    }
    // Further on, a frame sync may be chance: a decoder takes it when more frames follow it.
    int64_t audioEnd = len;
    char v1[3];
    if (len >= 128 && src.readAt(len - 128, v1, 3) == 3 && QByteArray(v1, 3) == "TAG")
        audioEnd = len - 128;
    for (qsizetype i = z; i + 4 <= block.size(); ++i) {
        if (b[i] == 0xFF && (b[i + 1] & 0xE0) == 0xE0 && framesFollow(src, pos + i, audioEnd))
            return true;
    }
    return false;
}

} // namespace id3
