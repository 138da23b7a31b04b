#pragma once
// Finding and parsing an ID3v2 tag (versions 2.2, 2.3 and 2.4) from any byte source. The frames
// come out in the 2.3 form the writer uses: v2.2 IDs mapped, unsynchronisation undone, v2.4 frame
// flags and data-length indicators turned into their v2.3 layout. Sizes are checked before
// anything is read, so a damaged tag ends the parse with the frames read so far.

#include "components/audio/Id3v2Skip.h"
#include "id3/TagFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

namespace id3 {

struct Id3v2Header : Id3v2TagHeader {
    int64_t offset = -1; // file offset of the "I"
};

struct Id3v2Frame {
    QString id;         // four characters (v2.2 IDs mapped to their v2.3 equivalent)
    QByteArray body;    // the body as a v2.3 frame carries it
    uint16_t flags = 0; // v2.3 frame flags
    uint8_t sourceVersion = 3;
};

// A header at that offset that can be trusted (`parseId3v2TagHeader`: any version at the very
// start of the file).
bool readId3v2Header(const ByteSource& src, int64_t offset, Id3v2Header& header);

// The search in 4096-byte windows overlapping by 3 bytes, stopping at the first window that holds
// an MPEG sync (FF FB). Returns the 1-based position of the version byte of the first trusted
// header (which `found` then holds), 0 when there is none, -1 for an empty source.
int64_t FindID3v2Header(const ByteSource& src, Id3v2Header& found);

// Everything a parse found: the frames, and what a writer must know so as not to lose any byte
// of the old tag.
struct Id3v2Parse {
    QList<Id3v2Frame> frames;
    // The tag's bytes from where the frames stopped to its end, trailing zero bytes cut: empty
    // when the frames end at padding or at the tag's end.
    QByteArray rest;
    // The frames stopped at a frame that claims more bytes than the tag has left (or whose
    // header is cut by the tag's end).
    bool stoppedAtCutFrame = false;
    // v2.2 frame IDs that have no v2.3 counterpart (their frames are not in `frames`).
    QStringList unmappedV22;
};

// The frames of the tag whose header is given; stops at padding, at a frame ID that is not made
// of letters and digits and at a frame that runs past the tag or the data. A frame of size 0 is
// an empty frame.
Id3v2Parse parseId3v2Tag(const ByteSource& src, const Id3v2Header& header);
QList<Id3v2Frame> ParseID3v2Frames(const ByteSource& src, const Id3v2Header& header);

// The v2.3 ID of a v2.2 ID; the empty text for one without an equivalent.
QString MapV22FrameId(const QString& id);

// The value of a 4-byte big-endian field from its bytes in file order.
inline uint32_t SwapLong(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

} // namespace id3
