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

#include <QByteArray>
#include <QString>

namespace platform {

class AtomicFile {
public:
    explicit AtomicFile(const QString& target);
    ~AtomicFile(); // removes the temporary file unless it was committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file (empty); false with the reason in errorString().
    [[nodiscard]] bool open();

    // The file that commit() replaces (a symbolic link is followed: the link stays).
    QString target() const { return m_target; }
    // For writers that open files by name (FFmpeg, stdio): they open this path, write, and close
    // their own handle before commit().
    QString tempPath() const { return m_temp; }
    // A read/write descriptor of the temporary file, for positioned writes; -1 when not open.
    int handle() const { return m_fd; }

    // Appends at the descriptor's position; false with the reason on a short or failed write.
    [[nodiscard]] bool write(const char* data, qint64 size);
    [[nodiscard]] bool write(const QByteArray& data)
    {
        return write(data.constData(), data.size());
    }

    // Flushes the content to the disk now, so a commit made later (on another thread) is quick.
    [[nodiscard]] bool sync();
    // Syncs, gives the temporary file the mode of the file it replaces, renames it over the
    // target and syncs the folder. False with the reason (the old target untouched, nothing left).
    [[nodiscard]] bool commit();
    // commit() without the syncs, for a target that is itself the temporary file of another
    // AtomicFile: that one syncs whatever is under its name before it puts it in place, so
    // syncing here only waits for the disk twice.
    [[nodiscard]] bool commitIntoTemporary();
    // Drops the temporary file; the target stays as it was.
    void abort();

    bool isOpen() const { return m_fd >= 0; }
    QString errorString() const { return m_error; }
    int errorCode() const { return m_errno; } // errno of the first failure, 0 when none

    // Whether `fileName` (a name, not a path) has the temporary files' pattern.
    static bool isTemporaryName(const QString& fileName);

private:
    bool fail(const QString& what, int code);
    bool commitTo(bool durable);
    // A writer may have put a new file under the temporary name (a tag that had to grow goes
    // through a replacement of its own): the descriptor then moves to that file.
    bool followTemporary();
    void removeTemporary();

    QString m_target;
    QString m_temp;
    int m_fd = -1;
    QString m_error;
    int m_errno = 0;
};

// Replaces `path` with `data` in one step. False with the reason in *error (when given); the old
// file is then untouched and no temporary file is left.
[[nodiscard]] bool WriteFileAtomic(const QString& path, const QByteArray& data,
                                   QString* error = nullptr);

} // namespace platform
