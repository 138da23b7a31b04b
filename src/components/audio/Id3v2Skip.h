#pragma once
// The ID3v2 tags in front of the audio of a file, and where the audio starts behind them. Every
// reader that looks for the first audio frame (measuring, the format check, the tag writers'
// MPEG check) skips them through this one function, so that all agree on repeated tags, padding
// and footers.

#include <cstdint>
#include <functional>

class QIODevice;

// An ID3v2 tag header: version 2, 3 or 4 and its size as the header declares it.
struct Id3v2TagHeader {
    uint8_t version = 0;
    uint8_t revision = 0;
    uint8_t flags = 0;
    uint32_t size = 0; // bytes after the 10-byte header (without a footer)
    // Only version 4 has a footer; the same bit is undefined in the older versions.
    bool hasFooter() const { return version == 4 && (flags & 0x10); }
    // Header, body and footer as the header declares them.
    int64_t totalSize() const { return 10 + int64_t(size) + (hasFooter() ? 10 : 0); }
};

// The 28-bit number of four syncsafe bytes (seven bits each, the top bit ignored).
inline uint32_t syncsafe32(const uint8_t* p)
{
    return (uint32_t(p[0] & 0x7F) << 21) | (uint32_t(p[1] & 0x7F) << 14) |
           (uint32_t(p[2] & 0x7F) << 7) | uint32_t(p[3] & 0x7F);
}

// The ten bytes of a header that can be trusted: "ID3" and size bytes below 0x80. Three letters
// met by chance in audio must not pass for a tag: away from the start of the file only a known
// version (2 to 4) with a revision below 0xFF and none of its undefined flag bits counts.
bool parseId3v2TagHeader(const uint8_t* bytes, bool atFileStart, Id3v2TagHeader& header);

// Reads up to n bytes at offset into data; gives the count read (short at the end, -1 on error).
using ReadBytesAt = std::function<int64_t(int64_t offset, char* data, int64_t n)>;

struct Id3v2Skip {
    // The first byte after the leading tags and the zero bytes some writers pad them with; 0
    // when the file starts with no tag, the file's size after a truncated tag.
    int64_t audioStart = 0;
    int tags = 0;           // the tags skipped, a truncated one included
    bool truncated = false; // the last tag claims more bytes than the file holds
};

// Skips every ID3v2 tag at the front of a source of `size` bytes: one tag after the other (with
// any zero padding between them), each its declared size and, for version 4, its footer.
Id3v2Skip skipId3v2Tags(const ReadBytesAt& read, int64_t size);
// The same on an open device (left at some other position).
Id3v2Skip skipId3v2Tags(QIODevice& device);
