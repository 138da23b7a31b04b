#include "id3/TagFile.h"

#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace id3 {
namespace {
constexpr int64_t kBlock = 64 * 1024;

// Writes all n bytes at `at`; returns 0 or the errno of the failure.
int writeAllAt(int fd, int64_t at, const char* data, int64_t n)
{
    while (n > 0) {
        const ssize_t r = ::pwrite(fd, data, size_t(n), off_t(at));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += r;
        n -= r;
        at += r;
    }
    return 0;
}
} // namespace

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
// Success for 0, else the failure of that errno (or kNotRegularFile).
Result<> systemResult(int err)
{
    if (err == 0)
        return {};
    if (err == TagFile::kNotRegularFile)
        return Failure{err, QStringLiteral("Not a regular file"), FailureSource("TagFile")};
    return SystemFailure(err, FailureSource("TagFile"));
}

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
} // namespace

Result<> TagFile::openRead(const QString& path)
{
    close();
    return systemResult(openRegular(path, O_RDONLY, m_fd));
}

Result<> TagFile::openReadWrite(const QString& path)
{
    close();
    return systemResult(openRegular(path, O_RDWR, m_fd));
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

namespace {

// Moves n bytes of an open file from `from` to `to`, block by block, from the end when the bytes
// move towards the end, so that no byte is overwritten before it has been read.
int moveWithin(const TagFile& file, int64_t from, int64_t to, int64_t n, std::vector<char>& block)
{
    if (from == to)
        return 0;
    block.resize(size_t(kBlock));
    for (int64_t done = 0; done < n;) {
        const int64_t k = std::min(kBlock, n - done);
        const int64_t at = to > from ? n - done - k : done;
        const int64_t r = file.readAt(from + at, block.data(), k);
        if (r != k)
            return r < 0 ? errno : EIO;
        if (int err = writeAllAt(file.fd(), to + at, block.data(), k))
            return err;
        done += k;
    }
    return 0;
}

// The new content written into the open file itself, where it is pieces of its own followed by
// the rest of the file from some offset to its end (a tag put before the audio). Nothing when the
// pieces are of another shape or the file is not open for writing: the caller copies then.
std::optional<int> rewriteInPlace(const TagFile& file, const QList<FilePiece>& pieces)
{
    if (pieces.isEmpty() || (::fcntl(file.fd(), F_GETFL) & O_ACCMODE) != O_RDWR)
        return std::nullopt;
    const FilePiece& rest = pieces.last();
    const int64_t size = file.size();
    if (rest.kind != FilePiece::Range || rest.from < 0 || rest.length < 0 ||
        rest.from + rest.length != size)
        return std::nullopt;
    int64_t head = 0;
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        if (pieces[i].kind == FilePiece::Range)
            return std::nullopt;
        head += pieces[i].kind == FilePiece::Bytes ? pieces[i].bytes.size() : pieces[i].length;
    }
    std::vector<char> block;
    if (int err = moveWithin(file, rest.from, head, rest.length, block))
        return err;
    if (head + rest.length < size && ::ftruncate(file.fd(), off_t(head + rest.length)) != 0)
        return errno;
    int64_t at = 0;
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        const FilePiece& piece = pieces[i];
        if (piece.kind == FilePiece::Bytes) {
            if (int err = writeAllAt(file.fd(), at, piece.bytes.constData(), piece.bytes.size()))
                return err;
            at += piece.bytes.size();
            continue;
        }
        block.assign(size_t(std::min(piece.length, kBlock)), 0);
        for (int64_t left = piece.length; left > 0;) {
            const int64_t n = std::min<int64_t>(left, int64_t(block.size()));
            if (int err = writeAllAt(file.fd(), at, block.data(), n))
                return err;
            at += n;
            left -= n;
        }
    }
    return 0;
}

} // namespace

Result<> replaceFileContent(const QString& path, const TagFile& old, const QList<FilePiece>& pieces)
{
    if (!QFileInfo::exists(path))
        return systemResult(ENOENT);
    // A file still under a temporary name is an output being made: no one else sees it, its
    // maker throws it away after a failure and syncs it before it is put in place. Its new
    // content goes into the file itself rather than into a copy beside it.
    const bool temporary = platform::AtomicFile::isTemporaryName(QFileInfo(path).fileName());
    if (temporary)
        if (const std::optional<int> written = rewriteInPlace(old, pieces))
            return systemResult(*written);
    platform::AtomicFile file(path);
    if (Result<> opened = file.open(); !opened)
        return opened;
    std::vector<char> block;
    for (const FilePiece& piece : pieces) {
        if (piece.kind == FilePiece::Bytes) {
            if (Result<> written = file.write(piece.bytes); !written)
                return written;
            continue;
        }
        block.resize(size_t(kBlock));
        if (piece.kind == FilePiece::Zeros)
            std::fill(block.begin(), block.end(), 0);
        int64_t left = piece.length;
        int64_t pos = piece.from;
        while (left > 0) {
            int64_t n = std::min(left, kBlock);
            if (piece.kind == FilePiece::Range) {
                int64_t r = old.readAt(pos, block.data(), n);
                if (r != n)
                    return systemResult(r < 0 ? errno : EIO);
                pos += n;
            }
            if (Result<> written = file.write(block.data(), n); !written)
                return written;
            left -= n;
        }
    }
    return temporary ? file.commitIntoTemporary() : file.commit();
}

Result<> writeInPlace(TagFile& file, int64_t offset, const QByteArray& bytes)
{
    const int64_t len = file.size();
    const int64_t keep = std::max<int64_t>(0, std::min<int64_t>(bytes.size(), len - offset));
    QByteArray before(qsizetype(keep), Qt::Uninitialized);
    if (keep > 0 && file.readAt(offset, before.data(), keep) != keep)
        return systemResult(EIO);
    const int err = writeAllAt(file.fd(), offset, bytes.constData(), bytes.size());
    if (!err)
        return {};
    // Put back what was there; overwriting bytes that exist needs no new room on the disk.
    writeAllAt(file.fd(), offset, before.constData(), keep);
    if (len < offset + int64_t(bytes.size())) {
        [[maybe_unused]] int r = ::ftruncate(file.fd(), off_t(len));
    }
    return systemResult(err);
}

} // namespace id3
