#pragma once
// File access of the tag classes: positioned reads from a file or from memory, and the one way a
// tag write reaches the disk (a new copy in the same folder renamed over the old file; an output
// still being made is rewritten in place).

#include "platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

namespace id3 {

// Something the tag readers can read from at any position.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual int64_t size() const = 0;
    // Reads up to n bytes at pos; returns the count read (short at the end), -1 on an error.
    virtual int64_t readAt(int64_t pos, char* buffer, int64_t n) const = 0;
    // Reads exactly n bytes at pos, or gives an empty array (the end reached or an error).
    QByteArray readExactly(int64_t pos, int64_t n) const;
};

class MemorySource : public ByteSource {
public:
    MemorySource(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    int64_t size() const override { return int64_t(m_size); }
    int64_t readAt(int64_t pos, char* buffer, int64_t n) const override;

private:
    const uint8_t* m_data;
    size_t m_size;
};

// An open file; closed by the destructor.
class TagFile : public ByteSource {
public:
    TagFile() = default;
    ~TagFile() override;
    TagFile(const TagFile&) = delete;
    TagFile& operator=(const TagFile&) = delete;

    // The code of an open's failure for a path that is no regular file (a FIFO, a device, a
    // folder).
    static constexpr int kNotRegularFile = -1;
    // A failure's code is the errno (or kNotRegularFile). Neither creates a missing file: an
    // update of a file that has gone away must not leave an empty one behind. Neither waits: a
    // FIFO named like a song would otherwise block until someone writes to it.
    Result<> openRead(const QString& path);
    Result<> openReadWrite(const QString& path);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    int64_t size() const override;
    int64_t readAt(int64_t pos, char* buffer, int64_t n) const override;

private:
    int m_fd = -1;
};

// One stretch of the new file: bytes of its own, zero bytes, or a range of the old file.
struct FilePiece {
    enum Kind { Bytes, Zeros, Range };
    Kind kind = Bytes;
    QByteArray bytes;
    int64_t from = 0;   // Range: offset in the old file
    int64_t length = 0; // Zeros, Range
    static FilePiece data(const QByteArray& b) { return {Bytes, b, 0, 0}; }
    static FilePiece zeros(int64_t n) { return {Zeros, QByteArray(), 0, n}; }
    static FilePiece range(int64_t from, int64_t n) { return {Range, QByteArray(), from, n}; }
};

// Writes the pieces into a new file beside the old one (whose open descriptor supplies the
// ranges) and puts it in the old file's place through platform::AtomicFile (the old file's mode
// and owner kept; symbolic links are followed, so the link stays and its target changes). A
// failure's code is the errno; after a failure the old file is exactly as it was and no temporary
// file remains. A file under an AtomicFile temporary name (an output still being made), open for
// writing, whose new content ends with the rest of its own bytes, is rewritten in place instead:
// after a failure it is damaged, and its maker discards it.
Result<> replaceFileContent(const QString& path, const TagFile& old,
                            const QList<FilePiece>& pieces);

// Overwrites the bytes at `offset` of a file open for writing (it may run past the end: the file
// grows). A failure's code is the errno; after a failure the file's bytes and length are put back
// as they were.
Result<> writeInPlace(TagFile& file, int64_t offset, const QByteArray& bytes);

} // namespace id3
