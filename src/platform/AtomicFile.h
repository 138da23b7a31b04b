#pragma once
// The one way this program replaces a file: the new content goes to a temporary file in the
// target's folder (so the rename cannot cross file systems), which is synced and renamed over the
// target only when every byte is there; the folder is synced after the rename. Any failure, or an
// abort, removes the temporary file and leaves the old target exactly as it was.
//
// Temporary names are short (".kvtmp" and six random characters) whatever the target's name, so a
// target whose name uses the whole 255 bytes a name may have can still be replaced. While it is in
// use the temporary file is locked; temporaries of that pattern that are older than an hour and
// not locked were left by a process that died, and go when the next one is made in that folder.

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

namespace platform {

class AtomicFile {
public:
    explicit AtomicFile(const QString& target);
    ~AtomicFile(); // removes the temporary file unless it was committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file (empty). A failure of any call here is the first one the file
    // met: its code is the system's errno, its text names the file and the reason.
    [[nodiscard]] Result<> open();

    // The file that commit() replaces (a symbolic link is followed: the link stays).
    QString target() const { return m_target; }
    // For writers that open files by name (FFmpeg, stdio): they open this path, write, and close
    // their own handle before commit().
    QString tempPath() const { return m_temp; }
    // A read/write descriptor of the temporary file, for positioned writes; -1 when not open.
    int handle() const { return m_fd; }

    // Appends at the descriptor's position; a failure on a short or failed write.
    [[nodiscard]] Result<> write(const char* data, qint64 size);
    [[nodiscard]] Result<> write(const QByteArray& data)
    {
        return write(data.constData(), data.size());
    }

    // Flushes the content to the disk now, so a commit made later (on another thread) is quick.
    [[nodiscard]] Result<> sync();
    // Syncs, gives the temporary file the mode of the file it replaces, renames it over the
    // target and syncs the folder. On a failure the old target is untouched and nothing is left;
    // after a failed write or sync the commit fails with that first failure.
    [[nodiscard]] Result<> commit();
    // commit() without the syncs, for a target that is itself the temporary file of another
    // AtomicFile: that one syncs whatever is under its name before it puts it in place, so
    // syncing here only waits for the disk twice.
    [[nodiscard]] Result<> commitIntoTemporary();
    // Drops the temporary file; the target stays as it was.
    void abort();

    bool isOpen() const { return m_fd >= 0; }

    // Whether `fileName` (a name, not a path) has the temporary files' pattern.
    static bool isTemporaryName(const QString& fileName);

private:
    // Notes the failure unless one came before; returns the first.
    Failure fail(const QString& what, int code);
    Result<> commitTo(bool durable);
    // A writer may have put a new file under the temporary name (a tag that had to grow goes
    // through a replacement of its own): the descriptor then moves to that file.
    Result<> followTemporary();
    void removeTemporary();

    QString m_target;
    QString m_temp;
    int m_fd = -1;
    Failure m_failure; // the first failure; code 0 while there was none
    // Bytes appended, and how far the disk has been asked to write them.
    qint64 m_appended = 0;
    qint64 m_writebackFrom = 0;
};

// Replaces `path` with `data` in one step. On a failure the old file is untouched and no
// temporary file is left.
[[nodiscard]] Result<> WriteFileAtomic(const QString& path, const QByteArray& data);

} // namespace platform
