#include "components/ape/ApeSink.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Makes unnamed scratch files. The base version uses $TMPDIR when it is set and non-empty, else
// /tmp. openScratchFile creates a unique file there with mkostemp, removes its name at once and
// returns a read/write stdio stream on the descriptor.
std::FILE* ApeSink::openScratch(std::string& error)
{
    const char* tmp = std::getenv("TMPDIR");
    return openScratchFile(tmp && *tmp ? tmp : "/tmp", error);
}

std::FILE* openScratchFile(const std::string& folder, std::string& error)
{
    std::string pattern = folder;
    // A slash is added only when missing. An empty folder yields a relative pattern in the current
    // folder.
    if (!pattern.empty() && pattern.back() != '/')
        pattern += '/';
    pattern += ".korvane-scratch.XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "Cannot create a scratch file in " + (folder.empty() ? "." : folder) + ": " +
                std::strerror(errno);
        return nullptr;
    }
    // Unnamed from the start: closing it, or a crash, frees its space.
    ::unlink(pattern.c_str());
    std::FILE* file = ::fdopen(fd, "w+b");
    if (!file) {
        error = std::string("Cannot create a scratch file: ") + std::strerror(errno);
        ::close(fd);
    }
    return file;
}
