/*
 * Implements ApeSink on a POSIX file descriptor with positional reads and writes. open() writes
 * through a platform::AtomicFile that replaces the target only on commit(). openExisting() instead
 * empties and reuses a file already there. The folder of the target is remembered for scratch
 * files. discard() drops whichever kind is open, so a failed encode leaves no output.
 */
#include "components/ape/ApeFileSink.h"

#include "platform/AtomicFile.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

ApeFileSink::ApeFileSink() = default;

ApeFileSink::~ApeFileSink()
{
    discard();
}

// Keeps the first error with the errno text of the call that failed.
bool ApeFileSink::fail(const char* what)
{
    if (m_error.empty())
        m_error = std::string(what) + ": " + std::strerror(errno);
    return false;
}

void ApeFileSink::setFolder(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // "/music/a.ape" gives "/music/"; a bare name gives an empty folder.
    m_folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool ApeFileSink::open(const std::string& targetPath)
{
    discard();
    m_error.clear();
    setFolder(targetPath);
    m_replacement = std::make_unique<platform::AtomicFile>(QFile::decodeName(targetPath.c_str()));
    if (Result<> opened = m_replacement->open(); !opened) {
        m_error = opened.failure().text.toStdString();
        m_replacement.reset();
        return false;
    }
    m_fd = m_replacement->handle();
    return true;
}

bool ApeFileSink::openExisting(const std::string& path)
{
    discard();
    m_error.clear();
    setFolder(path);
    // Without O_CREAT the file must already exist; O_TRUNC empties it.
    m_fd = ::open(path.c_str(), O_RDWR | O_TRUNC | O_CLOEXEC);
    return m_fd >= 0 || fail("Cannot open the output file");
}

namespace {

// Moves the whole range, resuming after short transfers and interruptions; errno is set on
// failure (a zero-length transfer counts as a full disk or a file that ended early).
bool transferAll(int fd, bool writing, uint8_t* data, size_t size, uint64_t offset)
{
    while (size > 0) {
        const ssize_t n = writing ? ::pwrite(fd, data, size, static_cast<off_t>(offset))
                                  : ::pread(fd, data, size, static_cast<off_t>(offset));
        // An interrupted call is retried with the same range.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = writing ? ENOSPC : EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

} // namespace

bool ApeFileSink::writeAt(uint64_t offset, const uint8_t* data, size_t size)
{
    if (m_fd < 0)
        return false;
    return transferAll(m_fd, true, const_cast<uint8_t*>(data), size, offset) ||
           fail("Cannot write the output file");
}

bool ApeFileSink::readAt(uint64_t offset, uint8_t* data, size_t size)
{
    if (m_fd < 0)
        return false;
    return transferAll(m_fd, false, data, size, offset) || fail("Cannot read back the output file");
}

bool ApeFileSink::truncate(uint64_t size)
{
    if (m_fd < 0)
        return false;
    if (::ftruncate(m_fd, static_cast<off_t>(size)) != 0)
        return fail("Cannot write the output file");
    return true;
}

std::FILE* ApeFileSink::openScratch(std::string& error)
{
    return openScratchFile(m_folder, error);
}

bool ApeFileSink::commit()
{
    if (m_fd < 0)
        return false;
    if (m_replacement) {
        // The descriptor belongs to the AtomicFile, so it is forgotten before commit() closes it.
        m_fd = -1;
        const Result<> done = m_replacement->commit();
        if (!done)
            m_error = done.failure().text.toStdString();
        m_replacement.reset();
        return done.ok();
    }
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0 || fail("Cannot write the output file");
}

void ApeFileSink::discard()
{
    if (m_replacement) {
        // The temporary file is removed while the target stays untouched.
        m_replacement.reset(); // removes its temporary file
    } else if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = -1;
}
