#include "components/ape/ApeFileSink.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <unistd.h>

ApeFileSink::~ApeFileSink()
{
    discard();
}

bool ApeFileSink::fail(const char* what)
{
    if (m_error.empty())
        m_error = std::string(what) + ": " + std::strerror(errno);
    return false;
}

bool ApeFileSink::open(const std::string& targetPath)
{
    discard();
    m_error.clear();
    m_targetPath = targetPath;
    const size_t slash = targetPath.find_last_of('/');
    m_folder = slash == std::string::npos ? std::string() : targetPath.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? targetPath : targetPath.substr(slash + 1);
    // 0666 less the umask, as any new file gets: mkstemp would make it private, and reading
    // the umask means changing it for every thread of the process for a moment.
    std::random_device random;
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        char suffix[8];
        std::snprintf(suffix, sizeof suffix, "%06x", random() & 0xFFFFFFu);
        const std::string path = m_folder + "." + name + "." + suffix;
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            m_tempPath = path;
        else if (errno != EEXIST)
            break;
    }
    return m_fd >= 0 || fail("Cannot create the output file");
}

namespace {

// Moves the whole range, resuming after short transfers and interruptions; errno is set on
// failure (a zero-length transfer counts as a full disk or a file that ended early).
bool transferAll(int fd, bool writing, uint8_t* data, size_t size, uint64_t offset)
{
    while (size > 0) {
        const ssize_t n = writing ? ::pwrite(fd, data, size, static_cast<off_t>(offset))
                                  : ::pread(fd, data, size, static_cast<off_t>(offset));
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
    return transferAll(m_fd, true, const_cast<uint8_t*>(data), size, offset)
           || fail("Cannot write the output file");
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
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        fail("Cannot write the output file");
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
        return false;
    }
    if (::rename(m_tempPath.c_str(), m_targetPath.c_str()) != 0) {
        fail("Cannot replace the output file");
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
        return false;
    }
    m_tempPath.clear();
    return true;
}

void ApeFileSink::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
}
