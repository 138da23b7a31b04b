#pragma once

#include "components/ape/ApeSink.h"

#include <memory>
#include <string>

namespace platform {
class AtomicFile;
}

// A file destination that never leaves a partial file. open() writes through a replacement
// (platform::AtomicFile) that commit() puts over the target; without commit() (an error, an abort)
// nothing is left. openExisting() writes into an empty file whose replacement the caller owns (the
// converter's output), so commit() only closes it.
class ApeFileSink : public ApeSink {
public:
    ApeFileSink();
    ~ApeFileSink() override;
    ApeFileSink(const ApeFileSink&) = delete;
    ApeFileSink& operator=(const ApeFileSink&) = delete;

    bool open(const std::string& targetPath);
    bool openExisting(const std::string& path);
    bool commit();
    void discard();

    bool writeAt(uint64_t offset, const uint8_t* data, size_t size) override;
    bool readAt(uint64_t offset, uint8_t* data, size_t size) override;
    bool truncate(uint64_t size) override;
    // Beside the target: on the disk that takes the output, not in a /tmp that may be memory.
    std::FILE* openScratch(std::string& error) override;

    // The system's text for the first failure.
    const std::string& errorText() const { return m_error; }

private:
    bool fail(const char* what);

    void setFolder(const std::string& path);

    int m_fd = -1;
    std::unique_ptr<platform::AtomicFile> m_replacement; // open(): what commit() puts in place
    std::string m_folder;
    std::string m_error;
};
