#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr char kPrefix[] = ".kvtmp";
constexpr int kPrefixLength = sizeof kPrefix - 1;
constexpr int kRandomLength = 6;
constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr time_t kStaleAfter = 60 * 60;

bool isTemporaryName(const char* name)
{
    if (std::strncmp(name, kPrefix, kPrefixLength) != 0 ||
        std::strlen(name) != size_t(kPrefixLength + kRandomLength))
        return false;
    for (const char* p = name + kPrefixLength; *p; ++p) {
        if (!std::strchr(kAlphabet, *p))
            return false;
    }
    return true;
}

// Temporaries of a process that died: old, and no longer locked by anyone.
void removeStaleTemporaries(const QByteArray& folder)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryName(entry->d_name))
            continue;
        struct stat st {};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || now - st.st_mtime < kStaleAfter)
            continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && opened.st_ino == st.st_ino &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

QString describe(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

AtomicFile::AtomicFile(const QString& target)
{
    const QFileInfo info(target);
    // A link to the file stays a link: the file it leads to is what gets replaced.
    m_target =
        info.isSymLink() && info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
}

AtomicFile::~AtomicFile()
{
    abort();
}

Failure AtomicFile::fail(const QString& what, int code)
{
    if (m_failure.code == 0)
        m_failure = Failure{code, what + QStringLiteral(": ") + describe(code),
                            FailureSource("AtomicFile")};
    return m_failure;
}

bool AtomicFile::isTemporaryName(const QString& fileName)
{
    return platform::isTemporaryName(QFile::encodeName(fileName).constData());
}

Result<> AtomicFile::open()
{
    abort();
    m_failure = Failure();
    m_appended = m_writebackFrom = 0;
    const QString folder = QFileInfo(m_target).absolutePath();
    const QByteArray encodedFolder = QFile::encodeName(folder);
    removeStaleTemporaries(encodedFolder);
    QRandomGenerator* random = QRandomGenerator::global();
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = encodedFolder + '/' + kPrefix;
        for (int i = 0; i < kRandomLength; ++i)
            name += kAlphabet[random->bounded(int(sizeof kAlphabet - 1))];
        // 0666 less the umask, as any new file gets; a replaced file's own mode comes at commit.
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fail(QStringLiteral("Cannot create a file in %1").arg(folder), errno);
        }
        // Held until the rename: a locked temporary is never taken for a dead process's.
        ::flock(fd, LOCK_EX | LOCK_NB);
        m_fd = fd;
        m_temp = QFile::decodeName(name);
        return {};
    }
    return fail(QStringLiteral("Cannot create a file in %1").arg(folder), EEXIST);
}

Result<> AtomicFile::write(const char* data, qint64 size)
{
    if (m_fd < 0)
        return fail(QStringLiteral("Cannot write %1").arg(m_target), EBADF);
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(QStringLiteral("Cannot write %1").arg(m_target), n == 0 ? ENOSPC : errno);
        data += n;
        size -= n;
        m_appended += n;
    }
    // A large file (a disc image) is handed to the disk as it grows, so the sync of the commit
    // waits for its last megabytes only, not for all of it at once.
    constexpr qint64 kWritebackStep = qint64(8) << 20;
    if (m_appended - m_writebackFrom >= kWritebackStep) {
        ::sync_file_range(m_fd, m_writebackFrom, m_appended - m_writebackFrom,
                          SYNC_FILE_RANGE_WRITE);
        m_writebackFrom = m_appended;
    }
    return {};
}

Result<> AtomicFile::followTemporary()
{
    const QByteArray temp = QFile::encodeName(m_temp);
    struct stat byName {};
    struct stat byHandle {};
    if (::stat(temp.constData(), &byName) != 0)
        return fail(QStringLiteral("Cannot write %1").arg(m_target), errno);
    if (::fstat(m_fd, &byHandle) == 0 && byName.st_dev == byHandle.st_dev &&
        byName.st_ino == byHandle.st_ino)
        return {};
    const int fd = ::open(temp.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return fail(QStringLiteral("Cannot write %1").arg(m_target), errno);
    ::flock(fd, LOCK_EX | LOCK_NB);
    ::close(m_fd);
    m_fd = fd;
    return {};
}

Result<> AtomicFile::sync()
{
    if (m_fd < 0)
        return fail(QStringLiteral("Cannot write %1").arg(m_target), EBADF);
    if (Result<> followed = followTemporary(); !followed)
        return followed;
    if (::fsync(m_fd) != 0)
        return fail(QStringLiteral("Cannot write %1").arg(m_target), errno);
    return {};
}

Result<> AtomicFile::commit()
{
    return commitTo(true);
}

Result<> AtomicFile::commitIntoTemporary()
{
    return commitTo(false);
}

Result<> AtomicFile::commitTo(bool durable)
{
    if (m_fd < 0 || m_failure.code != 0) {
        abort();
        return fail(QStringLiteral("Cannot write %1").arg(m_target), EBADF);
    }
    if (Result<> followed = followTemporary(); !followed) {
        abort();
        return followed;
    }
    const QByteArray target = QFile::encodeName(m_target);
    struct stat old {};
    if (::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode)) {
        // Only root may give a file away; for anyone else the new file is theirs already, so a
        // failure there changes nothing worth stopping for.
        [[maybe_unused]] const int owner = ::fchown(m_fd, old.st_uid, old.st_gid);
        if (::fchmod(m_fd, old.st_mode & 07777) != 0) {
            const Failure failed = fail(QStringLiteral("Cannot replace %1").arg(m_target), errno);
            abort();
            return failed;
        }
    }
    // The descriptor already follows the temporary file (above): sync() would look again.
    if (durable && ::fsync(m_fd) != 0) {
        const Failure failed = fail(QStringLiteral("Cannot write %1").arg(m_target), errno);
        abort();
        return failed;
    }
    if (::rename(QFile::encodeName(m_temp).constData(), target.constData()) != 0) {
        const Failure failed = fail(QStringLiteral("Cannot replace %1").arg(m_target), errno);
        abort();
        return failed;
    }
    m_temp.clear();
    ::close(m_fd);
    m_fd = -1;
    if (!durable)
        return {};
    // The rename itself reaches the disk only with the folder. Some file systems cannot sync a
    // folder; the new content is in place by now, so that is not reported as a failure.
    const int dirFd = ::open(QFile::encodeName(QFileInfo(m_target).absolutePath()).constData(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

void AtomicFile::abort()
{
    removeTemporary();
}

void AtomicFile::removeTemporary()
{
    if (!m_temp.isEmpty()) {
        ::unlink(QFile::encodeName(m_temp).constData());
        m_temp.clear();
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

Result<> WriteFileAtomic(const QString& path, const QByteArray& data)
{
    AtomicFile file(path);
    if (Result<> opened = file.open(); !opened)
        return opened;
    if (Result<> written = file.write(data); !written)
        return written; // the temporary file goes with `file`
    return file.commit();
}

} // namespace platform
