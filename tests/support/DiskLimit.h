#pragma once
// A disk that fills up: while a DiskLimit lives, no file of this process can grow past the given
// size, and a write that would fails with EFBIG (the signal such a write raises is ignored). It
// holds for every writer alike: our own code, FFmpeg, LAME, libvorbis, worker threads.

#include <QByteArray>
#include <QStringList>

#include <sys/resource.h>

namespace testsupport {

class DiskLimit {
public:
    explicit DiskLimit(qint64 bytes);
    ~DiskLimit();
    DiskLimit(const DiskLimit&) = delete;
    DiskLimit& operator=(const DiskLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// A file's bytes (empty when it cannot be read), and a file made of the given bytes.
QByteArray fileBytes(const QString& path);
bool writeBytes(const QString& path, const QByteArray& bytes);

// The entries of `folder` (hidden ones included), sorted: what a failed write must leave as it was.
QStringList folderEntries(const QString& folder);

} // namespace testsupport
