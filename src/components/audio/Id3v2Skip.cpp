/*
 * Finds where the audio begins in a file that starts with one or more ID3v2 tags, reading through
 * a positional callback so that a QIODevice or any other byte source can serve. Tags are followed
 * one after another, with the zero padding between them skipped. The result counts the tags and
 * marks a tag that runs past the end of the file.
 */
#include "components/audio/Id3v2Skip.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace {

// The first non-zero byte from `pos` on, reading a block at a time; `size` when there is none.
int64_t skipZeros(const ReadBytesAt& read, int64_t pos, int64_t size)
{
    // A failed or empty read ends the search at the position reached so far.
    char block[4096];
    while (pos < size) {
        const int64_t got = read(pos, block, std::min<int64_t>(sizeof block, size - pos));
        if (got <= 0)
            return pos;
        for (int64_t i = 0; i < got; ++i) {
            if (block[i] != 0)
                return pos + i;
        }
        pos += got;
    }
    return pos;
}

} // namespace

// The size bytes must have their top bit clear, as a syncsafe size requires. Tags after the first
// are checked more strictly: the version must be 2 to 4, the revision must not be 0xFF, and no
// undefined flag bit may be set. Example: for version 3 the mask 0x1F leaves only the top three
// flag bits allowed.
bool parseId3v2TagHeader(const uint8_t* h, bool atFileStart, Id3v2TagHeader& header)
{
    if (std::memcmp(h, "ID3", 3) != 0)
        return false;
    for (int i = 6; i < 10; ++i) {
        if (h[i] & 0x80)
            return false;
    }
    const uint8_t v = h[3];
    if (!atFileStart) {
        if (v < 2 || v > 4 || h[4] == 0xFF)
            return false;
        const uint8_t undefined = v == 2 ? 0x3F : v == 3 ? 0x1F : 0x0F;
        if (h[5] & undefined)
            return false;
    }
    header.version = v;
    header.revision = h[4];
    header.flags = h[5];
    header.size = syncsafe32(h + 6);
    return true;
}

Id3v2Skip skipId3v2Tags(const ReadBytesAt& read, int64_t size)
{
    Id3v2Skip skip;
    int64_t pos = 0;
    for (;;) {
        uint8_t h[10];
        Id3v2TagHeader header;
        if (pos + 10 > size || read(pos, reinterpret_cast<char*>(h), 10) != 10 ||
            !parseId3v2TagHeader(h, pos == 0, header))
            break;
        ++skip.tags;
        // A tag longer than what remains of the file places the audio start at the file's end.
        if (header.totalSize() > size - pos) {
            skip.truncated = true;
            pos = size;
            break;
        }
        pos = skipZeros(read, pos + header.totalSize(), size);
    }
    skip.audioStart = pos;
    return skip;
}

// A failed seek returns -1, which ends both skipZeros and the tag loop.
Id3v2Skip skipId3v2Tags(QIODevice& device)
{
    return skipId3v2Tags(
        [&device](int64_t offset, char* data, int64_t n) -> int64_t {
            if (!device.seek(offset))
                return -1;
            return device.read(data, n);
        },
        device.size());
}
