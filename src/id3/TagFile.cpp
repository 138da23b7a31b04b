#include "id3/TagFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace id3 {
namespace {
WriteFaults g_faults;
constexpr int64_t kBlock = 64 * 1024;

bool writeAll(int fd, const char* data, int64_t n, int64_t& written, int& err, int64_t at = -1,
              bool faults = true)
{
    while (n > 0) {
        int64_t chunk = n;
        if (faults && g_faults.failAfterBytes >= 0) {
            if (written >= g_faults.failAfterBytes) {
                err = g_faults.errnoValue;
                return false;
            }
            chunk = std::min(chunk, g_faults.failAfterBytes - written);
        }
        ssize_t r = at < 0 ? ::write(fd, data, size_t(chunk))
                           : ::pwrite(fd, data, size_t(chunk), off_t(at + written));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        data += r;
        n -= r;
        written += r;
    }
    return true;
}
}  // namespace

void setWriteFaults(const WriteFaults& faults)
{
    g_faults = faults;
}

QByteArray ByteSource::readExactly(int64_t pos, int64_t n) const
{
    if (pos < 0 || n < 0 || n > size() - pos)
        return QByteArray();
    QByteArray out(qsizetype(n), Qt::Uninitialized);
    if (readAt(pos, out.data(), n) != n)
        return QByteArray();
    return out;
}

int64_t MemorySource::readAt(int64_t pos, char* buffer, int64_t n) const
{
    if (pos < 0 || n < 0)
        return -1;
    if (pos >= int64_t(m_size))
        return 0;
    int64_t k = std::min<int64_t>(n, int64_t(m_size) - pos);
    std::memcpy(buffer, m_data + pos, size_t(k));
    return k;
}

TagFile::~TagFile()
{
    close();
}

namespace {
int openRegular(const QString& path, int mode, int& fd)
{
    const QByteArray name = QFile::encodeName(path);
    // Looked at before the open too: opening some devices already does something.
    struct stat st;
    if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return TagFile::kNotRegularFile;
    fd = ::open(name.constData(), mode | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = S_ISREG(st.st_mode) ? errno : TagFile::kNotRegularFile;
        ::close(fd);
        fd = -1;
        return err;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return 0;
}
}  // namespace

int TagFile::openRead(const QString& path)
{
    close();
    return openRegular(path, O_RDONLY, m_fd);
}

int TagFile::openReadWrite(const QString& path)
{
    close();
    return openRegular(path, O_RDWR, m_fd);
}

void TagFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

int64_t TagFile::size() const
{
    struct stat st;
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return 0;
    return int64_t(st.st_size);
}

int64_t TagFile::readAt(int64_t pos, char* buffer, int64_t n) const
{
    int64_t done = 0;
    while (done < n) {
        ssize_t r = ::pread(m_fd, buffer + done, size_t(n - done), off_t(pos + done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (r == 0)
            break;
        done += r;
    }
    return done;
}

int replaceFileContent(const QString& path, const TagFile& old, const QList<FilePiece>& pieces)
{
    // The new file must live in the target's own folder: a rename across file systems fails,
    // and a copy left in a temporary folder is one reboot away from being lost.
    QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty())
        return ENOENT;
    QFileInfo info(target);
    QByteArray tmpl = QFile::encodeName(info.absolutePath() + QStringLiteral("/.")
                                        + info.fileName() + QStringLiteral(".XXXXXX"));
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        return errno;
    int err = 0;
    int64_t written = 0;
    struct stat st;
    if (::fstat(old.fd(), &st) == 0) {
        // Only root may give a file away; for anyone else the copy is theirs already, so a
        // failure here changes nothing worth stopping for.
        [[maybe_unused]] int owner = ::fchown(fd, st.st_uid, st.st_gid);
        if (::fchmod(fd, st.st_mode & 07777) != 0)
            err = errno;
    } else {
        err = errno;
    }
    std::vector<char> block;
    for (const FilePiece& piece : pieces) {
        if (err)
            break;
        if (piece.kind == FilePiece::Bytes) {
            writeAll(fd, piece.bytes.constData(), piece.bytes.size(), written, err);
            continue;
        }
        block.resize(size_t(kBlock));
        if (piece.kind == FilePiece::Zeros)
            std::fill(block.begin(), block.end(), 0);
        int64_t left = piece.length;
        int64_t pos = piece.from;
        while (left > 0 && !err) {
            int64_t n = std::min(left, kBlock);
            if (piece.kind == FilePiece::Range) {
                int64_t r = old.readAt(pos, block.data(), n);
                if (r != n) {
                    err = r < 0 ? errno : EIO;
                    break;
                }
                pos += n;
            }
            if (!writeAll(fd, block.data(), n, written, err))
                break;
            left -= n;
        }
    }
    if (!err && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && !err)
        err = errno;
    if (!err && ::rename(tmpl.constData(), QFile::encodeName(target).constData()) != 0)
        err = errno;
    if (err) {
        ::unlink(tmpl.constData());
        return err;
    }
    int dirFd = ::open(QFile::encodeName(info.absolutePath()).constData(),
                       O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return 0;
}

int writeInPlace(TagFile& file, int64_t offset, const QByteArray& bytes)
{
    const int64_t len = file.size();
    const int64_t keep = std::max<int64_t>(0, std::min<int64_t>(bytes.size(), len - offset));
    QByteArray before(qsizetype(keep), Qt::Uninitialized);
    if (keep > 0 && file.readAt(offset, before.data(), keep) != keep)
        return EIO;
    int err = 0;
    int64_t written = 0;
    if (writeAll(file.fd(), bytes.constData(), bytes.size(), written, err, offset))
        return 0;
    // Put back what was there; overwriting bytes that exist needs no new room on the disk.
    int ignored = 0;
    int64_t restored = 0;
    writeAll(file.fd(), before.constData(), keep, restored, ignored, offset, false);
    if (len < offset + int64_t(bytes.size())) {
        [[maybe_unused]] int r = ::ftruncate(file.fd(), off_t(len));
    }
    return err;
}

}  // namespace id3
